/*
 * Reads and writes bytes, short strings and booleans at a position this object keeps itself, over
 * either an open File or a copy of the whole file in memory. Small writes may gather in a buffer;
 * Flush shows them to the callback and hands them to WriteDirect. position_ and size_ leave
 * buffered bytes out, so Seek, GetSize and GetPosition flush first. A short read or direct write
 * throws unless the caller takes its byte count.
 */
#include "engine/core/FileBinary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/EngineFile.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

// The file must not be null, as its position and size are read at once. Reading goes on from
// wherever the file already stands.
FileBinary::FileBinary(std::unique_ptr<File> file, std::u16string name)
    : name_(std::move(name)), file_(std::move(file)) {
    position_ = file_->Tell();
    size_ = file_->Size();
}

FileBinary::FileBinary(std::string_view relativePath, uint32_t loadThreshold) {
    std::u16string path = ToWideString(relativePath);
    if (!FileManager::IsInsideInstallFolder(relativePath)) throw FileError(u"Failed to open '" + path + u"' file");
    FileManager* manager = FileManager::Instance();
    std::u16string userCopy = manager != nullptr ? manager->GetSecondFolderPath(path) : path;
    if (FileManager::IsFileOnDisk(userCopy)) {
        name_ = std::move(userCopy);
    } else {
        name_ = manager != nullptr ? manager->GetFullPath(path) : path;
    }
    // The first check saw only the relative path; this one also takes the full name that was
    // chosen, which may be the user's copy.
    if (!FileManager::IsFileInsideInstallFolder(relativePath, name_)) {
        throw FileError(u"Failed to open '" + path + u"' file");
    }
    Open(false, loadThreshold);
}

FileBinary::FileBinary(std::u16string_view path, bool write, uint32_t loadThreshold) {
    FileManager* manager = FileManager::Instance();
    name_ = manager != nullptr ? manager->GetFullPath(path) : std::u16string(path);
    Open(write, loadThreshold);
}

// The flush may still call the callback, so the callback must outlive this object while bytes are
// buffered.
FileBinary::~FileBinary() {
    memory_.reset();
    try {
        Flush();
    } catch (const Error&) {
        // Nothing can report it from here; the caller that cared flushed before.
    }
}

// Starts from a blank state: the old file, the memory copy, the write buffer with its unwritten
// bytes and the callback are all dropped. Flush first to keep those bytes, and attach a buffer
// again afterwards.
void FileBinary::Open(bool write, uint32_t loadThreshold) {
    file_.reset();
    memory_.reset();
    inMemory_ = false;
    flushCallback_ = nullptr;
    writeBuffer_.reset();
    bufferFill_ = 0;
    position_ = 0;
    size_ = 0;
    write_ = write;
    try {
        if (write) {
            file_ = std::make_unique<EngineFile>(name_, 2);
            return;
        }
        auto file = std::make_unique<EngineFile>(name_, 0);
        size_ = file->Size();
        // With a threshold of 4096, a file of 4096 bytes is read into memory and closed, while one
        // of 4097 stays open and is read piece by piece.
        if (size_ > loadThreshold) {
            file_ = std::move(file);
            return;
        }
        // Not cleared first: the read fills every byte.
        if (size_ > 0) memory_ = std::make_unique_for_overwrite<unsigned char[]>(size_);
        uint32_t read = 0;
        if (size_ > 0) file->Read(memory_.get(), size_, &read);
        // The empty message is never seen: the handler below replaces it with the one that names
        // the file, as it does for a failed open, and keeps the system error.
        if (read != size_) throw FileError(u"");
        // A flag of its own is needed because an empty file is in memory too, yet has no block.
        inMemory_ = true;
    } catch (const FileError& error) {
        memory_.reset();
        size_ = 0;
        throw FileError(u"Failed to open '" + name_ + u"' file", error.GetSystemError());
    }
}

void FileBinary::SyncFilePosition() {
    // The cast may make a position of 2 GB or more negative; EngineFile turns it back into an
    // unsigned one.
    if (file_->Tell() != position_) file_->Seek(File::kBegin, static_cast<int32_t>(position_));
}

void FileBinary::Read(void* destination, uint32_t elementSize, uint32_t count, uint32_t* countRead) {
    if (elementSize == 0 || count == 0) {
        if (countRead != nullptr) *countRead = 0;
        return;
    }
    // Multiplied in 64 bits, so a large size and count cannot wrap to a small number.
    const uint64_t wanted = uint64_t{elementSize} * count;
    uint32_t read = 0;
    if (file_) {
        uint32_t fileSize = file_->Size();
        uint32_t left = position_ < fileSize ? fileSize - position_ : 0;
        // Clamped to what is left: at position 8 of a 10-byte file, two elements of 4 bytes want 8
        // and get 2. A caller with countRead is given 2, in bytes and not elements; one without
        // gets the exception.
        auto total = static_cast<uint32_t>(std::min<uint64_t>(wanted, left));
        if (total > 0) {
            SyncFilePosition();
            file_->Read(destination, total, &read);
        }
    } else if (inMemory_) {
        uint32_t left = position_ < size_ ? size_ - position_ : 0;
        read = static_cast<uint32_t>(std::min<uint64_t>(wanted, left));
        if (read > 0) std::memcpy(destination, memory_.get() + position_, read);
    }
    // Moves on by the bytes delivered, even when the short read is about to throw.
    position_ += read;
    if (countRead != nullptr) {
        *countRead = read;
    } else if (read < wanted) {
        ThrowReadFailure(count);
    }
}

void FileBinary::Write(const void* source, uint32_t elementSize, uint32_t count, uint32_t* countWritten) {
    if (elementSize == 0 || count == 0) {
        if (countWritten != nullptr) *countWritten = 0;
        return;
    }
    const uint64_t total = uint64_t{elementSize} * count;
    if (total > UINT32_MAX) ThrowWriteFailure(count, 0);
    const auto* bytes = static_cast<const unsigned char*>(source);
    // A caller that wants the count goes around the buffer, since what reached the file is known
    // only after a real write.
    if (HasWriteBuffer() && total <= kLargestBufferedWrite && countWritten == nullptr) {
        // With 60000 bytes waiting, a write of 10000 would pass 65536, so the buffer is emptied
        // first. A buffered write is at most 32768 bytes and then always fits.
        if (bufferFill_ + total > kWriteBufferSize) Flush();
        std::memcpy(writeBuffer_.get() + bufferFill_, bytes, total);
        bufferFill_ += static_cast<uint32_t>(total);
        return;
    }
    // Earlier bytes must reach the file before these, or the file order would change.
    Flush();
    uint32_t written = 0;
    const int systemError = WriteDirect(bytes, static_cast<uint32_t>(total), &written);
    // Bytes that go around the buffer still pass the hook, in file order after the
    // buffered ones, so a container's sums cover every byte of its body.
    if (flushCallback_ != nullptr && flushCallback_->enabled && written > 0) flushCallback_->OnFlush(bytes, written);
    if (countWritten != nullptr) {
        *countWritten = written;
    } else if (written < total) {
        ThrowWriteFailure(count, systemError);
    }
}

// Without an open file nothing is written and the count is 0, which the callers treat as a short
// write.
int FileBinary::WriteDirect(const unsigned char* bytes, uint32_t count, uint32_t* countWritten) {
    uint32_t written = 0;
    int systemError = 0;
    if (file_) {
        // A seek from the end or past it moved the file elsewhere; write where this object stands.
        SyncFilePosition();
        errno = 0;
        file_->Write(bytes, count, &written);
        if (written < count) systemError = errno;
    }
    position_ += written;
    // Overwriting bytes in the middle leaves the size alone; only writing past the end raises it.
    size_ = std::max(size_, position_);
    *countWritten = written;
    return systemError;
}

void FileBinary::Flush() {
    if (bufferFill_ == 0) return;
    if (flushCallback_ != nullptr && flushCallback_->enabled) flushCallback_->OnFlush(writeBuffer_.get(), bufferFill_);
    uint32_t fill = bufferFill_;
    // Emptied before the write, so that after a failure the destructor's flush does not send the
    // same bytes to the callback and the file again.
    bufferFill_ = 0;
    uint32_t written = 0;
    const int systemError = WriteDirect(writeBuffer_.get(), fill, &written);
    if (written < fill) ThrowWriteFailure(fill, systemError);
}

// In a file of 100 bytes, going 30 back from the end gives 70; going 50 on from there is clamped
// to 100 and returns false.
bool FileBinary::Seek(int origin, int32_t offset) {
    Flush();
    int64_t position = position_;
    bool inside = true;
    switch (origin) {
        case File::kBegin:
            position = offset;
            break;
        case File::kEnd:
            position = int64_t{size_} - offset;
            break;
        case File::kCurrent:
            position += offset;
            break;
        default:
            break;
    }
    if (position < 0) {
        position = 0;
        inside = false;
    } else if (position > size_) {
        position = size_;
        inside = false;
    }
    position_ = static_cast<uint32_t>(position);
    // The file gets the offset unclamped and may end up elsewhere; SyncFilePosition brings it back
    // to position_ before the next read or write.
    if (file_) file_->Seek(origin, offset);
    return inside;
}

uint32_t FileBinary::GetSize() {
    Flush();
    return size_;
}

uint32_t FileBinary::GetPosition() {
    Flush();
    return position_;
}

const unsigned char* FileBinary::GetData() const {
    // An open file may have no memory to give: EngineFile returns null here, so callers must be
    // ready to use Read.
    if (file_) return file_->GetMemory();
    if (inMemory_) return memory_.get();
    return nullptr;
}

void FileBinary::AttachWriteBuffer(FlushWriteBufferCallbackBase* callback) {
    writeBuffer_.reset(new unsigned char[kWriteBufferSize]);
    bufferFill_ = 0;
    flushCallback_ = callback;
}

void FileBinary::ThrowReadFailure(uint32_t count) const {
    throw FileError(u"Failed to read " + UIntToWString(count) + u" bytes from '" + name_ + u"' file");
}

void FileBinary::ThrowWriteFailure(uint32_t count, int systemError) const {
    throw FileError(u"Failed to write " + UIntToWString(count) + u" bytes from '" + name_ + u"' file", systemError);
}

void FileBinary::ReadShortString(std::string& text) {
    uint8_t length = 0;
    Read(&length, 1, 1);
    char bytes[256];
    Read(bytes, 1, length);
    // The text ends at the first zero, or at the stated length if there is none; a length of 0
    // gives an empty text. Only a length of 255 without a zero can exceed 254 here.
    char* end = std::find(bytes, bytes + length, '\0');
    if (end - bytes > static_cast<std::ptrdiff_t>(kMaxShortStringLength)) ThrowUnendedShortString();
    text.assign(bytes, end);
}

void FileBinary::ThrowUnendedShortString() const {
    throw FileError(u"A short string of '" + name_ + u"' file has no end: the file is damaged");
}

void FileBinary::WriteShortString(std::string_view text) {
    CheckShortStringLength(text.size());
    // The length byte counts the closing zero: "abc" becomes 4, a, b, c, 0, and an empty text
    // becomes 1, 0. The check above keeps the sum within 255.
    std::string record(1, static_cast<char>(text.size() + 1));
    record += text;
    record += '\0';
    Write(record.data(), 1, 1);
    Write(record.data() + 1, 1, static_cast<uint32_t>(record.size() - 1));
}

void FileBinary::CheckShortStringLength(size_t length) const {
    if (length <= kMaxShortStringLength) return;
    throw FileError(u"Failed to write a text of " + UIntToWString(static_cast<uint32_t>(length)) +
                    u" characters as a short string to '" + name_ + u"' file");
}

// If a read throws, the list keeps the strings read before it.
void FileBinary::ReadShortStrings(std::vector<std::string>& list, uint32_t count) {
    // The count comes from the file: nothing is reserved for it, a short file stops the loop.
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        ReadShortString(text);
        list.push_back(std::move(text));
    }
}

void FileBinary::ReadBool(bool& value) {
    uint8_t byte = 0;
    Read(&byte, 1, 1);
    // Any nonzero byte counts as true.
    value = byte != 0;
}

}  // namespace CorvaneEngine
