#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <pugixml.hpp>

#include "authoring/MovementFileWriter.h"

namespace Authoring {

// The movement file of a frame-animated sprite made from a description:
//   <movement frames="N" size="W H">
//     <key frame="F" position="X Y"/>   ...
//   </movement>
// N is the frame count of the sprite's material; every frame shows W × H texels of its picture.
// The keys, in rising frame order, start at frame 0 and end at frame N - 1; between them the
// position follows a smooth curve through the keys (a Catmull-Rom spline over the frames), so a
// path drawn with a few keys is gentle. The sprite plays its frames in a loop: frame N - 1 is
// followed by frame 0, so a path meant to look seamless starts and ends out of view.
class MovementDescription {
public:
    explicit MovementDescription(const pugi::xml_node& movement);

    const MovementFileWriter::Tracks& GetTracks() const { return tracks_; }

    // Writes the <movement> element of the description file as the movement file OUTPUT.
    static void WriteFile(const std::filesystem::path& description, const std::filesystem::path& output);

private:
    struct Key {
        uint32_t frame = 0;
        CorvaneEngine::Vector2 position;
    };

    void ReadKeys(const pugi::xml_node& movement, uint32_t frames);
    // The tangent of the curve at key k, in units per frame.
    CorvaneEngine::Vector2 Tangent(size_t k) const;
    CorvaneEngine::Vector2 PositionAt(uint32_t frame) const;

    std::vector<Key> keys_;
    MovementFileWriter::Tracks tracks_;
};

}  // namespace Authoring
