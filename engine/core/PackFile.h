#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineFile.h"
#include "engine/core/MemoryMappedFile.h"
#include "engine/core/PackIndex.h"

namespace CorvaneEngine {

// One mounted CVPAK pack: a .pak file, or the pack appended to the executable. The
// whole index is read and checked at open and kept in memory; entries are opened as
// read-only views of the host file. Views must not outlive the pack.
class PackFile {
public:
    // Opens the pack at start within the host file; a size of 0 means up to the host's
    // end. A pack that cannot be read or is malformed is logged as an error and the
    // constructor throws Error "Unknown error".
    PackFile(std::u16string_view hostPath, int64_t start, uint32_t size);
    PackFile(const PackFile&) = delete;
    PackFile& operator=(const PackFile&) = delete;

    const PackFileEntry* FindFile(std::string_view path) const { return index_.FindFile(path); }
    const PackDirectory* FindDirectory(std::string_view folder) const { return index_.FindDirectory(folder); }
    void ListFiles(const PackDirectory& node, const std::string& folderPath, std::string_view filter, bool recursive,
                   std::vector<std::string>& out) const {
        index_.ListFiles(node, folderPath, filter, recursive, out);
    }
    void ListDocuments(std::string_view folder, std::vector<std::string>& out) const {
        index_.ListDocuments(folder, out);
    }
    void ListSubfolders(std::string_view folder, std::vector<std::string>& out) const {
        index_.ListSubfolders(folder, out);
    }

    // A read-only view of an entry's bytes; throws Error "Mmap failed!".
    std::unique_ptr<MemoryMappedFile> OpenEntry(const PackFileEntry& entry) const;
    uint32_t FileCount() const { return index_.FileCount(); }

private:
    void Open(int64_t start, uint32_t size);

    std::unique_ptr<EngineFile> host_;
    const Platform::MappedView* mapping_ = nullptr;
    PackIndex index_;
};

}  // namespace CorvaneEngine
