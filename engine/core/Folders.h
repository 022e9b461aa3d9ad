#pragma once

#include <string>

// Folders of the running program, as engine paths (backslashes, no trailing backslash).
namespace CorvaneEngine {

// The folder that holds the executable.
std::u16string GetExecutableFolder();
// The user's application-data folder ($XDG_DATA_HOME, by default ~/.local/share), created
// when missing; the executable's folder when there is none or it cannot be created.
std::u16string GetAppDataFolder();

}  // namespace CorvaneEngine
