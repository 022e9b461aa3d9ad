// Arbitrary bytes as a texture pack: the layers that read are walked, and every frame's
// mask is hit-tested inside, on and beyond its edges.
#include <cstddef>
#include <cstdint>

#include "engine/core/Error.h"
#include "fuzz/FuzzFile.h"
#include "tools/TexturePackFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    folder.Write("pack.gtp", data, size);
    try {
        GameTools::TexturePackFile::Layers layers;
        GameTools::TexturePackFile::Read("pack.gtp", layers);
        for (const auto& [name, layer] : layers) {
            for (const auto& frame : layer.frames) {
                const int64_t w = frame.maskWidth, h = frame.maskHeight;
                frame.IsOpaqueAt(0, 0);
                frame.IsOpaqueAt(w / 2, h / 2);
                frame.IsOpaqueAt(w - 1, h - 1);
                frame.IsOpaqueAt(w + 7, -3);
            }
        }
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
