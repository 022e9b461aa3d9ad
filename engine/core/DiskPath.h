#pragma once

#include <string>
#include <string_view>

namespace CorvaneEngine {

// Native paths on disk for engine paths ('\' becomes '/', UTF-8), so that data named in
// another case than on disk is still found.

// The exact path when it exists, else the existing path that matches it when case is
// ignored, else the exact path.
std::string ToDiskPath(std::u16string_view enginePath);
// Whether ToDiskPath's answer is a regular file (through links).
bool IsFileOnDisk(std::u16string_view enginePath);
// For something about to be made: the longest leading part that exists when case is
// ignored is taken from the disk and the rest is kept as written, so new files and
// folders land in the folders that are already there.
std::string ToDiskPathForWriting(std::u16string_view enginePath);

}  // namespace CorvaneEngine
