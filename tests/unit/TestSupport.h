// Helpers shared by the unit tests: a headless graphics session per edition
// (EditionSession.cpp, for the tests of the model and the layers above it), queued keys
// and scratch files (TestSupport.cpp, for every test program).
#pragma once
#include <string>

struct EditionProfile;

// Selects the edition, resets the state of every layer (StartHeadlessRuntime for the
// platform, ResetEditorSession for the layers above it) and enters headless graphics mode (no key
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
