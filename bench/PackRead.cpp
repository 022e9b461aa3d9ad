// Reading 2,000 data files through the file manager: every entry of one pack against
// the same files lying loose on disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"

namespace {

using namespace CorvaneEngine;

// Both benchmarks run the same loop and differ only in the install folder they name. The first one
// to ask for the data builds both trees on disk, and the second reuses them. Each run installs a
// file manager over its folder before timing starts, opens and reads the files in creation order,
// and resets the manager at the end.
constexpr int kFileCount = 2000;
constexpr int kFolderCount = 40;
constexpr size_t kFileSize = 6000;

// Two install folders with the same data\ files: one in data\pack0.pak, one loose.
struct Data {
    Data() {
        // mkdtemp replaces the X's in place, so it needs a writable string, and that string then
        // holds the new folder's path.
        std::string pattern = (std::filesystem::temp_directory_path() / "bench_pack-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        Authoring::PackWriter writer;
        for (int i = 0; i < kFileCount; ++i) {
            std::string folder = "scenes\\place" + std::to_string(i % kFolderCount);
            std::string name = "file" + std::to_string(i) + ".xml";
            // Sizes run from 5901 to 6000 bytes, so no file is empty or larger than kFileSize.
            // File 141 lies in place21 and holds 5959 times 'l'.
            std::string bytes(kFileSize - static_cast<size_t>(i % 100), static_cast<char>('a' + i % 26));
            paths.push_back("data\\" + folder + "\\" + name);
            writer.AddFile(folder + "\\" + name, bytes);
            std::filesystem::path loose = root / "loose/data" / ToNativePath(folder) / name;
            std::filesystem::create_directories(loose.parent_path());
            std::ofstream(loose, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::create_directories(root / "packed/data");
        writer.WriteTo(root / "packed/data/pack0.pak");
        FileManager::SetExecutablePath(FromNativePath((root / "no-executable").string()));
    }
    ~Data() {
        // With an error code remove_all reports failure instead of throwing, which in a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    std::vector<std::string> paths;
};

Data& TheData() {
    // Built on first use and removed at program exit, however often the benchmark functions are
    // called.
    static Data data;
    return data;
}

void ReadEverything(benchmark::State& state, const char* install) {
    Data& data = TheData();
    FileManager::Instance(new FileManager(FromNativePath((data.root / install).string()),
                                          FromNativePath((data.root / "user").string()), true));
    FileManager& files = *FileManager::Instance();
    std::vector<unsigned char> buffer(kFileSize);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const std::string& path : data.paths) {
            std::unique_ptr<FileBinary> file = files.OpenRead(path, 2 * 1024 * 1024);
            uint32_t size = file->GetSize();
            file->Read(buffer.data(), 1, size);
            // Safe to index because size is at least 5901.
            sum += buffer[size - 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
    FileManager::Reset();
}

void BM_ReadEveryEntryOfAPack(benchmark::State& state) { ReadEverything(state, "packed"); }
void BM_ReadTheSameFilesLoose(benchmark::State& state) { ReadEverything(state, "loose"); }

BENCHMARK(BM_ReadEveryEntryOfAPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTheSameFilesLoose)->Unit(benchmark::kMillisecond);

}  // namespace
