/*
 * Collects files in a tree of folders in memory and turns the tree into one archive. AddFile is
 * the single way in, also for AddFolder, so every name passes the same checks. Build writes the
 * index with blank offset fields, fills them in once the index length is known, then appends the
 * data. WriteTo and AppendTo differ in the host offset they pass to Build and in the trailer that
 * AppendTo adds.
 */
#include "authoring/PackWriter.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/core/PackFormat.h"

namespace Authoring {

namespace PackFormat = CorvaneEngine::PackFormat;

namespace {

// Empty pieces are kept so that CheckName can refuse them: "a//b" gives "a", "" and "b", "a/"
// gives "a" and "", and an empty path gives one empty piece.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = path.size();
        pieces.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

void CheckName(const std::string& name, std::string_view path) {
    if (name.empty()) throw PackWriterError("empty name in pack path '" + std::string(path) + "'");
    if (name.find('\0') != std::string::npos) {
        throw PackWriterError("zero byte in pack path '" + std::string(path) + "'");
    }
    // The limit leaves room for the closing zero that PutName adds and counts in its length byte.
    if (name.size() > PackFormat::kMaxNameLength - 1) {
        throw PackWriterError("name longer than 253 bytes in pack path '" + std::string(path) + "'");
    }
}

// Takes 64 bits so that a sum of sizes arrives whole and is refused here, not cut to 32 bits. The
// lowest byte goes first.
void PutU32(std::string& out, uint64_t value) {
    if (value > std::numeric_limits<uint32_t>::max()) throw PackWriterError("pack larger than 4 GB");
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
}

void PutName(std::string& out, const std::string& name) {
    // "a.txt" is stored as 6, its five characters and a zero.
    out += static_cast<char>(name.size() + 1);
    out += name;
    out += '\0';
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PackWriterError("cannot read '" + path.string() + "'");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

PackWriter::PackWriter() : root_(std::make_unique<Folder>()) {}
PackWriter::~PackWriter() = default;

void PackWriter::AddFile(std::string_view path, std::string bytes) {
    std::vector<std::string> pieces = SplitPath(path);
    // All pieces are checked before the tree is touched, so a bad name leaves no empty folders
    // behind.
    for (const std::string& piece : pieces) CheckName(piece, path);
    Folder* folder = root_.get();
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::unique_ptr<Folder>& sub = folder->subfolders[pieces[i]];
        if (!sub) sub = std::make_unique<Folder>();
        folder = sub.get();
    }
    // A repeated path throws, and the first file's bytes and the file count stay as they were.
    if (!folder->files.emplace(pieces.back(), std::move(bytes)).second) {
        throw PackWriterError("pack path '" + std::string(path) + "' given twice");
    }
    ++fileCount_;
}

void PackWriter::AddFolder(const std::filesystem::path& folder, const std::filesystem::path& leaveOut) {
    if (!std::filesystem::is_directory(folder)) throw PackWriterError("'" + folder.string() + "' is not a folder");
    std::error_code ignored;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        // Compares the files themselves, as the two paths may be spelled differently. With the
        // error code, a pack that does not exist yet counts as no match and does not throw.
        if (!leaveOut.empty() && std::filesystem::equivalent(item.path(), leaveOut, ignored)) continue;
        AddFile(item.path().lexically_relative(folder).generic_string(), ReadWholeFile(item.path()));
    }
}

std::string PackWriter::Build(uint32_t hostOffset) const {
    // The index first (its size fixes where the data starts), then the data in the
    // same order as the entries: a folder's files, then its subfolders, depth first.
    std::vector<const std::string*> data;
    std::string index;
    std::vector<uint64_t> offsetFields;
    auto writeFolder = [&](auto& self, const Folder& folder) -> void {
        PutU32(index, folder.files.size());
        for (const auto& [name, bytes] : folder.files) {
            PutName(index, name);
            // Remembers where this entry's offset and size belong; the eight zero bytes hold the
            // place, four for each.
            offsetFields.push_back(index.size());
            index.append(8, '\0');
            // The pointers stay valid because Build does not change the tree.
            data.push_back(&bytes);
        }
        PutU32(index, folder.subfolders.size());
        for (const auto& [name, sub] : folder.subfolders) {
            PutName(index, name);
            self(self, *sub);
        }
    };
    writeFolder(writeFolder, *root_);

    std::string pack;
    // kHeaderSize must equal the bytes put before the index below: pack size, magic, version and
    // index length.
    uint64_t position = PackFormat::kHeaderSize + index.size();
    for (size_t i = 0; i < data.size(); ++i) {
        std::string field;
        PutU32(field, hostOffset + position);
        PutU32(field, data[i]->size());
        // Eight bytes replace eight, so the other remembered places still fit.
        index.replace(offsetFields[i], 8, field);
        position += data[i]->size();
    }
    // The stored size counts from the pack's own start, unlike the entry offsets, which include
    // hostOffset.
    PutU32(pack, position);
    pack += PackFormat::kMagic;
    PutU32(pack, PackFormat::kVersion);
    PutU32(pack, index.size());
    pack += index;
    for (const std::string* bytes : data) pack += *bytes;
    if (uint64_t{hostOffset} + pack.size() > std::numeric_limits<uint32_t>::max()) {
        throw PackWriterError("pack larger than 4 GB");
    }
    return pack;
}

void PackWriter::WriteTo(const std::filesystem::path& pakFile) const {
    // Built before the file is opened, so a pack that is too large does not empty an existing
    // file.
    std::string pack = Build(0);
    std::ofstream out(pakFile, std::ios::binary | std::ios::trunc);
    out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    // Closing flushes the stream, so the check after it also sees late write errors.
    out.close();
    if (!out) throw PackWriterError("cannot write '" + pakFile.string() + "'");
}

void PackWriter::AppendTo(const std::filesystem::path& hostFile) const {
    std::error_code error;
    uintmax_t hostSize = std::filesystem::file_size(hostFile, error);
    if (error) throw PackWriterError("cannot read '" + hostFile.string() + "'");
    if (hostSize > std::numeric_limits<uint32_t>::max()) throw PackWriterError("host file larger than 4 GB");
    // The pack starts where the host file now ends, so the host must not change in size between
    // here and the append.
    std::string pack = Build(static_cast<uint32_t>(hostSize));
    // The size is taken before it is appended, so it covers neither itself nor the tag.
    PutU32(pack, pack.size());
    pack += PackFormat::kTrailerTag;
    std::ofstream out(hostFile, std::ios::binary | std::ios::app);
    out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    out.close();
    if (!out) throw PackWriterError("cannot append to '" + hostFile.string() + "'");
}

}  // namespace Authoring
