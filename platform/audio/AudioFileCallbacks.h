#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform {

// The four calls through which a stream reads its file. Each gets the user value
// given when the stream was created. They run on the thread that calls the layer
// and on the layer's own decoding thread, never on the audio thread, and never two
// at once for one stream. Close is called exactly once: when the stream is freed,
// when its device goes away, or at once when the stream cannot be created.
struct AudioFileCallbacks {
    void (*close)(void* user) = nullptr;
    // The file's size in bytes.
    uint64_t (*length)(void* user) = nullptr;
    // Reads up to count bytes at the current position; returns how many were read.
    size_t (*read)(void* buffer, size_t count, void* user) = nullptr;
    // Moves to offset bytes from the start; false when that is not possible.
    bool (*seek)(uint64_t offset, void* user) = nullptr;
};

}  // namespace Platform
