// The speaker and delays.
#pragma once

void Sound(int hz);
void NoSound();
// A wait; headless time is virtual. The window stays responsive meanwhile.
void Delay(int ms);
// The beep for a rejected key: Sound(440), Delay(250), NoSound.
void Beep();
