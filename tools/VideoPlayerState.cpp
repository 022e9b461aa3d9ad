/*
 * Turns a player's state into a fixed binary record and back, one field at a time, so that padding
 * inside the class never reaches the file. Write and Read must keep the same order and widths.
 */
#include "tools/VideoPlayerState.h"

#include "engine/core/FileBinary.h"

namespace GameTools {

void VideoPlayerState::Write(CorvaneEngine::FileBinary& file) const {
    const uint8_t loopByte = loop ? 1 : 0;
    // The reserved fields go out as zeros, whatever Read stored in them.
    const uint8_t zero8 = 0;
    const uint32_t zero32 = 0;
    const uint8_t diffuseByte = hasDiffuse ? 1 : 0;
    const uint8_t alphaByte = hasAlpha ? 1 : 0;
    file.Write(&loopByte, 1, 1);
    file.Write(&zero8, 1, 1);
    file.Write(&zero32, 4, 1);
    file.Write(&zero32, 4, 1);
    file.Write(&speed, 4, 1);
    file.Write(&diffuseTime, 8, 1);
    file.Write(&alphaTime, 8, 1);
    file.Write(&diffuseByte, 1, 1);
    file.Write(&alphaByte, 1, 1);
    file.Write(&state, 4, 1);
}

void VideoPlayerState::Read(CorvaneEngine::FileBinary& file) {
    uint8_t loopByte = 0;
    uint8_t diffuseByte = 0;
    uint8_t alphaByte = 0;
    file.Read(&loopByte, 1, 1);
    file.Read(&reserved0, 1, 1);
    file.Read(&reserved1, 4, 1);
    file.Read(&reserved2, 4, 1);
    file.Read(&speed, 4, 1);
    file.Read(&diffuseTime, 8, 1);
    file.Read(&alphaTime, 8, 1);
    file.Read(&diffuseByte, 1, 1);
    file.Read(&alphaByte, 1, 1);
    file.Read(&state, 4, 1);
    // Reached only once the reads above have not thrown; a nonzero byte counts as true.
    loop = loopByte != 0;
    hasDiffuse = diffuseByte != 0;
    hasAlpha = alphaByte != 0;
}

}  // namespace GameTools
