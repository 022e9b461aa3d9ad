#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace CorvaneEngine {
class FileBinary;
}

namespace Ostrel {

// The side files a profile keeps beside its profile file.
//
// Writes through a temporary file renamed over the path; a failure is logged as an error
// and the old file stays. Returns whether the file was written.
bool WriteSideFile(std::u16string_view path, const std::function<void(CorvaneEngine::FileBinary&)>& write);
// Reads an existing side file. A file that cannot be read (or whose reader throws a file
// error) is logged as an error naming the file and the reason, copied to
// `damagedCopy` first, and false is returned. A missing file gives false with no log.
bool ReadSideFile(std::u16string_view path, std::u16string_view damagedCopy,
                  const std::function<void(CorvaneEngine::FileBinary&)>& read);
// Where a damaged side file of a profile folder is copied: the user folder's
// "profiles_damaged\<base name>\" followed by the file's path inside the profile folder.
std::u16string DamagedCopyPath(std::u16string_view profileFolder, std::u16string_view file);
// The path made full by the file manager (as given when there is none).
std::u16string FullPath(std::u16string_view path);
// Whether the path names a folder strictly inside `parent` (no "." or ".." parts, no
// empty parts, something after the parent).
bool IsStrictlyInside(std::u16string_view path, std::u16string_view parent);

}  // namespace Ostrel
