#pragma once

// A 16 x 16 grey Theora clip at 10 frames a second, made when a test starts: frame i has the
// luma firstLuma + i * lumaStep; the last frame is a key frame, so the seek file has two.
#include <algorithm>
#include <cstdint>
#include <string>

#include "authoring/VideoWriter.h"

namespace PlayTest {

struct GreyClip {
    std::string video;
    std::string seekFile;
};

inline GreyClip MakeGreyClip(uint32_t frames, uint8_t firstLuma, uint8_t lumaStep) {
    Authoring::VideoWriter writer(16, 16, 10, 1, 48);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        Authoring::YCbCrFrame picture(16, 16);
        std::fill(picture.y.begin(), picture.y.end(), static_cast<uint8_t>(firstLuma + frame * lumaStep));
        std::fill(picture.cb.begin(), picture.cb.end(), uint8_t{128});
        std::fill(picture.cr.begin(), picture.cr.end(), uint8_t{128});
        writer.AddFrame(picture, frame + 1 == frames);
    }
    return {writer.GetBytes(), Authoring::VideoWriter::SeekFileBytes(writer.GetKeyFrames())};
}

// The seek file's engine path beside a clip's ("x.ogv" -> "x.vkf").
inline std::string SeekFilePath(const std::string& clipPath) {
    return clipPath.substr(0, clipPath.size() - 4) + ".vkf";
}

}  // namespace PlayTest
