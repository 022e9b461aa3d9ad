// Material files (".srf") over arbitrary bytes, read as the engine reads them by path,
// then every frame name of every stage.
#include "engine/graphics/ShaderDescriptor.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFile scratch("material.srf");
    FuzzFile* file = &scratch;
    file->Write(data, size);
    try {
        CorvaneEngine::ShaderDescriptor material(file->EnginePath());
        for (uint32_t stage = 0; stage < material.stages.size(); ++stage) {
            for (uint32_t frame = 0; frame < 3; ++frame) material.GetFrameFileName(stage, frame * 1000);
        }
    } catch (const CorvaneEngine::Error&) {
    }
    return 0;
}
