#pragma once

#include <string>

namespace TheGame {

// A web shortcut file (".url") of the game's data: its address is handed to the desktop
// when it is an http or https address. The file is read through the engine's file system
// (loose or packed) and its name never reaches a shell.
class WebShortcut {
public:
    // Shortcut files are a few lines; anything longer is not read.
    static constexpr uint32_t kLargestFile = 64 * 1024;

    // False, silently, when no such file exists (a folder of that name is none); otherwise
    // opens the address, logging when it is refused or cannot be opened, and returns true.
    static bool Open(const std::string& fileName);

private:
    static std::string ReadText(const std::string& fileName);
};

}  // namespace TheGame
