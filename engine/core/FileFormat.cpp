/*
 * Puts a header in front of a file's body and checks it when the file is opened again. Writing
 * goes in three stages: opening puts down a provisional header to hold the place, the caller
 * writes the body, and Close goes back to overwrite the header with the final values. Reading
 * makes its checks at open, before the caller gets the file.
 */
#include "engine/core/FileFormat.h"

#include <algorithm>

#include "engine/core/BinaryFields.h"
#include "engine/core/File.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

// A magic shorter than five characters leaves zero bytes at the end of magic_. A null sums_ marks
// a format without sums.
FileFormat::FileFormat(std::string_view magic, uint32_t version, bool withSums) : version_(version) {
    std::copy_n(magic.begin(), std::min<std::size_t>(magic.size(), magic_.size()), magic_.begin());
    if (withSums) sums_ = std::make_unique<FlushFileFormatWriteBufferCallback>();
}

std::unique_ptr<FileBinary> FileFormat::Open(std::u16string_view path, bool write) {
    FileManager* manager = FileManager::Instance();
    auto file = manager != nullptr ? manager->Open(write, path, kLoadThreshold)
                                   : std::make_unique<FileBinary>(path, write, kLoadThreshold);
    // A copy, because ReadWriteHeader takes the version by reference; with acceptAnyVersion false
    // it stays unchanged.
    uint32_t version = version_;
    ReadWriteHeader(version, *file, path, write, false);  // a FileError drops the file on its way out
    return file;
}

std::unique_ptr<FileBinary> FileFormat::OpenRead(std::string_view path, uint32_t& version) {
    FileManager* manager = FileManager::Instance();
    auto file = manager != nullptr ? manager->OpenRead(path, kLoadThreshold)
                                   : std::make_unique<FileBinary>(path, kLoadThreshold);
    ReadWriteHeader(version, *file, ToWideString(path), false, true);
    return file;
}

void FileFormat::ReadWriteHeader(uint32_t& version, FileBinary& file, std::u16string_view name, bool write,
                                 bool acceptAnyVersion) {
    if (sums_) {
        sums_->Reset();
        // Close turns the hook off, so an object used again must turn it back on here.
        sums_->enabled = true;
    }
    if (write) {
        if (!file.HasWriteBuffer()) file.AttachWriteBuffer(sums_.get());
        WriteHeader(file, MakeHeader(file));
        return;
    }
    ReadHeader(file, name, acceptAnyVersion, version);
}

void FileFormat::WriteHeader(FileBinary& file, const Header& header) {
    WriteU32(file, header.length);
    file.Write(header.magic.data(), 1, static_cast<uint32_t>(header.magic.size()));
    WriteU32(file, header.version);
    if (sums_) {
        WriteU32(file, sums_->GetSum());
        WriteU32(file, sums_->GetOddSum());
        WriteU32(file, sums_->GetEvenSum());
    }
}

void FileFormat::ReadHeader(FileBinary& file, std::u16string_view name, bool acceptAnyVersion, uint32_t& version) {
    Header header;
    header.length = ReadU32(file);
    file.Read(header.magic.data(), 1, static_cast<uint32_t>(header.magic.size()));
    header.version = ReadU32(file);
    uint32_t stored[3] = {};
    if (sums_) {
        for (uint32_t& sum : stored) sum = ReadU32(file);
    }
    // The provisional length is taken before the header bytes are written, so a file that Close
    // never finished fails here, as a truncated one does.
    if (header.magic != magic_ || header.length != file.GetSize()) {
        throw FileError(u"Incorrect + '" + std::u16string(name) + u"' file format");
    }
    if (acceptAnyVersion) {
        version = header.version;
    } else if (header.version != version_) {
        throw FileError(u"Incorrect '" + std::u16string(name) + u"' format version (" + UIntToWString(header.version) +
                        u"), current is " + UIntToWString(version_));
    }
    // Comes after the version check, so that a file of another version is reported as such and not
    // as a bad checksum.
    if (sums_) CheckSums(file, name, stored);
}

void FileFormat::CheckSums(FileBinary& file, std::u16string_view name, const uint32_t (&stored)[3]) {
    // Only a file held in memory is summed; a larger one is taken on trust.
    const unsigned char* data = file.GetData();
    if (data == nullptr) return;
    // Runs the routine that sums the flushed bytes on writing, so both sides count alike;
    // ReadWriteHeader has reset the totals.
    sums_->OnFlush(data, file.GetSize());
    if (sums_->GetSum() != stored[0] || sums_->GetOddSum() != stored[1] || sums_->GetEvenSum() != stored[2]) {
        throw FileError(u"Incorrect file '" + std::u16string(name) + u"' format (wrong checksum)!");
    }
}

FileFormat::Header FileFormat::MakeHeader(FileBinary& file) const {
    // Buffered bytes must pass the hook before the sums are read. The length is the current
    // position, so the file must stand at its end: a 100-byte body gives 113, or 125 with sums.
    file.Flush();
    Header header;
    header.length = file.GetPosition();
    header.magic = magic_;
    header.version = version_;
    return header;
}

void FileFormat::Close(FileBinary& file) {
    if (!file.IsWriting()) return;
    // Must come before the seek, which moves the position the length is taken from.
    const Header header = MakeHeader(file);
    file.Seek(File::kBegin, 0);
    // The bytes of the rewritten header must not be added to the sums of the body.
    if (sums_) sums_->enabled = false;
    WriteHeader(file, header);
    // Written now rather than when the file is deleted, so that a failure is reported.
    file.Flush();
}

}  // namespace CorvaneEngine
