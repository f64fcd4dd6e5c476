// Helpers shared by the unit tests: a headless graphics session per edition.
#pragma once
#include <string>

#include "model/EditionProfile.h"

// Puts the state of every layer above the platform back to how a program starts: the
// model's tables and records, the display's record and the editor's session. The one
// reset the tests use, so that no test sees what an earlier one left.
void ResetAllState();
// Selects the edition, resets all state and enters headless graphics mode (no key
// script: tests that read keys queue them with QueueKeys).
void StartHeadlessGraphics(const EditionProfile& profile);
// Leaves graphics mode again.
void StopHeadlessGraphics();
// Queues keystrokes in key-script syntax ("Esc q y", "\"lake\" Enter").
void QueueKeys(const std::string& script);
// A fresh empty directory for the test's files.
std::string MakeScratchDir(const std::string& name);
// A file's bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Makes a file of exactly `bytes`; returns its path.
std::string WriteFileBytes(const std::string& path, const std::string& bytes);
