#pragma once

#include "engine/core/RecycledSlots.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace CorvaneEngine {

class SoundBuffer;

// Keeps the sound buffers by id, made by the current sound system, and the one large
// scratch buffer they all fill their blocks in. Ids are recycled first in, first out.
class SoundBufferManager {
public:
    static constexpr uint32_t kScratchSize = 2359296;

    SoundBufferManager();
    // Deletes every live buffer, then the scratch buffer.
    virtual ~SoundBufferManager();
    SoundBufferManager(const SoundBufferManager&) = delete;
    SoundBufferManager& operator=(const SoundBufferManager&) = delete;

    // A new buffer of the file: a clone of the first live buffer of exactly that name when
    // that one is not streamed, else one read from the file. Null while no sound system exists.
    SoundBuffer* GetBuffer(std::string_view fileName, bool keep);
    // Deletes a buffer of the manager and frees its id; others are ignored.
    void ReleaseBuffer(SoundBuffer* buffer);

    // The live buffers in the order their ids were taken.
    size_t GetBufferCount() const { return buffers_.LiveCount(); }
    SoundBuffer* GetLiveBuffer(size_t index) const { return buffers_.Live(index); }
    // The id of a buffer the manager holds, or -1.
    int64_t FindBufferId(const SoundBuffer* buffer) const { return buffers_.FindId(buffer); }
    uint8_t* GetScratchBuffer() { return scratch_.get(); }

private:
    RecycledSlots<SoundBuffer> buffers_;
    std::unique_ptr<uint8_t[]> scratch_;
};

}  // namespace CorvaneEngine
