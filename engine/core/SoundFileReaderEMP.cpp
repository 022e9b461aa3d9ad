/*
 * Serves a fixed run of silence through the reader interface, so a sound buffer can treat a failed
 * file like a real one.
 */
#include "engine/core/SoundFileReaderEMP.h"

#include <algorithm>
#include <cstring>

namespace CorvaneEngine {

SoundFileReaderEMP::SoundFileReaderEMP(std::string fileName) : SoundFileReader(std::move(fileName)) {
    dataSize_ = kDataSize;
    channels_ = 1;
    bitsPerSample_ = 8;
    sampleRate_ = 22050;
}

void SoundFileReaderEMP::Read(void* destination, uint32_t count, uint32_t& bytesRead, bool& end) {
    if (count == 0) {
        bytesRead = 0;
        end = true;
        return;
    }
    // position_ never passes kDataSize, so the difference cannot wrap: two reads of 5 give 5, then
    // 3 with the end.
    bytesRead = std::min(count, kDataSize - position_);
    std::memset(destination, kSilence, bytesRead);
    position_ += bytesRead;
    end = position_ == kDataSize;
}

}  // namespace CorvaneEngine
