// Material files (".srf") over arbitrary bytes, read as the engine reads them by path,
// then every frame name of every stage.
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    const std::string path = CorvaneEngine::ToNarrowString(folder.Write("material.srf", data, size));
    try {
        CorvaneEngine::ShaderDescriptor material(path);
        for (uint32_t stage = 0; stage < material.stages.size(); ++stage) {
            for (uint32_t frame = 0; frame < 3; ++frame) material.GetFrameFileName(stage, frame * 1000);
        }
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
