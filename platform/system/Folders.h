#pragma once

#include <string>
#include <string_view>
#include <vector>

// Folder and file-system services. Every path is native: UTF-8, '/'-separated.
// Folders are given and returned without a trailing '/'.
//
// Symbolic links: listing and copying read through links (a link to a folder is
// listed and copied like the folder, and a link that leads back into a folder being
// walked is not entered again); copying never writes through a link that lies in the
// target, and deleting never follows a link: the link itself is removed, never
// anything it points at.
//
// Nothing is hidden: names that start with '.' are listed, copied and deleted like
// any other.
namespace Platform {

// The running program's file and its folder.
std::string ExecutablePath();
std::string ExecutableFolder();

// The user's folders, created when missing.
// Application data: $XDG_DATA_HOME, else ~/.local/share; the executable's folder when
// no such folder can be had.
std::string AppDataFolder();
// Documents: the XDG documents folder (user-dirs.dirs), else ~/Documents; the
// executable's folder when no such folder can be had.
std::string DocumentsFolder();
// Desktop: the XDG desktop folder, else ~/Desktop; empty when no such folder can be had.
std::string DesktopFolder();

bool IsFolder(const std::string& path);
// True when the path is a regular file (through links). A pipe, a device or a socket is
// no file: reading one could wait for ever.
bool IsFile(const std::string& path);
// True when the path exists and is neither a regular file nor a folder.
bool IsOtherThanFileOrFolder(const std::string& path);

// What a path names (through links), asked of the file system once.
enum class PathKind { Missing, File, Folder, Other };
PathKind GetPathKind(const std::string& path);

// Creates one folder; false when it already exists or cannot be made.
bool CreateFolder(const std::string& path);
// Creates the folder and every missing folder above it; true when the path is a
// folder afterwards.
bool CreateFolderPath(const std::string& path);

// Copies a file, replacing the target. The copy is written beside the target and
// renamed over it, so the target is either the old file or the whole new one.
bool CopyFile(const std::string& source, const std::string& target);

enum class CopiedNames { AsInSource, LowerCase };
// Copies a folder into target (created when missing): its subfolders first, each
// recursively, then its files, replacing files of the same name. With
// CopiedNames::LowerCase every name made in the target is lower-cased. Unfinished
// files, the leftovers of copies and saves cut off before their end (IsUnfinishedFile),
// are not copied. Goes on past failures; true when everything was copied.
bool CopyFolder(const std::string& source, const std::string& target, CopiedNames names = CopiedNames::AsInSource);

// Whether a file name is that of a copy (".part") or a save (".tmp") still being written,
// or left behind when it was cut off.
bool IsUnfinishedFile(std::string_view name);

// Removes a file, a link or a folder with everything in it. Empty paths, "/", and
// paths ending in "." or ".." are refused. True when the path was removed.
bool DeleteFileOrFolder(const std::string& path);

// Renames source over target (atomically replacing it) and makes the rename durable;
// the end of a save written to a temporary file.
bool ReplaceFile(const std::string& source, const std::string& target);
// Renames source over target (atomically replacing it); the rename is durable only once
// the target's folder is synced.
bool RenameFile(const std::string& source, const std::string& target);
// Pushes a folder's entries (names made, renamed or removed in it) through to the disk.
bool SyncFolder(const std::string& folder);
// The folder part of a path: everything before the last '/' ("/" at the root, "." without one).
std::string ParentFolder(const std::string& path);
// The absolute path of what a path names, with every symbolic link, "." and ".." followed;
// empty when some part of it is missing or cannot be read.
std::string ResolvedPath(const std::string& path);
// Whether a resolved path is folder (a resolved path too) or lies below it.
bool IsWithinFolder(const std::string& path, const std::string& folder);

// The subfolders of a folder (folder + "/" + name), sorted by name.
std::vector<std::string> ListSubfolders(const std::string& folder);

// The files of a folder whose names contain nameFilter, compared without regard to
// case (an empty filter or "*.*" takes every file), as folder + "/" + name. Entries
// are taken in name order; when recursive, a subfolder's files are listed at the
// point where the subfolder comes, so the order is stable from run to run.
std::vector<std::string> ListFiles(const std::string& folder, std::string_view nameFilter, bool recursive);

// The existing path that matches path when case is ignored, component by component
// (the exact name wins where it exists; among several matches the first in name order
// is taken). Empty when some component has no match.
std::string FindCaseInsensitive(const std::string& path);
// The same answer as FindCaseInsensitive without first asking for the whole path as
// written: for callers that already know it is not there.
std::string MatchCaseInsensitive(const std::string& path);

// Lower-cases the letters of a UTF-8 name that have a case in the engine's character
// set: A to Z and the accented Latin letters of Windows-1252.
std::string LowerCaseName(std::string_view name);

}  // namespace Platform
