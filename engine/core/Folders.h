#pragma once

#include <string>
#include <string_view>
#include <vector>

// Folders of the running program, as engine paths (backslashes, no trailing backslash).
namespace CorvaneEngine {

// The folder that holds the executable.
std::u16string GetExecutableFolder();
// The user's application-data folder ($XDG_DATA_HOME, by default ~/.local/share), created
// when missing; the executable's folder when there is none or it cannot be created.
std::u16string GetAppDataFolder();

class FileManager;

// The user's documents folder (created when missing); the executable's folder when there is none.
std::u16string GetDocumentsFolder();
// The user's desktop folder; empty when there is none.
std::u16string GetDesktopFolder();

// Whether the path exists and is a folder.
bool IsDirectory(std::u16string_view path);
// Creates every folder named by the text before a backslash of the path (the text after
// the last backslash is not created); failures are ignored.
void CreateFolderPath(std::u16string_view path);
// Creates one folder; throws Error "Error creating folder '" + path + "'!".
void CreateFolder(std::u16string_view path);
// Copies a file over any existing target; throws Error "Error copying file '" + source +
// "' to '" + target + "'!".
void CopyFile(std::u16string_view source, std::u16string_view target);
// Copies the visible subfolders (recursively) and then the visible files of a folder into
// target (created when it is not a folder yet), with lower-cased names; throws as CopyFile.
void CopyFolder(std::u16string_view source, std::u16string_view target);
// Removes a file, or a folder with its visible content. Nothing for an empty path. True
// when the last removal succeeded.
bool DeleteFileOrFolder(std::u16string_view path);

// Appends folder + "\" + lower-cased name for every visible file whose lower-cased name
// contains the lower-cased extension text anywhere ("*.*" or empty: every file); when
// recursive, goes into visible subfolders (lower-cased) where they come.
void ListFilesByExtension(std::u16string_view folder, std::u16string_view extension, bool recursive,
                          std::vector<std::u16string>& out);
// Appends folder + lower-cased name for every visible subfolder (folder taken as given).
void ListSubfolders(std::u16string_view folder, std::vector<std::u16string>& out);
// The text after the last '.', empty when there is none.
std::u16string GetFileExtension(std::u16string_view path);

// Hands a screen saver to the system's installer, whose process the file manager would
// keep; this system has none, so nothing is started.
void InstallScreenSaver(std::u16string_view path, FileManager& fileManager);

}  // namespace CorvaneEngine
