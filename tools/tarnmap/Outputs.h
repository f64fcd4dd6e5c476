// Where tarnmap writes: standard output for "-", and never over one of its inputs.
#pragma once
#include <string>
#include <vector>

#include "platform/io/FileIo.h"

// The tool's standard output carries nothing else, so "-" can name it.
constexpr SafeWriteOptions ToolOutput{.DashIsStdout = true, .KeepBackup = false};

// A message naming the first of `outputs` that is one of `inputs` (the same path, or the
// same file by device and inode) or an earlier output; "" when none is.
std::string OutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);
