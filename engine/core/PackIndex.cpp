/*
 * Turns the raw index bytes of a pack into a flat table of folders and answers lookups and
 * listings from it. Parser runs once, in the constructor, and checks each count, name and range as
 * it reads; the other methods only read the finished table. Entry 0 is the root, and a subfolder
 * is named in its parent together with its position in the table. Lookups walk down from the root
 * one path piece at a time, and the listings start from the folder found that way.
 */
#include "engine/core/PackIndex.h"

#include <cstring>
#include <utility>

#include "engine/core/FileError.h"
#include "engine/core/FindByName.h"
#include "engine/core/PackFormat.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

// Smallest records, used to refuse counts the remaining bytes cannot hold before
// anything is reserved: a file entry is a length byte, a name of at least its zero
// byte, offset and size; a subfolder is a length byte, its zero byte and two counts.
constexpr size_t kSmallestFileEntry = 1 + 1 + 4 + 4;
// The same sum as for a file entry, but the two fours are here the file count and the subfolder
// count.
constexpr size_t kSmallestSubfolder = 1 + 1 + 4 + 4;

[[noreturn]] void ThrowBadFormat() { throw FileError(u"Incorrect pack file format"); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Reads the folder records depth first with an explicit stack of open folders.
class PackIndex::Parser {
public:
    Parser(PackIndex& index, uint64_t hostFileSize) : index_(index), hostFileSize_(hostFileSize) {}

    // A subfolder's name and body follow directly after its parent's subfolder count, its own
    // subfolders nested inside. The innermost open folder is therefore the one the next record
    // belongs to. Keeping the open folders in a vector means that deep nesting uses heap memory
    // and not the call stack.
    void Run() {
        index_.directories_.emplace_back();
        ReadFolderBody(0);
        while (!open_.empty()) {
            OpenFolder& top = open_.back();
            if (top.subfoldersLeft == 0) {
                open_.pop_back();
                continue;
            }
            --top.subfoldersLeft;
            // Copied out, and the count lowered beforehand, because ReadFolderBody pushes onto
            // open_ and may move its elements, which leaves top dangling.
            uint32_t parent = top.directory;
            std::string_view name = ReadName();
            // Folders are referred to by position, not by address, as adding to directories_ may
            // move them.
            auto child = static_cast<uint32_t>(index_.directories_.size());
            index_.directories_.emplace_back().name = name;
            index_.directories_[parent].subfolders.push_back({name, child});
            ReadFolderBody(child);
        }
    }

private:
    struct OpenFolder {
        uint32_t directory;
        uint32_t subfoldersLeft;
    };

    void ReadFolderBody(uint32_t directory) {
        uint32_t fileCount = ReadCount(kSmallestFileEntry);
        index_.fileCount_ += fileCount;
        std::vector<PackFileEntry> files;
        files.reserve(fileCount);
        for (uint32_t i = 0; i < fileCount; ++i) {
            PackFileEntry entry;
            entry.name = ReadName();
            entry.offset = ReadU32();
            entry.size = ReadU32();
            // Added in 64 bits: offset 4294967295 with size 1 would wrap to 0 in 32 bits and pass.
            if (uint64_t{entry.offset} + entry.size > hostFileSize_) ThrowBadFormat();
            files.push_back(entry);
        }
        index_.directories_[directory].files = std::move(files);
        uint32_t subfolderCount = ReadCount(kSmallestSubfolder);
        index_.directories_[directory].subfolders.reserve(subfolderCount);
        open_.push_back({directory, subfolderCount});
    }

    // Refuses a count that the rest of the index cannot hold, so that the reserve made from it
    // stays in proportion to the data. With 25 bytes left and a smallest record of 10, a count of
    // 2 passes and 3 is refused.
    uint32_t ReadCount(size_t smallestRecord) {
        uint32_t count = ReadU32();
        if (count > Remaining() / smallestRecord) ThrowBadFormat();
        return count;
    }

    // The length byte includes the terminating zero: "map" is stored as 4, m, a, p, 0. A length of
    // 0 is malformed, and 1 gives an empty name. The test of the last byte also keeps strlen
    // inside the record. The result points into bytes_, so it is valid only while that buffer
    // stays in place.
    std::string_view ReadName() {
        const unsigned char* record = Take(1);
        size_t length = record[0];
        if (length == 0) ThrowBadFormat();
        const unsigned char* name = Take(length);
        if (name[length - 1] != 0) ThrowBadFormat();
        return std::string_view(reinterpret_cast<const char*>(name), std::strlen(reinterpret_cast<const char*>(name)));
    }

    uint32_t ReadU32() { return PackFormat::ReadU32(Take(4)); }

    // All reading goes through here. Comparing with what remains avoids a sum that could wrap, and
    // keeps cursor_ from passing the end, which Remaining relies on.
    const unsigned char* Take(size_t count) {
        if (count > Remaining()) ThrowBadFormat();
        const unsigned char* at = index_.bytes_.data() + cursor_;
        cursor_ += count;
        return at;
    }

    size_t Remaining() const { return index_.bytes_.size() - cursor_; }

    PackIndex& index_;
    uint64_t hostFileSize_;
    size_t cursor_ = 0;
    std::vector<OpenFolder> open_;
};

PackIndex::PackIndex(std::vector<unsigned char> bytes, uint64_t hostFileSize) : bytes_(std::move(bytes)) {
    Parser(*this, hostFileSize).Run();
}

const PackDirectory* PackIndex::FindDirectory(std::string_view folder) const {
    if (directories_.empty()) return nullptr;
    const PackDirectory* node = &directories_[0];
    size_t at = 0;
    while (at < folder.size()) {
        // Separators are skipped one by one, so leading, doubled and trailing ones make no
        // difference, and an empty path gives the root.
        if (IsSeparator(folder[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < folder.size() && !IsSeparator(folder[end])) ++end;
        std::string_view piece = folder.substr(at, end - at);
        size_t found = 0;
        if (!FindByName(node->subfolders, piece, &found)) return nullptr;
        node = &directories_[node->subfolders[found].directory];
        at = end;
    }
    return node;
}

const PackFileEntry* PackIndex::FindFile(std::string_view path) const {
    // The last separator of either kind splits the path: maps/caves\a.doc is looked up as a.doc in
    // maps/caves. Without a separator the folder stays empty, which means the root.
    size_t separator = path.find_last_of("\\/");
    std::string_view folder;
    std::string_view name = path;
    if (separator != std::string_view::npos) {
        folder = path.substr(0, separator);
        name = path.substr(separator + 1);
    }
    const PackDirectory* directory = FindDirectory(folder);
    if (directory == nullptr) return nullptr;
    size_t found = 0;
    if (!FindByName(directory->files, name, &found)) return nullptr;
    return &directory->files[found];
}

void PackIndex::ListFiles(const PackDirectory& node, const std::string& folderPath, std::string_view filter,
                          bool recursive, std::vector<std::string>& out) const {
    // folderPath is put before the names as it is, so it has to end with its separator already.
    std::vector<std::pair<const PackDirectory*, std::string>> pending{{&node, folderPath}};
    while (!pending.empty()) {
        // Moved out before the pop, since the element is gone afterwards and the pushes below may
        // reuse its place.
        auto [directory, path] = std::move(pending.back());
        pending.pop_back();
        for (const PackFileEntry& entry : directory->files) {
            // The filter may match anywhere in the name, and an empty one matches every name.
            if (entry.name.find(filter) != std::string_view::npos) out.push_back(path + std::string(entry.name));
        }
        if (!recursive) continue;
        // Pushed in reverse, because the last one in is taken first. With subfolders A and B, B is
        // pushed and then A, so A and everything below it are listed before B.
        for (auto child = directory->subfolders.rbegin(); child != directory->subfolders.rend(); ++child) {
            pending.emplace_back(&directories_[child->directory], path + std::string(child->name) + "\\");
        }
    }
}

// ".doc" is searched for within the name, so a.docx is listed too. An unknown folder adds nothing,
// and what out already holds is kept.
void PackIndex::ListDocuments(std::string_view folder, std::vector<std::string>& out) const {
    const PackDirectory* directory = FindDirectory(folder);
    if (directory == nullptr) return;
    ListFiles(*directory, WithTrailingBackslash(folder), ".doc", false, out);
}

void PackIndex::ListSubfolders(std::string_view folder, std::vector<std::string>& out) const {
    const PackDirectory* directory = FindDirectory(folder);
    if (directory == nullptr) return;
    std::string path = WithTrailingBackslash(folder);
    // Only direct subfolders are listed, without a separator at their end.
    for (const PackSubfolder& child : directory->subfolders) out.push_back(path + std::string(child.name));
}

}  // namespace CorvaneEngine
