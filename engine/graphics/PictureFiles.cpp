/*
 * Connects the picture codecs to the engine's file manager. Opening wraps a binary file in a
 * PictureSource, so the codecs' reads, seeks and size queries end up at that file. Writing needs
 * no source and puts a whole byte vector on disk in one call. Opening and writing reach the
 * manager through a helper that throws when there is none, while the existence test simply answers
 * false.
 */
#include "engine/graphics/PictureFiles.h"

#include <algorithm>
#include <limits>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

// A picture read through the engine's binary file: in place when the file holds all of
// its bytes in memory, piece by piece otherwise.
class FileBinaryPictureSource : public PictureSource {
public:
    FileBinaryPictureSource(std::unique_ptr<FileBinary> file, std::u16string name)
        : PictureSource(std::move(name)), file_(std::move(file)) {}

    size_t ReadSome(void* destination, size_t count) override {
        uint32_t read = 0;
        // The file takes a 32-bit count, so a larger request is cut to the maximum instead of
        // wrapping to a small number; the returned count shows the caller that it came up short.
        const auto asked = static_cast<uint32_t>(std::min<size_t>(count, std::numeric_limits<uint32_t>::max()));
        file_->Read(destination, 1, asked, &read);
        return read;
    }
    bool Seek(size_t position) override {
        // The position moves even when the answer is false: asking for 120 in a file of 100 bytes
        // goes to 100.
        const size_t target = std::min(position, Size());
        file_->Seek(0, static_cast<int32_t>(target));
        return target == position;
    }
    size_t Position() const override { return file_->GetPosition(); }
    size_t Size() const override { return file_->GetSize(); }
    const uint8_t* Data() const override { return file_->GetData(); }

private:
    std::unique_ptr<FileBinary> file_;
};

FileManager& Files(const std::u16string& name) {
    FileManager* files = FileManager::Instance();
    if (files == nullptr) throw FileError(u"Failed to open '" + name + u"' file");
    return *files;
}

}  // namespace

std::unique_ptr<PictureSource> OpenPicture(const std::string& fileName, uint32_t loadThreshold) {
    const std::u16string name = ToWideString(fileName);
    return std::make_unique<FileBinaryPictureSource>(Files(name).OpenRead(fileName, loadThreshold), name);
}

std::unique_ptr<PictureSource> OpenPictureOnDisk(const std::u16string& path, uint32_t loadThreshold) {
    return std::make_unique<FileBinaryPictureSource>(Files(path).Open(false, path, loadThreshold), path);
}

void WritePictureFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<FileBinary> file = Files(path).Open(true, path, 0);
    file->Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
}

bool PictureFileExists(const std::string& fileName) {
    const FileManager* files = FileManager::Instance();
    return files != nullptr && files->FileExists(fileName);
}

}  // namespace CorvaneEngine
