/*
 * Checks a pack's header inside its host file, loads the index into memory and maps the host, so
 * that entries can be handed out as views of that mapping. The checks go from the outside in: the
 * pack's range, magic and total size, version, index size, and last the index records. A FileError
 * from any of these steps is logged by the constructor and replaced by a plain Error.
 */
#include "engine/core/PackFile.h"

#include <string_view>
#include <utility>

#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PackFormat.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

void Log(std::u16string_view text) {
    if (MessageManager* log = MessageManager::Instance()) log->Print(text);
}

[[noreturn]] void ThrowBadFormat() { throw FileError(u"Incorrect pack file format"); }

void ReadExactly(EngineFile& file, void* buffer, uint32_t count) {
    uint32_t read = 0;
    file.Read(buffer, count, &read);
    if (read != count) ThrowBadFormat();
}

}  // namespace

PackFile::PackFile(std::u16string_view hostPath, int64_t start, uint32_t size) {
    Log(u"...Pack file " + std::u16string(hostPath) + u" found...");
    try {
        FileManager* manager = FileManager::Instance();
        host_ = std::make_unique<EngineFile>(
            manager != nullptr ? manager->GetFullPath(hostPath) : std::u16string(hostPath), 0);
        Open(start, size);
    } catch (const FileError& error) {
        if (MessageManager* log = MessageManager::Instance()) log->PrintError(error.GetMessage());
        throw Error(u"Unknown error");
    }
}

void PackFile::Open(int64_t start, uint32_t size) {
    const uint64_t hostSize = host_->Size();
    if (start < 0 || static_cast<uint64_t>(start) > hostSize) ThrowBadFormat();
    // start is already known to lie within the host, so the subtraction cannot wrap. In a host of
    // 1000 bytes, start 400 with size 0 gives a pack of 600 bytes, while size 700 would end at
    // 1100 and is refused.
    const uint64_t packSize = size != 0 ? size : hostSize - static_cast<uint64_t>(start);
    if (static_cast<uint64_t>(start) + packSize > hostSize || packSize < PackFormat::kHeaderSize) ThrowBadFormat();

    host_->Seek(File::kBegin, static_cast<int32_t>(static_cast<uint32_t>(start)));
    unsigned char header[PackFormat::kHeaderSize];
    ReadExactly(*host_, header, sizeof header);
    std::string_view magic(reinterpret_cast<const char*>(header + PackFormat::kMagicAt), PackFormat::kMagic.size());
    if (magic != PackFormat::kMagic || PackFormat::ReadU32(header + PackFormat::kTotalSizeAt) != packSize) {
        ThrowBadFormat();
    }
    if (PackFormat::ReadU32(header + PackFormat::kVersionAt) != PackFormat::kVersion) {
        throw FileError(u"Incorrect pack file version, current is " + UIntToWString(PackFormat::kVersion));
    }
    const uint32_t indexSize = PackFormat::ReadU32(header + PackFormat::kIndexSizeAt);
    // Tested before the buffer is allocated, so a damaged size cannot ask for gigabytes. A pack of
    // 100 bytes leaves at most 83 for the index after its 17-byte header.
    if (indexSize > packSize - PackFormat::kHeaderSize) ThrowBadFormat();
    std::vector<unsigned char> indexBytes(indexSize);
    ReadExactly(*host_, indexBytes.data(), indexSize);
    // The host's size bounds the entries, not the pack's, because their offsets count from the
    // start of the host.
    index_ = PackIndex(std::move(indexBytes), hostSize);
    for (const PackDirectory& directory : index_.Directories()) {
        Log(u"file count in pak = " + UIntToWString(static_cast<uint32_t>(directory.files.size())));
    }

    mapping_ = host_->CreateMapping();
    if (mapping_ == nullptr) throw FileError(u"Something wrong with pak mapping!");
    Log(u"......It contains " + UIntToWString(index_.FileCount()) + u" files...");
}

// The offset is used as stored, without adding the pack's start. mapping_ is not null here, since
// the constructor throws when there is no mapping.
std::unique_ptr<MemoryMappedFile> PackFile::OpenEntry(const PackFileEntry& entry) const {
    return std::make_unique<MemoryMappedFile>(entry.offset, *mapping_, entry.size);
}

}  // namespace CorvaneEngine
