// Model files over arbitrary bytes, through the reader's checks.
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ModelFileReader.h"
#include "fuzz/FuzzFile.h"
#include "fuzz/FuzzPicture.h"

// Each input goes through a real file, model.mdl in a folder kept for the whole process, into a
// fresh ModelFileData.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnsureFuzzLog();
    static FuzzFolder folder;
    const std::u16string path = folder.Write("model.mdl", data, size);
    // An Error counts as refused input and ends the run normally; any other exception escapes and
    // stops the fuzzer.
    try {
        CorvaneEngine::FileBinary binary(std::u16string_view(path), false, 1 << 20);
        CorvaneEngine::ModelFileData model;
        CorvaneEngine::ModelFileReader(binary, CorvaneEngine::ToNarrowString(path)).Read(model, 0);
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
