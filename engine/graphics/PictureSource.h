#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FileError.h"

namespace CorvaneEngine {

// The bytes of one picture file as the codecs read them: a position, a size, reads that
// may come up short, and the whole contents in memory when the file offers them.
class PictureSource {
public:
    explicit PictureSource(std::u16string name) : name_(std::move(name)) {}
    virtual ~PictureSource() = default;
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    // Copies up to count bytes from the position on; returns how many were copied.
    virtual size_t ReadSome(void* destination, size_t count) = 0;
    // Moves the position; a position past the end is clamped to the size (false).
    virtual bool Seek(size_t position) = 0;
    virtual size_t Position() const = 0;
    virtual size_t Size() const = 0;
    // The whole file in memory, or null when it is read piece by piece.
    virtual const uint8_t* Data() const = 0;

    // The name used in error texts.
    const std::u16string& Name() const { return name_; }
    size_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }

    // Reads exactly elementSize x count bytes or throws FileError
    // "Failed to read <count> bytes from '<name>' file".
    void Read(void* destination, size_t elementSize, size_t count);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    // The error of a read that came up short: "Failed to read <count> bytes from '<name>' file".
    FileError ShortReadError(uint64_t count) const;
    // Moves the position forward, or throws the short-read error when that passes the end.
    void Skip(size_t count);

private:
    std::u16string name_;
};

// A picture held in memory: borrowed bytes, or a block the source owns.
class MemoryPictureSource : public PictureSource {
public:
    MemoryPictureSource(const void* data, size_t size, std::u16string name = u"memory")
        : PictureSource(std::move(name)), data_(static_cast<const uint8_t*>(data)), size_(size) {}
    MemoryPictureSource(std::vector<uint8_t> bytes, std::u16string name)
        : PictureSource(std::move(name)), owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size()) {}

    size_t ReadSome(void* destination, size_t count) override;
    bool Seek(size_t position) override;
    size_t Position() const override { return position_; }
    size_t Size() const override { return size_; }
    const uint8_t* Data() const override { return data_; }

private:
    std::vector<uint8_t> owned_;
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace CorvaneEngine
