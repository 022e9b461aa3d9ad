#pragma once

// A scratch file for fuzz targets whose readers open files by path: each input is
// written to it before the reader runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzFile {
public:
    explicit FuzzFile(const std::string& name) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        native_ = folder_ + "/" + name;
        enginePath_ = native_;
        for (char& c : enginePath_) {
            if (c == '/') c = '\\';
        }
    }
    ~FuzzFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    void Write(const uint8_t* data, size_t size) {
        std::ofstream out(native_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    // The file's path as the engine writes it ('\' for '/').
    const std::string& EnginePath() const { return enginePath_; }

private:
    std::string folder_;
    std::string native_;
    std::string enginePath_;
};
