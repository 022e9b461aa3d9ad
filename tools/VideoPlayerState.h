#pragma once

#include <cstdint>

namespace CorvaneEngine {
class FileBinary;
}

namespace GameTools {

// A video player's position and mode as its owners keep them in their own files: 36 bytes,
// little-endian, in the order of the fields.
class VideoPlayerState {
public:
    static constexpr uint32_t kSize = 36;

    virtual ~VideoPlayerState() = default;
    // Throws FileError when the file cannot take or give the bytes.
    virtual void Write(CorvaneEngine::FileBinary& file) const;
    virtual void Read(CorvaneEngine::FileBinary& file);

    bool loop = false;
    uint8_t reserved0 = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    float speed = 1.0f;
    double diffuseTime = 0.0;
    double alphaTime = 0.0;
    bool hasDiffuse = false;
    bool hasAlpha = false;
    uint32_t state = 0;
};

}  // namespace GameTools
