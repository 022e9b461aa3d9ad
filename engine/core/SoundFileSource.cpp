/*
 * Adapts an engine file to the audio layer in two forms, a byte source object and a set of
 * callbacks. Both read and seek through the same two helpers and rely on the file's own position,
 * so users of one file object move each other's place in it.
 */
#include "engine/core/SoundFileSource.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"

#include <limits>

namespace CorvaneEngine {
namespace {

size_t ReadFile(FileBinary& file, void* buffer, size_t count) {
    // The file takes 32-bit counts, so a larger request is cut to 4294967295 bytes and the caller
    // sees a short read.
    uint32_t wanted = count > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                   : static_cast<uint32_t>(count);
    uint32_t read = 0;
    try {
        file.Read(buffer, 1, wanted, &read);
    } catch (...) {  // also on the decoding thread, where nothing could take it
        return 0;
    }
    return read;
}

// Seeks from the start; beyond the end the position becomes the end and the result is false.
bool SeekFile(FileBinary& file, uint64_t offset) {
    try {
        // Compared in 64 bits before the cast: an offset of 4294967306 would otherwise narrow to
        // 10 and seek there. An offset equal to the size is allowed.
        if (offset > file.GetSize()) {
            file.Seek(File::kBegin, static_cast<int32_t>(file.GetSize()));
            return false;
        }
        return file.Seek(File::kBegin, static_cast<int32_t>(offset));
    } catch (...) {  // also on the decoding thread, where nothing could take it
        return false;
    }
}

FileBinary& FileOf(void* user) { return *static_cast<FileBinary*>(user); }

}  // namespace

std::unique_ptr<FileBinary> SoundFileSource::Open(std::string_view path) {
    if (FileManager* files = FileManager::Instance()) return files->OpenRead(path, kLoadThreshold);
    return std::make_unique<FileBinary>(path, kLoadThreshold);
}

size_t SoundFileSource::Read(void* buffer, size_t count) { return ReadFile(file_, buffer, count); }

bool SoundFileSource::Seek(uint64_t offset) {
    // Turned away before SeekFile, which would move the position to the end; here a request past
    // the end leaves it where it was.
    if (offset > file_.GetSize()) return false;
    return SeekFile(file_, offset);
}

uint64_t SoundFileSource::Tell() const { return file_.GetPosition(); }

uint64_t SoundFileSource::Length() const { return file_.GetSize(); }

Platform::AudioFileCallbacks SoundFileSource::StreamCallbacks() {
    Platform::AudioFileCallbacks callbacks;
    callbacks.close = [](void* user) { delete &FileOf(user); };
    callbacks.length = [](void* user) -> uint64_t { return FileOf(user).GetSize(); };
    callbacks.read = [](void* buffer, size_t count, void* user) { return ReadFile(FileOf(user), buffer, count); };
    callbacks.seek = [](uint64_t offset, void* user) { return SeekFile(FileOf(user), offset); };
    return callbacks;
}

}  // namespace CorvaneEngine
