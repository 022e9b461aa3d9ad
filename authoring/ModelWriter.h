#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/graphics/ModelFileData.h"

namespace Authoring {

// Writes model files (magic "CVMLF", versions 201 to 203) as the engine's model reader
// reads them, and makes the quads that most drawables are.
class ModelWriter {
public:
    // The file's bytes. The sections follow the data's flags and version: indices are 32-bit
    // from 65,536 of them on, bones have a pivot from version 202 on. Nothing is checked, so
    // tests can write broken files too.
    static std::string Build(const CorvaneEngine::ModelFileData& model);
    static void WriteTo(const std::filesystem::path& file, const CorvaneEngine::ModelFileData& model);

    // A static quad facing +z from (x0, y0) to (x1, y1) at depth z, with texture
    // coordinates from (0, 0) at the bottom left to (1, 1) at the top right; as a strip of
    // four indices or a list of six.
    static CorvaneEngine::ModelFileData Quad(float x0, float y0, float x1, float y1, float z, bool list);
    // A quad whose frames move its corners: frame f is the quad offset by f × (dx, dy).
    static CorvaneEngine::ModelFileData MorphQuad(float x0, float y0, float x1, float y1, uint32_t frameCount, float dx,
                                                  float dy, float speed);
};

}  // namespace Authoring
