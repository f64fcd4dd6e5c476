// An extended key (a move, scroll or jump, help, an Alt+letter tile) as the main loop
// runs it, apart from the loop so that a question asked inside a command (the conflicts of
// a save) lets the user look around the map with the same keys.
#pragma once

struct ExtendedKeyAction;

void RunExtendedAction(const ExtendedKeyAction& action);
