#include "engine/core/Folders.h"

#include "engine/core/NativePath.h"
#include "platform/system/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace CorvaneEngine {
namespace {

std::string NativeAppDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return dataHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
    return std::string();
}

}  // namespace

std::u16string GetExecutableFolder() { return FromNativePath(Platform::ExecutableFolder()); }

std::u16string GetAppDataFolder() {
    std::string folder = NativeAppDataFolder();
    if (folder.empty()) return GetExecutableFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return GetExecutableFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return FromNativePath(folder);
}

}  // namespace CorvaneEngine
