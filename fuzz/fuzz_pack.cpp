// Mounts arbitrary bytes as a pack, both as data\pack0.pak and as the pack appended to
// the executable, and reads every entry it lists through the file manager.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"

namespace {

using namespace CorvaneEngine;

struct Workspace {
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_pack-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        base = pattern;
        std::filesystem::create_directories(base + "/data");
        std::filesystem::create_directories(base + "/user");
        pack = base + "/data/pack0.pak";
        FileManager::SetExecutablePath(FromNativePath(pack));
        MessageManager::Instance(new MessageManager(u"fuzz", u"", false, false, u""));
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }

    std::string base;
    std::string pack;
};

void ReadEveryEntry(FileManager& files) {
    for (size_t i = 0; i < files.GetPackCount(); ++i) {
        const PackFile& pack = files.GetPack(i);
        std::vector<std::string> entries;
        pack.ListFiles(*pack.FindDirectory(""), files.GetPackPrefix(i), "", true, entries);
        for (const std::string& entry : entries) {
            try {
                std::unique_ptr<FileBinary> file = files.OpenRead(entry, 0);
                std::vector<unsigned char> bytes(file->GetSize());
                uint32_t read = 0;
                file->Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()), &read);
                if (read != bytes.size()) std::abort();
                const unsigned char* data = file->GetData();
                if (!bytes.empty() && (data == nullptr || data[bytes.size() - 1] != bytes.back())) std::abort();
            } catch (const Error&) {
                // A malformed name may not reach its own entry (a separator inside it, a doubled
                // name); failing to open is fine, crashing is not.
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Workspace workspace;
    {
        std::ofstream out(workspace.pack, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    FileManager files(FromNativePath(workspace.base), FromNativePath(workspace.base + "/user"), true);
    ReadEveryEntry(files);
    files.FileExists("data\\a");
    std::vector<std::string> fonts;
    files.ListFonts(fonts);
    MessageManager::Instance()->ClearMessageList();
    return 0;
}
