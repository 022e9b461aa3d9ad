#include "engine/core/DiskPath.h"

#include "engine/core/NativePath.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

bool Exists(const std::string& native) { return Platform::IsFile(native) || Platform::IsFolder(native); }

}  // namespace

// Each path is asked of the file system once before any folder is read: opening data asks
// for the same file in two folders, and a missing user copy is the common case.
std::string ToDiskPath(std::u16string_view enginePath) {
    std::string native = ToNativePath(enginePath);
    if (native.empty() || Platform::GetPathKind(native) != Platform::PathKind::Missing) return native;
    std::string found = Platform::MatchCaseInsensitive(native);
    return found.empty() ? native : found;
}

bool IsFileOnDisk(std::u16string_view enginePath) {
    const std::string native = ToNativePath(enginePath);
    const Platform::PathKind kind = Platform::GetPathKind(native);
    if (kind != Platform::PathKind::Missing) return kind == Platform::PathKind::File;
    const std::string found = Platform::MatchCaseInsensitive(native);
    return !found.empty() && Platform::IsFile(found);
}

std::string ToDiskPathForWriting(std::u16string_view enginePath) {
    std::string native = ToNativePath(enginePath);
    if (native.empty() || Exists(native)) return native;
    size_t end = native.size();
    while (true) {
        std::string found = Platform::FindCaseInsensitive(native.substr(0, end));
        if (!found.empty()) return found + native.substr(end);
        size_t slash = end == 0 ? std::string::npos : native.rfind('/', end - 1);
        if (slash == std::string::npos || slash == 0) return native;
        end = slash;
    }
}

}  // namespace CorvaneEngine
