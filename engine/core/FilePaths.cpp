/*
 * Takes engine paths apart and puts them together as plain text, without looking at the disk. The
 * work shared by narrow and wide strings sits in templates on the character type, so both kinds
 * follow the same rules; the public functions mostly pass their arguments on. Backslash and slash
 * both count as separators when a path is split, while joining puts in a backslash.
 */
#include "engine/core/FilePaths.h"

namespace CorvaneEngine {

namespace {

// The extension is given without its dot. With "dds", "a.txt" becomes "a.dds" and "a" becomes
// "a.dds"; an empty extension takes the dot away too and leaves "a".
template <typename Char>
void ReplaceExtensionOf(std::basic_string<Char>& path, std::basic_string_view<Char> extension) {
    size_t dot = path.rfind(Char('.'));
    if (dot != std::basic_string<Char>::npos) {
        path.erase(extension.empty() ? dot : dot + 1);
        path += extension;
    } else if (!extension.empty()) {
        path += Char('.');
        path += extension;
    }
}

template <typename Char>
size_t LastSeparator(std::basic_string_view<Char> path) {
    // Built from Char because a literal has one fixed width; the closing zero ends the set for
    // find_last_of.
    const Char separators[] = {Char('\\'), Char('/'), Char(0)};
    return path.find_last_of(separators);
}

// The separator itself is dropped: "data\maps\a.map" gives "data\maps", and a bare file name gives
// an empty string.
template <typename Char>
std::basic_string<Char> DirectoryPartOf(std::basic_string_view<Char> path) {
    size_t separator = LastSeparator(path);
    return separator == std::basic_string_view<Char>::npos ? std::basic_string<Char>()
                                                           : std::basic_string<Char>(path.substr(0, separator));
}

template <typename Char>
std::basic_string<Char> MakeRelativePathOf(std::basic_string_view<Char> referringPath,
                                           std::basic_string_view<Char> relativePath) {
    std::basic_string<Char> path;
    if (!relativePath.empty() && (relativePath[0] == Char('\\') || relativePath[0] == Char('/'))) {
        // A leading separator means the path starts from the root, so the referring path is
        // ignored.
        path = relativePath.substr(1);
    } else {
        path = DirectoryPartOf(referringPath);
        path += Char('\\');
        path += relativePath;
    }
    const Char parent[] = {Char('.'), Char('.'), Char(0)};
    while (true) {
        size_t dots = path.find(parent);
        // A folder name and its backslash must lie before the "..", and something after it.
        if (dots == std::basic_string<Char>::npos || dots < 3 || dots + 2 >= path.size()) break;
        // Starting at dots - 3 skips the backslash before the ".." and at least one character of
        // the folder name. In "data\maps\..\fonts\f.ttf" dots is 10 and folderStart is 4, so eight
        // characters, "maps\..\", go and "data\fonts\f.ttf" is left. Each pass shortens the path,
        // so the loop ends.
        size_t folderStart = path.rfind(Char('\\'), dots - 3);
        if (folderStart == std::basic_string<Char>::npos) break;
        path.erase(folderStart + 1, dots + 3 - (folderStart + 1));
    }
    return path;
}

}  // namespace

void ReplaceExtension(std::string& path, std::string_view extension) { ReplaceExtensionOf(path, extension); }

void SetExtension(std::u16string& path, std::u16string_view extension) { ReplaceExtensionOf(path, extension); }

// The dot goes with the extension. False means there was no dot and the path is unchanged.
bool RemoveExtension(std::u16string& path) {
    size_t dot = path.rfind(u'.');
    if (dot == std::u16string::npos) return false;
    path.erase(dot);
    return true;
}

// A path that ends in a separator gives an empty name.
std::u16string GetFileName(std::u16string_view path) {
    size_t separator = LastSeparator(path);
    return std::u16string(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

std::string GetDirectoryPart(std::string_view path) { return DirectoryPartOf(path); }

std::u16string GetDirectoryPart(std::u16string_view path) { return DirectoryPartOf(path); }

std::string MakeRelativePath(std::string_view referringPath, std::string_view relativePath) {
    return MakeRelativePathOf(referringPath, relativePath);
}

std::u16string MakeRelativePathWide(std::u16string_view referringPath, std::u16string_view relativePath) {
    return MakeRelativePathOf(referringPath, relativePath);
}

// Counts how many folders deep the path stands after each part. "a\..\b" goes 1, 0, 1 and stays
// inside; "a\..\..\b" meets its second ".." at depth 0 and leaves. Empty parts and "." do not
// count, so a leading or doubled separator changes nothing.
bool LeavesItsRoot(std::string_view path) {
    int depth = 0;
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // Decided at once, because names that follow cannot make up for a step above the root.
            if (depth == 0) return true;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace CorvaneEngine
