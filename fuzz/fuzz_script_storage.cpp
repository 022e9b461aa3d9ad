// Arbitrary bytes as a script storage file: a damaged file is refused with a file error
// and leaves the storage as it was; one that loads saves, and its save loads back and
// saves to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "tools/ScriptStorage.h"

namespace {

std::string ReadBack(const FuzzFolder& folder, const std::string& name) {
    std::ifstream in(folder.Native() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const std::u16string input = folder.Write("input.storage", data, size);
    GameTools::ScriptStorage storage;
    storage.SetText("kept", "before");
    try {
        storage.Load(input);
    } catch (const CorvaneEngine::FileError&) {
        if (storage.GetEntries().size() != 1 || storage.Find("kept") == nullptr) std::abort();
        return 0;
    }
    const std::u16string first = folder.FreshPath("first.storage");
    storage.Save(first);
    GameTools::ScriptStorage reloaded;
    reloaded.Load(first);
    const std::u16string second = folder.FreshPath("second.storage");
    reloaded.Save(second);
    if (ReadBack(folder, "first.storage") != ReadBack(folder, "second.storage")) std::abort();
    return 0;
}
