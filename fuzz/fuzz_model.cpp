// Model files over arbitrary bytes, through the reader's checks.
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ModelFileReader.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFile scratch("model.mdl");
    FuzzFile* file = &scratch;
    file->Write(data, size);
    try {
        CorvaneEngine::FileBinary binary(std::u16string_view(CorvaneEngine::ToWideString(file->EnginePath())), false,
                                         1 << 20);
        CorvaneEngine::ModelFileData model;
        CorvaneEngine::ModelFileReader(binary, file->EnginePath()).Read(model, 0);
    } catch (const CorvaneEngine::Error&) {
    }
    return 0;
}
