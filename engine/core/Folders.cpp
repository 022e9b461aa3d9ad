#include "engine/core/Folders.h"

#include "engine/core/NativePath.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

std::u16string GetExecutableFolder() { return FromNativePath(Platform::ExecutableFolder()); }

std::u16string GetAppDataFolder() { return FromNativePath(Platform::AppDataFolder()); }

}  // namespace CorvaneEngine
