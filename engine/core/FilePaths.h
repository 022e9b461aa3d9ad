#pragma once

#include <string>
#include <string_view>

// Text operations on engine paths. Extensions are the text after the last '.'; names
// and folder parts are split at the last '\' or '/'.
namespace CorvaneEngine {

// With a '.', the text after the last one becomes the extension (an empty extension
// removes the '.' too); without one, a non-empty extension is added after a new '.'.
void ReplaceExtension(std::string& path, std::string_view extension);
void SetExtension(std::u16string& path, std::u16string_view extension);
// Removes the last '.' and what follows it; false when there is no '.'.
bool RemoveExtension(std::u16string& path);

// The text after the last '\' or '/', the whole path when there is none.
std::u16string GetFileName(std::u16string_view path);
// The text before the last '\' or '/', empty when there is none.
std::string GetDirectoryPart(std::string_view path);
std::u16string GetDirectoryPart(std::u16string_view path);

// A path named inside a referring file: one that begins with '\' or '/' is taken from
// the data root without that character; any other is put after the referring file's
// folder and a backslash. Then each "folder\.." is collapsed, left to right, while there
// is a folder before it (a leading ".." stays).
std::string MakeRelativePath(std::string_view referringPath, std::string_view relativePath);
std::u16string MakeRelativePathWide(std::u16string_view referringPath, std::u16string_view relativePath);

// Whether a relative path climbs above the folder it is taken from: whether a ".." is left
// at its start once each "folder\.." pair is removed (either separator).
bool LeavesItsRoot(std::string_view path);

}  // namespace CorvaneEngine
