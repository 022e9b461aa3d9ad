#pragma once

#include <string>

namespace Platform {

// Native (UTF-8, '/'-separated) paths of the running program.
std::string ExecutablePath();
// The executable's folder, without a trailing '/'.
std::string ExecutableFolder();

}  // namespace Platform
