// The DDS reader over arbitrary bytes: the header, then every level it announces (up to
// a few), once as the device would take them and once decoded without a render system.
#include "engine/graphics/FileDDS.h"
#include "engine/graphics/TextureEnvironment.h"
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    auto& environment = CorvaneEngine::StandInTextureEnvironment();
    for (bool device : {true, false}) {
        environment.hasRenderSystem = device;
        environment.textureFormats = 0x1fu << 7;
        try {
            CorvaneEngine::FileDDS dds(std::make_unique<CorvaneEngine::MemoryPictureSource>(data, size, u"fuzz.dds"));
            for (uint32_t level = 0; level < dds.GetMipCount() && level < 4; ++level) {
                CorvaneEngine::Image picture;
                dds.ReadLevels(picture, level);
            }
        } catch (const CorvaneEngine::Error&) {}
    }
    return 0;
}
