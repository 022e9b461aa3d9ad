#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {

// One file of a pack: its name (inside the index bytes) and where its bytes lie in
// the host file.
struct PackFileEntry {
    std::string_view name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// A subfolder of a pack folder: its name and its place in the index's folder table.
struct PackSubfolder {
    std::string_view name;
    uint32_t directory = 0;
};

// One folder of a pack. Subfolders refer into the index's folder table, so a deeply
// nested index is neither parsed nor destroyed by recursion.
struct PackDirectory {
    std::string_view name;
    std::vector<PackFileEntry> files;
    std::vector<PackSubfolder> subfolders;
};

// The directory index of a pack, parsed from its bytes and kept in place: names point
// into the owned index bytes. Every count, name and entry range is checked against
// the bytes read and the host file's size before it is used; a malformed index throws
// FileError "Incorrect pack file format".
class PackIndex {
public:
    PackIndex() = default;
    PackIndex(std::vector<unsigned char> bytes, uint64_t hostFileSize);
    PackIndex(PackIndex&&) = default;
    PackIndex& operator=(PackIndex&&) = default;
    PackIndex(const PackIndex&) = delete;
    PackIndex& operator=(const PackIndex&) = delete;

    // Path relative to the pack root, '\' or '/' separated; case-sensitive. Null when missing.
    const PackFileEntry* FindFile(std::string_view path) const;
    // Folder path; empty, doubled, leading and trailing separators are skipped. The
    // root for an empty path; null when a piece is missing.
    const PackDirectory* FindDirectory(std::string_view folder) const;

    // Appends folderPath + name for each file of the node whose name contains the
    // filter (an empty filter takes all); when recursive, goes on into each subfolder
    // with folderPath + subfolder name + "\".
    void ListFiles(const PackDirectory& node, const std::string& folderPath, std::string_view filter, bool recursive,
                   std::vector<std::string>& out) const;
    // The files of a folder whose names contain ".doc", not recursive.
    void ListDocuments(std::string_view folder, std::vector<std::string>& out) const;
    // folder + "\" + name for each subfolder of a folder.
    void ListSubfolders(std::string_view folder, std::vector<std::string>& out) const;

    // Every folder, the root first, in the order the index stores them.
    const std::vector<PackDirectory>& Directories() const { return directories_; }
    uint32_t FileCount() const { return fileCount_; }

private:
    class Parser;

    std::vector<unsigned char> bytes_;
    std::vector<PackDirectory> directories_;
    uint32_t fileCount_ = 0;
};

}  // namespace CorvaneEngine
