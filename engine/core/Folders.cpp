/*
 * Carries folder and file operations between engine paths and the platform layer. Paths going down
 * pass through ToDiskPath, or ToDiskPathForWriting where something is created or copied to; paths
 * coming back pass through FromNativePath. Failed copies and a failed CreateFolder become an
 * Error, while deleting reports through its result. The two listing functions leave out names that
 * begin with a dot and lower-case what they add.
 */
#include "engine/core/Folders.h"

#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf8.h"

namespace CorvaneEngine {

std::u16string GetExecutableFolder() { return FromNativePath(Platform::ExecutableFolder()); }

std::u16string GetAppDataFolder() { return FromNativePath(Platform::AppDataFolder()); }

namespace {

bool IsHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Without a slash, rfind returns npos, and npos + 1 wraps to 0, so the whole text is the name.
std::string_view NameOf(std::string_view nativePath) { return nativePath.substr(nativePath.rfind('/') + 1); }

// A path that is just "\" keeps its backslash, since the loop stops at one character.
std::u16string WithoutTrailingBackslash(std::u16string_view path) {
    std::u16string folder(path);
    while (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
    return folder;
}

// Whether a path below a listed folder passes through a hidden name.
bool IsHiddenBelow(std::string_view relative) {
    size_t at = 0;
    while (at <= relative.size()) {
        size_t slash = relative.find('/', at);
        if (slash == std::string_view::npos) slash = relative.size();
        if (IsHidden(relative.substr(at, slash - at))) return true;
        at = slash + 1;
    }
    return false;
}

}  // namespace

std::u16string GetDocumentsFolder() { return FromNativePath(Platform::DocumentsFolder()); }

std::u16string GetDesktopFolder() {
    std::string folder = Platform::DesktopFolder();
    return folder.empty() ? std::u16string() : FromNativePath(folder);
}

bool IsDirectory(std::u16string_view path) { return !path.empty() && Platform::IsFolder(ToDiskPath(path)); }

void CreateFolderPath(std::u16string_view path) {
    size_t last = path.rfind(u'\\');
    // A backslash at position 0 has no folder name before it, so there is nothing to create.
    if (last == std::u16string_view::npos || last == 0) return;
    Platform::CreateFolderPath(ToDiskPathForWriting(path.substr(0, last)));
}

void CreateFolder(std::u16string_view path) {
    if (!Platform::CreateFolder(ToDiskPathForWriting(path))) {
        throw Error(u"Error creating folder '" + std::u16string(path) + u"'!");
    }
}

void CopyFile(std::u16string_view source, std::u16string_view target) {
    if (!Platform::CopyFile(ToDiskPath(source), ToDiskPathForWriting(target))) {
        throw Error(u"Error copying file '" + std::u16string(source) + u"' to '" + std::u16string(target) + u"'!");
    }
}

void CopyFolder(std::u16string_view source, std::u16string_view target) {
    if (!Platform::CopyFolder(ToDiskPath(source), ToDiskPathForWriting(target), Platform::CopiedNames::LowerCase)) {
        throw Error(u"Error copying file '" + std::u16string(source) + u"' to '" + std::u16string(target) + u"'!");
    }
}

bool DeleteFileOrFolder(std::u16string_view path) {
    // An empty path is refused before conversion, so it never reaches the platform's delete.
    if (path.empty()) return false;
    return Platform::DeleteFileOrFolder(ToDiskPath(path));
}

void ListFilesByExtension(std::u16string_view folder, std::u16string_view extension, bool recursive,
                          std::vector<std::u16string>& out) {
    std::u16string prefix(folder);
    if (prefix.empty() || prefix.back() != u'\\') prefix += u'\\';
    std::u16string filter = ToLowerCopy(extension);
    // An empty filter is found at position 0 of every name, so the test in the loop then lets all
    // of them through.
    if (filter == u"*.*") filter.clear();
    std::string native = ToDiskPath(WithoutTrailingBackslash(folder));
    if (native.empty()) return;
    for (const std::string& file : Platform::ListFiles(native, Platform::ToUtf8(filter), recursive)) {
        // The listed paths begin with the native folder and a slash; cutting both leaves the part
        // below it. Only that part is tested for hidden names, so a folder that itself lies under
        // a hidden one can still be listed.
        std::string_view relative = std::string_view(file).substr(native.size() + 1);
        if (IsHiddenBelow(relative)) continue;
        std::u16string name = FromNativePath(relative);
        ToLower(name);
        if (name.find(filter) == std::u16string::npos) continue;
        out.push_back(prefix + name);
    }
}

void ListSubfolders(std::u16string_view folder, std::vector<std::u16string>& out) {
    std::string native = ToDiskPath(WithoutTrailingBackslash(folder));
    if (native.empty()) return;
    for (const std::string& subfolder : Platform::ListSubfolders(native)) {
        std::string_view name = NameOf(subfolder);
        if (IsHidden(name)) continue;
        // No separator is added, so the folder must come with its trailing backslash: "data\" and
        // "Icons" give "data\icons", but "data" would give "dataicons".
        out.push_back(std::u16string(folder) + ToLowerCopy(FromNativePath(name)));
    }
}

std::u16string GetFileExtension(std::u16string_view path) {
    size_t dot = path.rfind(u'.');
    // "a.tar.gz" gives "gz". A path that ends in a dot gives the same empty text as one without a
    // dot.
    return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot + 1));
}

void InstallScreenSaver(std::u16string_view, FileManager&) {
    // This system has no screen-saver installer to hand the file to: the start always
    // fails, so there is never an installer process for the file manager to keep or end.
}

}  // namespace CorvaneEngine
