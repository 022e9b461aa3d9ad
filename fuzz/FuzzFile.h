#pragma once

// Shared body of the file-reader fuzz targets: each input becomes a real file in a
// private install folder, which a file manager (without packs) serves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"

class FuzzFolder {
public:
    FuzzFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        base_ = pattern;
        using CorvaneEngine::FileManager;
        FileManager::Instance(new FileManager(CorvaneEngine::FromNativePath(base_),
                                              CorvaneEngine::FromNativePath(base_ + "/user"), false));
    }
    ~FuzzFolder() {
        CorvaneEngine::FileManager::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    // The engine path of `name` in the install folder, with no file there. Files are
    // removed rather than truncated: the file system writes a truncated file through to
    // the disk when it is closed, which would slow every run down.
    std::u16string FreshPath(const std::string& name) const {
        const std::string path = base_ + "/" + name;
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return CorvaneEngine::FromNativePath(path);
    }

    // Writes the bytes as `name` in the install folder and gives the file's engine path.
    std::u16string Write(const std::string& name, const uint8_t* data, size_t size) const {
        const std::u16string path = FreshPath(name);
        std::ofstream out(base_ + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

    // The folder's native path.
    const std::string& Native() const { return base_; }

private:
    std::string base_;
};
