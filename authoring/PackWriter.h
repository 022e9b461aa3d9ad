#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Authoring {

// Raised for input a pack cannot hold (bad names, duplicate paths, over 4 GB).
class PackWriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds a CVPAK archive (version 201) from files given by pack path or found in a
// folder tree. Names are kept as given and stored sorted by unsigned byte order, as
// the reader's binary search needs; entry offsets count from the start of the host
// file the pack ends up in.
class PackWriter {
public:
    PackWriter();
    ~PackWriter();
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;
    PackWriter(PackWriter&&) = default;
    PackWriter& operator=(PackWriter&&) = default;

    // A file at a path relative to the pack root, pieces separated by '\' or '/'.
    void AddFile(std::string_view path, std::string bytes);
    // Every regular file under the folder, at its path relative to the folder, except the
    // file `leaveOut` (the pack itself, when it is written into the folder it packs).
    void AddFolder(const std::filesystem::path& folder, const std::filesystem::path& leaveOut = {});

    // The pack's bytes for a host file in which the pack starts at hostOffset.
    std::string Build(uint32_t hostOffset = 0) const;
    // Writes the pack as a file of its own.
    void WriteTo(const std::filesystem::path& pakFile) const;
    // Appends the pack to a host file, followed by its size (u32) and "APC".
    void AppendTo(const std::filesystem::path& hostFile) const;

    size_t FileCount() const { return fileCount_; }

private:
    struct Folder {
        std::map<std::string, std::string> files;
        std::map<std::string, std::unique_ptr<Folder>> subfolders;
    };

    std::unique_ptr<Folder> root_;
    size_t fileCount_ = 0;
};

}  // namespace Authoring
