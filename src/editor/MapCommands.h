// Map commands: read, save, clear, new, and the description.
#pragma once
#include <string>

void ReadMap();
// A map named on the command line, read as Esc R reads it once the name is typed.
void ReadMapNamedAtStart(const std::string& name);
// Reads the map file at `path` as Esc R reads the file named at its prompt.
void ReadMapFrom(const std::string& path);
void SaveMap();
// Ctrl+S: Esc S to the document's file without asking for the name (Esc S itself when
// the map has no file yet).
void QuickSave();
void ClearMap();
void NewMap();
void EditDescription();
