// Writes a textured quad model and its material beside it:
//   corvane-quad OUTPUT WIDTH HEIGHT TEXTURE [--list] [--blend] [--uv U V] [--frames N]
//                [--offset X Y] [--move DX DY]
// OUTPUT is the model file; the material is OUTPUT with the extension "srf". The quad is
// centred on the origin, facing +z; TEXTURE is stored as given (a name without a folder
// is found beside the material). --list stores six list indices instead of a strip of
// four, --blend turns on alpha blending (source alpha, one minus source alpha), --uv makes
// the texture coordinates run to (U, V) instead of (1, 1): a picture whose sides are not
// powers of two fills only that part of its texture (the bottom-left corner). --frames makes
// a morph quad of N equal frames (played at 40 frames per second), for models whose frame
// ranges drive animations. --offset moves the quad's centre to (X, Y); --move makes frame f
// of a morph quad lie f × (DX, DY) further (a model whose frames carry a position).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: corvane-quad OUTPUT WIDTH HEIGHT TEXTURE [--list] [--blend] [--uv U V] [--frames N] [--offset "
                 "X Y] [--move DX DY]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    bool list = false;
    bool blend = false;
    float maxU = 1.0f;
    float maxV = 1.0f;
    long frames = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float moveX = 0.0f;
    float moveY = 0.0f;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--list") {
            list = true;
        } else if (option == "--blend") {
            blend = true;
        } else if (option == "--uv" && i + 2 < argc) {
            maxU = std::strtof(argv[++i], nullptr);
            maxV = std::strtof(argv[++i], nullptr);
            if (!(maxU > 0.0f) || !(maxV > 0.0f)) return Usage();
        } else if (option == "--offset" && i + 2 < argc) {
            offsetX = std::strtof(argv[++i], nullptr);
            offsetY = std::strtof(argv[++i], nullptr);
        } else if (option == "--move" && i + 2 < argc) {
            moveX = std::strtof(argv[++i], nullptr);
            moveY = std::strtof(argv[++i], nullptr);
        } else if (option == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames < 2 || frames > 1000) return Usage();
        } else {
            return Usage();
        }
    }
    const float width = std::strtof(argv[2], nullptr);
    const float height = std::strtof(argv[3], nullptr);
    if (!(width > 0.0f) || !(height > 0.0f)) return Usage();
    try {
        const std::filesystem::path model = argv[1];
        constexpr float kFramesPerSecond = 40.0f;
        CorvaneEngine::ModelFileData quad =
            frames > 0 ? Authoring::ModelWriter::MorphQuad(
                             offsetX - width / 2, offsetY - height / 2, offsetX + width / 2, offsetY + height / 2,
                             static_cast<uint32_t>(frames), moveX, moveY, kFramesPerSecond)
                       : Authoring::ModelWriter::Quad(offsetX - width / 2, offsetY - height / 2, offsetX + width / 2,
                                                      offsetY + height / 2, 0.0f, list);
        // Each static vertex record starts with its u and v.
        constexpr size_t kRecordFloats = 8;
        for (size_t i = 0; i + kRecordFloats <= quad.vertices.size(); i += kRecordFloats) {
            quad.vertices[i] *= maxU;
            quad.vertices[i + 1] *= maxV;
        }
        Authoring::ModelWriter::WriteTo(model, quad);
        CorvaneEngine::ShaderDescriptor material;
        material.alphaBlend = blend;
        material.sourceBlend = blend ? 4 : 0;
        material.destinationBlend = blend ? 5 : 0;
        material.AddTextureStage(argv[4], false, true);
        Authoring::MaterialWriter::WriteTo(std::filesystem::path(model).replace_extension(".srf"), material);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-quad: %s\n", error.what());
        return 1;
    }
    return 0;
}
