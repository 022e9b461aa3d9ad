// The engine's WAV reader on arbitrary bytes: the layout and its limits, then the data
// read in uneven pieces, rewound and read again, as a sound buffer would.
#include "engine/core/File.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/SoundFileReaderWAV.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The fuzz input as an engine file, read-only.
class InputFile final : public CorvaneEngine::File {
public:
    // The bytes are borrowed, not copied, so they must outlive the file. The cast loses nothing
    // because the entry point turns away inputs over UINT32_MAX.
    InputFile(const uint8_t* data, size_t size) : data_(data) { size_ = static_cast<uint32_t>(size); }

    void Read(void* buffer, uint32_t count, uint32_t* countRead) override {
        // Read and Seek never move position_ past size_, so the subtraction cannot wrap. A read
        // across the end comes back short: with 10 bytes, position 8 and count 5 it gives 2.
        uint32_t n = position_ < size_ ? std::min(count, size_ - position_) : 0;
        if (n > 0) std::memcpy(buffer, data_ + position_, n);
        position_ += n;
        if (countRead != nullptr) *countRead = n;
    }
    void Write(const void*, uint32_t, uint32_t* countWritten) override {
        if (countWritten != nullptr) *countWritten = 0;
    }
    uint32_t Seek(int origin, int32_t offset) override {
        // The sum is made in 64 bits so that it cannot wrap before the clamp: -20 from the end of
        // 10 bytes lands on 0.
        int64_t base = origin == kBegin ? 0 : origin == kEnd ? int64_t{size_} : int64_t{position_};
        position_ = static_cast<uint32_t>(std::clamp<int64_t>(base + offset, 0, size_));
        return position_;
    }
    uint32_t Tell() override { return position_; }
    uint32_t Size() override { return size_; }
    uint32_t GetMode() override { return 0; }
    uint32_t GetFlushOnClose() override { return 0; }
    const unsigned char* GetMemory() override { return data_; }

private:
    const uint8_t* data_;
};

// Stops at the end, on an empty read or after 64 reads, so a reader that keeps giving data cannot
// hold up the run.
void ReadThrough(CorvaneEngine::SoundFileReader& reader, std::vector<uint8_t>& buffer) {
    uint32_t piece = 1;
    for (int reads = 0; reads < 64; ++reads) {
        uint32_t read = 0;
        bool end = false;
        reader.Read(buffer.data(), piece, read, end);
        if (end || read == 0) return;
        // Pieces run 1, 4, 13, 40, 121, 364, 1093, 3280 and then 1 again, since 9841 would overrun
        // the 4096-byte buffer. The odd sizes cut 16-bit samples in half.
        piece = piece * 3 + 1 > buffer.size() ? 1 : piece * 3 + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    auto file = std::make_unique<CorvaneEngine::FileBinary>(std::make_unique<InputFile>(data, size));
    std::unique_ptr<CorvaneEngine::SoundFileReaderWAV> reader;
    try {
        reader = std::make_unique<CorvaneEngine::SoundFileReaderWAV>("fuzz.wav", std::move(file));
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    // What the reader accepts is what a sound buffer divides by.
    if (reader->GetChannels() == 0 || reader->GetChannels() > 2 || reader->GetSampleRate() == 0 ||
        (reader->GetBitsPerSample() != 8 && reader->GetBitsPerSample() != 16)) {
        __builtin_trap();
    }
    std::vector<uint8_t> buffer(4096);
    ReadThrough(*reader, buffer);
    // The first pass may have stopped at its read limit, so this also rewinds from the middle of
    // the data.
    reader->Rewind();
    ReadThrough(*reader, buffer);
    return 0;
}
