/*
 * Reads and writes the small files kept beside a profile, turning file errors into a false result.
 * The caller supplies a callback that handles the body, while the functions here handle opening,
 * logging and failure. When a read fails, the file is copied to a path the caller passes in, which
 * DamagedCopyPath can build. The path helpers work purely on text with backslash separators,
 * except FullPath, which asks the file manager.
 */
#include "quest/saves/ProfileSideFile.h"

#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/SafeSave.h"

namespace Ostrel {

namespace {

// Side files are small; they are read whole.
constexpr uint32_t kReadWhole = 2 * 1024 * 1024;

std::u16string_view ParentOf(std::u16string_view path) {
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string_view() : path.substr(0, slash);
}

std::u16string_view NameOf(std::u16string_view path) {
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// Errors end here in the log, so a failed copy still lets ReadSideFile return false instead of
// throwing.
void CopyDamaged(std::u16string_view path, std::u16string_view damagedCopy) {
    try {
        CorvaneEngine::CreateFolderPath(damagedCopy);
        CorvaneEngine::CopyFile(path, damagedCopy);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(u"The damaged file '" + std::u16string(path) + u"' could not be kept: " +
                                error.GetMessage());
    }
}

}  // namespace

bool WriteSideFile(std::u16string_view path, const std::function<void(CorvaneEngine::FileBinary&)>& write) {
    try {
        CorvaneEngine::SaveFile(path, write);
        return true;
    } catch (const CorvaneEngine::Error&) {
        return false;  // the failed save has said which file and why; the old one is kept
    }
}

// Catches FileError alone, where WriteSideFile catches the engine's Error, so other errors from
// the callback reach the caller. Whatever the callback changed before throwing stays changed.
bool ReadSideFile(std::u16string_view path, std::u16string_view damagedCopy,
                  const std::function<void(CorvaneEngine::FileBinary&)>& read) {
    if (!CorvaneEngine::FileManager::IsFileOnDisk(path)) return false;
    try {
        CorvaneEngine::FileBinary file(path, false, kReadWhole);
        read(file);
        return true;
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::LogError(u"Cannot read '" + std::u16string(path) + u"' file: " + error.GetMessage());
        CopyDamaged(path, damagedCopy);
        return false;
    }
}

// With profile folder U\profiles\p1, the file U\profiles\p1\scenes\a.sif gives
// U\profiles_damaged\p1\scenes\a.sif. A file outside the profile folder keeps just its name.
std::u16string DamagedCopyPath(std::u16string_view profileFolder, std::u16string_view file) {
    const std::u16string_view profiles = ParentOf(profileFolder);
    const std::u16string_view userFolder = ParentOf(profiles);
    std::u16string relative(file);
    const std::u16string prefix = std::u16string(profileFolder) + u"\\";
    relative = relative.starts_with(prefix) ? relative.substr(prefix.size()) : std::u16string(NameOf(file));
    return std::u16string(userFolder) + u"\\profiles_damaged\\" + std::u16string(NameOf(profileFolder)) + u"\\" +
           relative;
}

std::u16string FullPath(std::u16string_view path) {
    const CorvaneEngine::FileManager* manager = CorvaneEngine::FileManager::Instance();
    return manager != nullptr ? manager->GetFullPath(path) : std::u16string(path);
}

bool IsStrictlyInside(std::u16string_view path, std::u16string_view parent) {
    if (parent.empty() || path.size() <= parent.size() + 1) return false;
    // The parent must come without a trailing backslash, since the next character of the path has
    // to be one. That check keeps a\bcd from counting as inside a\b. The comparison is
    // case-sensitive.
    if (path.substr(0, parent.size()) != parent || path[parent.size()] != u'\\') return false;
    std::u16string_view rest = path.substr(parent.size() + 1);
    while (true) {
        const size_t slash = rest.find(u'\\');
        const std::u16string_view part = rest.substr(0, slash);
        // Windows also takes a forward slash as a separator, so a part such as x/../y could hide a
        // step upward. A trailing backslash leaves an empty last part and is refused too.
        if (part.empty() || part == u"." || part == u".." || part.find(u'/') != std::u16string_view::npos) return false;
        if (slash == std::u16string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

}  // namespace Ostrel
