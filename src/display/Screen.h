// Title screen, status row, name field.
#pragma once

void DrawTitleScreen();
void WriteStatusRow();
void ShowNameField();
