/*
 * Turns an XML description into an encoded video by painting each frame in software. The
 * constructor reads and checks the settings and elements; Frame then paints the elements in order
 * onto transparent pixels and converts them to Y'CbCr. Encode feeds those frames to a VideoWriter
 * from first to last. WriteFile runs the whole path from the XML file to the video and its seek
 * table.
 */
#include "authoring/VideoDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "authoring/DescriptionValues.h"
#include "authoring/WriteFile.h"

namespace Authoring {

namespace {

// These values are positions in the name list that the constructor gives to Choice, so both must
// keep the same order.
constexpr size_t kColourOutput = 0;
constexpr size_t kAlphaOutput = 1;
constexpr size_t kPackedOutput = 2;

// Clamping comes before rounding so that the result fits a byte.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))); }

// Studio-swing Y'CbCr of straight colour components from 0 to 1.
void ToYCbCr(float r, float g, float b, uint8_t& y, uint8_t& cb, uint8_t& cr) {
    // White (1, 1, 1) gives 16 + 65.481 + 128.553 + 24.966 = 235 with both chroma values at 128;
    // black gives 16, 128, 128.
    y = ToByte(16.0f + 65.481f * r + 128.553f * g + 24.966f * b);
    cb = ToByte(128.0f - 37.797f * r - 74.203f * g + 112.0f * b);
    cr = ToByte(128.0f + 112.0f * r - 93.786f * g - 18.214f * b);
}

// Opacity 0 gives 16, 1 gives 235, and 0.5 gives 125.5, rounded to 126.
uint8_t AlphaLuma(float alpha) { return ToByte(16.0f + 219.0f * std::clamp(alpha, 0.0f, 1.0f)); }

}  // namespace

VideoDescription::VideoDescription(const pugi::xml_node& video) {
    width_ = DescriptionValues::Count(video, "width", 0);
    height_ = DescriptionValues::Count(video, "height", 0);
    framesPerSecond_ = DescriptionValues::Count(video, "fps", 15);
    frames_ = DescriptionValues::Count(video, "frames", 1);
    keyInterval_ = DescriptionValues::Count(video, "key_interval", 8);
    // Theora's quality scale ends at 63, so larger numbers are capped while still unsigned, before
    // the cast to int.
    quality_ = static_cast<int>(std::min<uint32_t>(DescriptionValues::Count(video, "quality", 48), 63));
    output_ = DescriptionValues::Choice(video, "output", {"colour", "alpha", "packed"}, kColourOutput);
    // Theora codes 16 x 16 macroblocks, and VideoWriter refuses other sizes. Even sizes also let
    // the half-size chroma planes divide without a remainder.
    if (width_ == 0 || height_ == 0 || width_ % 16 != 0 || height_ % 16 != 0) {
        DescriptionValues::Fail(video, "width and height must be multiples of 16");
    }
    // The limit of 64 matches the writer's granule shift of 6 (2^6 = 64). A rate of 0 would divide
    // by zero in the key frame times, and without frames no last frame would end the stream.
    if (frames_ == 0 || framesPerSecond_ == 0 || keyInterval_ == 0 || keyInterval_ > 64) {
        DescriptionValues::Fail(video, "frames and fps must be above 0, key_interval from 1 to 64");
    }
    for (const pugi::xml_node& child : video.children()) {
        // Comments and text between the elements are also child nodes and are skipped.
        if (child.type() != pugi::node_element) continue;
        Element element;
        element.kind = child.name();
        if (element.kind != "fill" && element.kind != "disc" && element.kind != "lantern" &&
            element.kind != "frame_number") {
            DescriptionValues::Fail(child, "unknown element");
        }
        element.x = DescriptionValues::Number(child, "x", 0);
        element.y = DescriptionValues::Number(child, "y", 0);
        // The start position is read first because it is the fallback for the target: a disc
        // without to_x and to_y stays where it is.
        element.toX = DescriptionValues::Number(child, "to_x", element.x);
        element.toY = DescriptionValues::Number(child, "to_y", element.y);
        element.size = DescriptionValues::Number(child,
                                                 element.kind == "disc"           ? "radius"
                                                 : element.kind == "frame_number" ? "cell"
                                                                                  : "size",
                                                 16);
        if (const pugi::xml_attribute colour = child.attribute("color")) {
            Colour& c = element.colour;
            // With three numbers sscanf returns 3 and alpha keeps its default of 1. An element
            // without the attribute stays opaque black.
            if (std::sscanf(colour.value(), "%f %f %f %f", &c.r, &c.g, &c.b, &c.a) < 3) {
                DescriptionValues::Fail(child, "color needs three or four numbers");
            }
        }
        // The order in the description is the painting order, so later elements cover earlier
        // ones.
        elements_.push_back(element);
    }
}

uint32_t VideoDescription::FrameWidth() const { return output_ == kPackedOutput ? width_ * 2 : width_; }

// Blends a straight (not premultiplied) colour over a pixel. White at coverage 0.5 over opaque
// black gives a = 0.5, outA = 1 and a grey of 0.5; over an empty pixel it gives outA = 0.5 and the
// colour stays full white, 1 * 0.5 / 0.5.
void VideoDescription::Over(std::vector<Colour>& pixels, int x, int y, const Colour& colour, float coverage) const {
    // The painters rely on this clipping and may pass positions outside the picture.
    if (x < 0 || y < 0 || x >= static_cast<int>(width_) || y >= static_cast<int>(height_)) return;
    Colour& pixel = pixels[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)];
    const float a = colour.a * std::clamp(coverage, 0.0f, 1.0f);
    const float outA = a + pixel.a * (1.0f - a);
    // Nothing painted on nothing: leaving here avoids a division by zero below.
    if (outA <= 0.0f) return;
    pixel.r = (colour.r * a + pixel.r * pixel.a * (1.0f - a)) / outA;
    pixel.g = (colour.g * a + pixel.g * pixel.a * (1.0f - a)) / outA;
    pixel.b = (colour.b * a + pixel.b * pixel.a * (1.0f - a)) / outA;
    pixel.a = outA;
}

void VideoDescription::PaintDisc(const Element& disc, float progress, std::vector<Colour>& pixels) const {
    const float cx = disc.x + (disc.toX - disc.x) * progress;
    const float cy = disc.y + (disc.toY - disc.y) * progress;
    // The box reaches one pixel beyond the radius to take in the softened edge.
    for (int y = static_cast<int>(cy - disc.size - 1); y <= static_cast<int>(cy + disc.size + 1); ++y) {
        for (int x = static_cast<int>(cx - disc.size - 1); x <= static_cast<int>(cx + disc.size + 1); ++x) {
            const float distance = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage falls from 1 to 0 over one pixel around the radius. For radius 16, a pixel
            // centre at distance 15.5 gets 1, at 16 gets 0.5 and at 16.5 gets 0.
            Over(pixels, x, y, disc.colour, disc.size - distance + 0.5f);
        }
    }
}

// A dark iron lantern: a cap, a glass with a halo, and a flame whose height flickers.
void VideoDescription::PaintLantern(const Element& lantern, uint32_t index, std::vector<Colour>& pixels) const {
    // The element's x is the lantern's middle, but its y is the top edge; the shapes below are in
    // fractions of the size.
    const float s = lantern.size;
    const float cx = lantern.x;
    const float top = lantern.y;
    // The phase makes one full turn over the video, and the flicker uses whole multiples of it (3
    // and 7), so the last frame leads back into the first when the video loops. The flicker stays
    // between 0.7 and 1.
    const float phase = 2.0f * 3.14159265f * static_cast<float>(index) / static_cast<float>(frames_);
    const float flicker = 0.85f + 0.1f * std::sin(phase * 3.0f) + 0.05f * std::sin(phase * 7.0f);
    const Colour iron{0.16f, 0.13f, 0.11f, 1.0f};
    const Colour glass{0.95f, 0.78f, 0.42f, 0.55f};
    for (int y = static_cast<int>(top); y < static_cast<int>(top + s); ++y) {
        for (int x = static_cast<int>(cx - s / 2); x < static_cast<int>(cx + s / 2); ++x) {
            const float u = (static_cast<float>(x) + 0.5f - cx) / s;   // -0.5 .. 0.5
            const float v = (static_cast<float>(y) + 0.5f - top) / s;  // 0 .. 1
            // Halo around the glass, fading with the flicker.
            const float glow = std::max(0.0f, 1.0f - std::hypot(u, (v - 0.55f) * 0.8f) / 0.5f);
            // The halo is painted first so that iron, glass and flame lie over it.
            Over(pixels, x, y, Colour{1.0f, 0.72f, 0.3f, 1.0f}, glow * 0.7f * flicker);
            // The cap widens downwards: its half width is 0.16 at v = 0.08 and nears 0.28 at v =
            // 0.2.
            const bool cap = v >= 0.08f && v < 0.2f && std::fabs(u) < 0.28f - (0.2f - v);
            const bool ring = v >= 0.02f && v < 0.08f && std::fabs(std::hypot(u, v - 0.05f) - 0.05f) < 0.015f;
            const bool base = v >= 0.84f && v < 0.92f && std::fabs(u) < 0.3f;
            const bool glassArea = v >= 0.2f && v < 0.84f && std::fabs(u) < 0.24f;
            const bool bar = glassArea && (std::fabs(std::fabs(u) - 0.23f) < 0.02f || std::fabs(u) < 0.012f);
            if (cap || ring || base || bar) {
                Over(pixels, x, y, iron, 1.0f);
                // Iron is opaque and ends the pixel here; otherwise the glass and flame would be
                // painted over the bars.
                continue;
            }
            if (!glassArea) continue;
            // With alpha 0.55 the glass lets the halo below shine through.
            Over(pixels, x, y, glass, 1.0f);
            const float flameHeight = 0.4f * flicker;
            // At flicker 1 the flame reaches from v = 0.72 up to 0.32, at 0.7 up to 0.44; the wick
            // end stays fixed.
            const float fv = (0.72f - v) / flameHeight;  // 0 at the wick, 1 at the tip
            if (fv > 0.0f && fv < 1.0f) {
                // The sine is zero at both ends and peaks where sqrt(fv) = 0.5, so the flame is
                // widest a quarter of the way up.
                const float halfWidth = 0.11f * std::sin(3.14159265f * std::sqrt(fv));
                const float edge = halfWidth - std::fabs(u);
                if (edge > 0.0f) {
                    // Multiplying the edge by the size turns it into pixels, which fades the
                    // outline over one pixel. The colour runs from pale yellow at the wick to
                    // orange at the tip.
                    Over(pixels, x, y, Colour{1.0f, 0.95f - 0.5f * fv, 0.55f - 0.5f * fv, 1.0f},
                         std::min(1.0f, edge * s));
                }
            }
        }
    }
}

void VideoDescription::PaintFrameNumber(const Element& number, uint32_t index, std::vector<Colour>& pixels) const {
    const int cell = static_cast<int>(number.size);
    for (int bit = 0; bit < 8; ++bit) {
        // Frame 5 (binary 101) gets white cells 0 and 2. Eight cells hold the low eight bits, so
        // frame 256 looks like frame 0.
        const float level = (index >> bit) & 1 ? 1.0f : 0.0f;
        const Colour colour{level, level, level, 1.0f};
        const int left = static_cast<int>(number.x) + bit * cell;
        for (int y = static_cast<int>(number.y); y < static_cast<int>(number.y) + cell; ++y) {
            for (int x = left; x < left + cell; ++x) Over(pixels, x, y, colour, 1.0f);
        }
    }
}

// Counterpart of PaintFrameNumber: x, y and cell must match the painted element, and the caller
// must make sure that the eight cells lie inside the plane, as nothing is checked here.
uint32_t VideoDescription::ReadFrameNumber(const uint8_t* luma, int32_t stride, uint32_t x, uint32_t y, uint32_t cell) {
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < 8; ++bit) {
        // Sampling the middle of a cell keeps away from edges blurred by compression. With x = 8
        // and cell = 16, bit 2 is read at 8 + 32 + 8 = 48.
        const uint32_t cx = x + bit * cell + cell / 2;
        const uint32_t cy = y + cell / 2;
        if (luma[static_cast<ptrdiff_t>(cy) * stride + cx] > 128) value |= 1u << bit;
    }
    return value;
}

void VideoDescription::Paint(uint32_t index, std::vector<Colour>& pixels) const {
    pixels.assign(static_cast<size_t>(width_) * height_, Colour{0, 0, 0, 0});
    // Five frames give 0, 0.25, 0.5, 0.75 and 1, so a disc reaches its target on the last frame; a
    // single frame stays at the start.
    const float progress = frames_ > 1 ? static_cast<float>(index) / static_cast<float>(frames_ - 1) : 0.0f;
    for (const Element& element : elements_) {
        if (element.kind == "fill") {
            for (uint32_t y = 0; y < height_; ++y) {
                for (uint32_t x = 0; x < width_; ++x)
                    Over(pixels, static_cast<int>(x), static_cast<int>(y), element.colour, 1.0f);
            }
        } else if (element.kind == "disc") {
            PaintDisc(element, progress, pixels);
        } else if (element.kind == "lantern") {
            PaintLantern(element, index, pixels);
        } else {
            // The constructor refuses unknown kinds, so what remains here is frame_number.
            PaintFrameNumber(element, index, pixels);
        }
    }
}

YCbCrFrame VideoDescription::Frame(uint32_t index) const {
    std::vector<Colour> pixels;
    Paint(index, pixels);
    YCbCrFrame frame(FrameWidth(), height_);
    // Chroma of each 2 x 2 block from its top-left pixel.
    for (uint32_t y = 0; y < height_; ++y) {
        for (uint32_t x = 0; x < width_; ++x) {
            const Colour& pixel = pixels[static_cast<size_t>(y) * width_ + x];
            // Unpainted pixels keep this black with neutral chroma.
            uint8_t luma = 16, cb = 128, cr = 128;
            if (output_ == kAlphaOutput) {
                luma = AlphaLuma(pixel.a);
            } else {
                // Straight colour: the player blends it by the alpha it takes elsewhere.
                if (pixel.a > 0.0f) ToYCbCr(pixel.r, pixel.g, pixel.b, luma, cb, cr);
            }
            frame.Y(x, y) = luma;
            if (x % 2 == 0 && y % 2 == 0) {
                frame.Cb(x, y) = cb;
                frame.Cr(x, y) = cr;
            }
            if (output_ == kPackedOutput) {
                // The width is a multiple of 16, so shifting by it keeps x even or odd and the
                // chroma blocks of the right half line up.
                frame.Y(x + width_, y) = AlphaLuma(pixel.a);
                if (x % 2 == 0 && y % 2 == 0) {
                    frame.Cb(x + width_, y) = 128;
                    frame.Cr(x + width_, y) = 128;
                }
            }
        }
    }
    return frame;
}

void VideoDescription::Encode(VideoWriter& writer) const {
    // Marking the final frame makes the writer end the stream, so a writer serves one call of
    // Encode.
    for (uint32_t index = 0; index < frames_; ++index) writer.AddFrame(Frame(index), index + 1 == frames_);
}

void VideoDescription::WriteFile(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    const pugi::xml_node video = document.child("video");
    if (!video) throw std::runtime_error(description.string() + ": no <video> element");
    // Both results are made before either file is written, so a failed encode leaves existing
    // files as they were.
    const Encoded encoded = EncodeElement(video);
    // The namespace is needed: inside the class, plain WriteFile means this member function.
    Authoring::WriteFile(output, encoded.video);
    std::filesystem::path seekFile = output;
    // The extension is replaced, not added: clip.ogv gets clip.vkf.
    seekFile.replace_extension(".vkf");
    Authoring::WriteFile(seekFile, encoded.seekTable);
}

VideoDescription::Encoded VideoDescription::EncodeElement(const pugi::xml_node& video) {
    const VideoDescription made(video);
    VideoWriter writer(made.FrameWidth(), made.FrameHeight(), made.framesPerSecond_, made.keyInterval_, made.quality_);
    made.Encode(writer);
    // The bytes and key frames are taken after Encode, once the last frame has flushed the final
    // pages.
    return Encoded{writer.GetBytes(), VideoWriter::SeekFileBytes(writer.GetKeyFrames())};
}

}  // namespace Authoring
