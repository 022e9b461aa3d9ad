/*
 * Reads a movement element and works out one position and one size for each frame. The constructor
 * checks the frame count and size, then ReadKeys collects the keys, and only then can PositionAt
 * sample the curve, because it depends on the key order checked there. Failed checks go to
 * DescriptionValues::Fail, and the code after them relies on it not returning.
 */
#include "authoring/MovementDescription.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "authoring/DescriptionValues.h"

namespace Authoring {
namespace {

using CorvaneEngine::Vector2;

// A material stage holds at most this many frames.
constexpr uint32_t kMostFrames = 65535;

// An attribute of two finite numbers separated by blanks.
Vector2 Pair(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute.empty()) DescriptionValues::Fail(node, std::string("attribute ") + name + " is missing");
    std::istringstream text(attribute.value());
    std::vector<float> numbers;
    bool numeric = true;
    std::string word;
    while (text >> word) {
        char* end = nullptr;
        numbers.push_back(std::strtof(word.c_str(), &end));
        // The number must use up the whole word, so "12px" and "abc" are refused, and so are
        // "inf", "nan" and values too large for a float.
        numeric = numeric && *end == '\0' && std::isfinite(numbers.back());
    }
    if (!numeric || numbers.size() != 2) {
        DescriptionValues::Fail(node, std::string("attribute ") + name + " needs two numbers");
    }
    return Vector2{numbers[0], numbers[1]};
}

Vector2 Scaled(const Vector2& v, float factor) { return Vector2{v.x * factor, v.y * factor}; }
Vector2 Sum(const Vector2& a, const Vector2& b) { return Vector2{a.x + b.x, a.y + b.y}; }
Vector2 Difference(const Vector2& a, const Vector2& b) { return Vector2{a.x - b.x, a.y - b.y}; }

}  // namespace

MovementDescription::MovementDescription(const pugi::xml_node& movement) {
    const uint32_t frames = DescriptionValues::Count(movement, "frames", 0);
    if (frames == 0 || frames > kMostFrames) DescriptionValues::Fail(movement, "frames must be from 1 to 65535");
    const Vector2 size = Pair(movement, "size");
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) DescriptionValues::Fail(movement, "size must be above 0");
    ReadKeys(movement, frames);
    tracks_.positions.reserve(frames);
    for (uint32_t frame = 0; frame < frames; ++frame) tracks_.positions.push_back(PositionAt(frame));
    // Every frame has the same size, but the track still needs as many entries as there are
    // positions.
    tracks_.sizes.assign(frames, size);
}

void MovementDescription::ReadKeys(const pugi::xml_node& movement, uint32_t frames) {
    for (const pugi::xml_node& child : movement.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string(child.name()) != "key") DescriptionValues::Fail(child, "unknown element");
        if (child.attribute("frame").empty()) DescriptionValues::Fail(child, "attribute frame is missing");
        const uint32_t frame = DescriptionValues::Count(child, "frame", 0);
        // Strictly rising frames keep every gap at 1 or more, so Tangent and PositionAt never
        // divide by zero.
        if (!keys_.empty() && frame <= keys_.back().frame)
            DescriptionValues::Fail(child, "frames must rise key by key");
        keys_.push_back(Key{frame, Pair(child, "position")});
    }
    // With one frame, a single key at frame 0 meets both conditions.
    if (keys_.empty() || keys_.front().frame != 0 || keys_.back().frame != frames - 1) {
        DescriptionValues::Fail(movement, "the keys must start at frame 0 and end at the last frame");
    }
}

// The slope between the two neighbouring keys; an end key uses itself in place of the missing
// neighbour. Keys at frames 0, 10 and 30 with x 0, 20 and 30 have x slopes of 2, 1 and 0.5. A lone
// key has slope zero.
Vector2 MovementDescription::Tangent(size_t k) const {
    const size_t before = k > 0 ? k - 1 : k;
    const size_t after = k + 1 < keys_.size() ? k + 1 : k;
    if (before == after) return Vector2{};
    const float frames = static_cast<float>(keys_[after].frame - keys_[before].frame);
    return Scaled(Difference(keys_[after].position, keys_[before].position), 1.0f / frames);
}

// Cubic Hermite interpolation on the segment of keys that holds the frame.
Vector2 MovementDescription::PositionAt(uint32_t frame) const {
    size_t k = 0;
    while (k + 1 < keys_.size() && keys_[k + 1].frame <= frame) ++k;
    // Only the last frame gets here, so it takes the last key's position exactly.
    if (k + 1 == keys_.size()) return keys_[k].position;
    const float length = static_cast<float>(keys_[k + 1].frame - keys_[k].frame);
    const float s = static_cast<float>(frame - keys_[k].frame) / length;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const Vector2 start = Scaled(keys_[k].position, 2 * s3 - 3 * s2 + 1);
    // The curve runs over s from 0 to 1 while tangents are per frame, hence the factor length. For
    // the keys in the example at Tangent, frame 5 has s = 0.5 and x = 0 + 2.5 + 10 - 1.25 = 11.25.
    const Vector2 startTangent = Scaled(Tangent(k), (s3 - 2 * s2 + s) * length);
    const Vector2 end = Scaled(keys_[k + 1].position, -2 * s3 + 3 * s2);
    const Vector2 endTangent = Scaled(Tangent(k + 1), (s3 - s2) * length);
    return Sum(Sum(start, startTangent), Sum(end, endTangent));
}

void MovementDescription::WriteFile(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    const pugi::xml_node movement = document.child("movement");
    if (!movement) throw std::runtime_error(description.string() + ": no <movement> element");
    // The tracks are complete before WriteTo is called, so a description that throws leaves the
    // output alone.
    MovementFileWriter::WriteTo(output, MovementDescription(movement).GetTracks());
}

}  // namespace Authoring
