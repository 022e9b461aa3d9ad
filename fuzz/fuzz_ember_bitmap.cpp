// Arbitrary bytes as an embedded effect picture, decoded by the particle kit's picture
// loader in full-colour and alpha-only modes. Decoding must fail cleanly (false, no
// picture) and never read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CMemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::CMemoryFile memory(data, static_cast<int>(size));
    EmberParticles::CBitmapFile file(memory);
    CBitmapIO::CBitmapLoader loader;
    if (loader.Load(file, 255, false, 0)) {
        const int width = loader.GetWidth();
        const int height = loader.GetHeight();
        if (width <= 0 || height <= 0 || loader.GetPixels() == nullptr) std::abort();
        memory.Seek(0, 0);
        loader.Load(file, 255, true, static_cast<int>(size % 3));
    } else if (loader.GetPixels() != nullptr || loader.GetWidth() != 0 || loader.GetHeight() != 0) {
        std::abort();
    }
    return 0;
}
