#pragma once

#include "platform/audio/AudioByteSource.h"
#include "platform/audio/AudioFileCallbacks.h"

namespace Platform {

// A stream's file, read through its owner's callbacks. Keeps its own idea of the
// position, since the callbacks cannot tell it. Close() hands the file back once.
class CallbackByteSource final : public AudioByteSource {
public:
    CallbackByteSource(const AudioFileCallbacks& callbacks, void* user);
    ~CallbackByteSource() override { Close(); }
    CallbackByteSource(const CallbackByteSource&) = delete;
    CallbackByteSource& operator=(const CallbackByteSource&) = delete;

    size_t Read(void* buffer, size_t count) override;
    bool Seek(uint64_t offset) override;
    uint64_t Tell() const override { return position_; }
    uint64_t Length() const override { return length_; }

    void Close();

private:
    AudioFileCallbacks callbacks_;
    void* user_;
    uint64_t length_ = 0;
    uint64_t position_ = 0;
    bool positionKnown_ = true;
    bool closed_ = false;
};

}  // namespace Platform
