// Arbitrary bytes as a container file, opened as a save with sums, as one without, and
// as a data file of any version; whatever opens is read to its end. The bytes are then
// saved as the body of a container in chunks the input chooses, and must read back
// unchanged and pass their own checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/FileError.h"
#include "engine/core/FileFormat.h"
#include "fuzz/FuzzFile.h"

namespace {

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileFormat;

void ReadToEnd(FileBinary& file) {
    std::string rest(file.GetSize() - file.GetPosition(), '\0');
    file.Read(rest.data(), 1, static_cast<uint32_t>(rest.size()));
}

void OpenEveryWay(const std::u16string& path) {
    try {
        FileFormat save("QM5PF", 1, true);
        ReadToEnd(*save.Open(path, false));
    } catch (const CorvaneEngine::FileError&) {}
    try {
        FileFormat storage("STOR\0", 1, false);
        ReadToEnd(*storage.Open(path, false));
    } catch (const CorvaneEngine::FileError&) {}
    try {
        FileFormat data("GFTPF", 103, false);
        uint32_t version = 0;
        ReadToEnd(*data.OpenRead("container.bin", version));
    } catch (const CorvaneEngine::FileError&) {}
}

void SaveAndCheck(const std::u16string& path, const uint8_t* data, size_t size) {
    FileFormat format("QM5PF", 2, true);
    {
        auto file = format.Open(path, true);
        // Chunk sizes come from the bytes themselves: small ones, ones above 32 KB, and
        // writes that ask for their count.
        size_t at = 0;
        while (at < size) {
            const uint8_t pick = data[at];
            size_t chunk = pick % 4 == 0 ? 40000 : (pick % 97) + 1;
            if (chunk > size - at) chunk = size - at;
            uint32_t written = 0;
            file->Write(data + at, 1, static_cast<uint32_t>(chunk), pick % 3 == 0 ? &written : nullptr);
            at += chunk;
        }
        format.Close(*file);
    }
    auto file = format.Open(path, false);  // throws (and aborts the run) on a wrong checksum
    std::string body(file->GetSize() - file->GetPosition(), '\0');
    file->Read(body.data(), 1, static_cast<uint32_t>(body.size()));
    if (body != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    OpenEveryWay(folder.Write("container.bin", data, size));
    SaveAndCheck(folder.FreshPath("save.bin"), data, size);
    return 0;
}
