// The canvas of the page that the program runs in (WebAssembly builds only).
#pragma once
#include <memory>
#include <string>

#include "platform/backends/Backend.h"

// The title names the page; the scale is the page's to choose.
std::unique_ptr<Backend> MakeWebBackend(const std::string& title, int scale);
