#pragma once

#include "engine/core/FileBinary.h"
#include "platform/audio/AudioByteSource.h"
#include "platform/audio/AudioFileCallbacks.h"

#include <memory>
#include <string_view>

namespace CorvaneEngine {

// An engine file seen by the audio layer: as a byte source for the WAV layout reader,
// and behind the four file calls through which a stream reads while it plays. File
// errors never leave these calls: a failed read gives 0 bytes, a failed seek false.
class SoundFileSource final : public Platform::AudioByteSource {
public:
    // Sound files are read whole at open up to this size, and on demand beyond it.
    static constexpr uint32_t kLoadThreshold = 2097152;

    // The file by its virtual path (a loose file, else the packs); throws FileError.
    static std::unique_ptr<FileBinary> Open(std::string_view path);

    explicit SoundFileSource(FileBinary& file) : file_(file) {}

    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Tell() const override;
    uint64_t Length() const override;

    // The calls for a stream whose user value is a FileBinary the stream owns: close
    // deletes it; seek past the end moves to the end and reports failure.
    static Platform::AudioFileCallbacks StreamCallbacks();

private:
    FileBinary& file_;
};

}  // namespace CorvaneEngine
