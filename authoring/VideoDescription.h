#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "authoring/VideoWriter.h"

namespace Authoring {

// A video made from a description:
//   <video width="W" height="H" fps="F" frames="N" key_interval="K" quality="Q"
//          output="colour|alpha|packed">
//     <fill color="r g b a"/>                        the whole picture
//     <disc x="" y="" radius="" to_x="" to_y="" color="r g b a"/>  moves over the frames
//     <lantern x="" y="" size=""/>                   a lantern with a flickering flame
//     <frame_number x="" y="" cell=""/>              the frame's number in eight cells
//   </video>
// Coordinates are pixels from the top left; colours straight components from 0 to 1.
// "colour" encodes the painted colours (straight, black where nothing is painted); "alpha" their opacity as grey (luma
// 16 + 219 a / 255); "packed" both side by side in a frame twice as wide. The frame number is written as eight cells
// from the lowest bit on, a set bit white and a clear one black.
class VideoDescription {
public:
    // An encoded video and its seek table.
    struct Encoded {
        std::string video;
        std::string seekTable;
    };

    explicit VideoDescription(const pugi::xml_node& video);

    uint32_t FrameWidth() const;
    uint32_t FrameHeight() const { return height_; }
    YCbCrFrame Frame(uint32_t index) const;
    // Encodes every frame.
    void Encode(VideoWriter& writer) const;

    // Encodes the <video> element's frames.
    static Encoded EncodeElement(const pugi::xml_node& video);
    // Writes OUTPUT and, beside it, its seek table (the output's name with ".vkf").
    static void WriteFile(const std::filesystem::path& description, const std::filesystem::path& output);
    // The cell's set bit as luma can be read back from a decoded frame: the number in cells.
    static uint32_t ReadFrameNumber(const uint8_t* luma, int32_t stride, uint32_t x, uint32_t y, uint32_t cell);

    uint32_t FramesPerSecond() const { return framesPerSecond_; }
    uint32_t KeyInterval() const { return keyInterval_; }
    int Quality() const { return quality_; }

private:
    struct Colour {
        float r = 0, g = 0, b = 0, a = 1;
    };
    struct Element {
        std::string kind;
        float x = 0, y = 0, toX = 0, toY = 0, size = 0;
        Colour colour;
    };

    void Paint(uint32_t index, std::vector<Colour>& pixels) const;
    void PaintDisc(const Element& disc, float progress, std::vector<Colour>& pixels) const;
    void PaintLantern(const Element& lantern, uint32_t index, std::vector<Colour>& pixels) const;
    void PaintFrameNumber(const Element& number, uint32_t index, std::vector<Colour>& pixels) const;
    void Over(std::vector<Colour>& pixels, int x, int y, const Colour& colour, float coverage) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t framesPerSecond_ = 15;
    uint32_t frames_ = 1;
    uint32_t keyInterval_ = 8;
    int quality_ = 48;
    size_t output_ = 0;
    std::vector<Element> elements_;
};

}  // namespace Authoring
