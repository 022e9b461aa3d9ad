#pragma once

#include "engine/core/FileBinary.h"
#include "engine/core/SoundFileReader.h"

#include <memory>

namespace CorvaneEngine {

// A PCM WAV file: 8- or 16-bit samples, one or two channels. The chunks are walked by
// their stored sizes (no pad byte after an odd-sized chunk), as the game's files need.
// A file it cannot take throws FileError "Failed to load '" + name + "' sound file - "
// with "no RIFF header", "no format chunk" or "no data chunk".
class SoundFileReaderWAV final : public SoundFileReader {
public:
    // Opens the file by its virtual path (a loose file, else the packs).
    explicit SoundFileReaderWAV(const std::string& fileName);
    // Reads a file already open; `fileName` names it in errors.
    SoundFileReaderWAV(std::string fileName, std::unique_ptr<FileBinary> file);

    void Rewind() override;
    void Read(void* destination, uint32_t count, uint32_t& bytesRead, bool& end) override;

    uint32_t GetDataStart() const { return dataStart_; }

private:
    void ReadLayout();
    [[noreturn]] void Fail(const char16_t* reason);

    std::unique_ptr<FileBinary> file_;
    uint32_t dataStart_ = 0;
};

}  // namespace CorvaneEngine
