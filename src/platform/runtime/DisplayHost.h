// The display seam: the backend of this run (window or headless, as the command line
// chose), the window's title, and graphics mode's display opened, shown and closed
// through it.
#pragma once
#include <memory>
#include <string>

#include "platform/backends/Backend.h"
#include "platform/runtime/RunTimeTypes.h"  // WindowBackendFactory

void SetWindowBackendFactory(WindowBackendFactory factory);

// The backend of this run, made on first use (window or headless, as configured).
Backend& ActiveBackend();
// Uses `backend` from now on, as a window (true) or headless backend (tests).
void InstallBackend(std::unique_ptr<Backend> backend, bool window);
// Destroys the backend (program end).
void ShutdownBackend();
bool WindowMode();

// Retitles the window (UTF-8) and traces "title TEXT"; headless only the trace line.
void SetWindowTitle(const std::string& title);

// The desktop's clipboard as UTF-8 text (the browser page's in the browser). Get is false
// when there is none (headless runs) or it holds no text.
void SetClipboardText(const std::string& text);
bool GetClipboardText(std::string& text);

// The window's watch on a file (Backend::WatchFile); headless runs watch nothing.
void WatchFileOnDisk(const std::string& path);
bool WatchedFileChanged();

// The graphics kit's display: opened and closed with graphics mode.
bool HostOpenDisplay(int width, int height, std::string& error);
void HostCloseDisplay();
// Shows the visible page through the backend (graphics mode only).
void PresentVisiblePage();
