/*
 * Checks a WAV file's layout once at construction, then hands out its data chunk in pieces.
 * ReadLayout supplies the data's start and size, Rewind seeks there and restores the remaining
 * count, and Read uses up both the file position and that count, which have to move together.
 */
#include "engine/core/SoundFileReaderWAV.h"

#include "engine/core/FileError.h"
#include "engine/core/SoundFileSource.h"
#include "engine/core/StringUtils.h"
#include "platform/audio/WavLayout.h"

#include <algorithm>

namespace CorvaneEngine {
namespace {

// What this reader plays. Channels and rate are never 0: the data's duration divides by them.
bool IsPlayableFormat(const Platform::WavLayout& layout) {
    // Tag 1 is plain PCM. A format turned away here is reported as a missing format chunk.
    return layout.formatTag == 1 && layout.channels >= 1 && layout.channels <= 2 &&
           (layout.bitsPerSample == 8 || layout.bitsPerSample == 16) && layout.sampleRate != 0;
}

}  // namespace

SoundFileReaderWAV::SoundFileReaderWAV(const std::string& fileName)
    : SoundFileReaderWAV(fileName, SoundFileSource::Open(fileName)) {}

SoundFileReaderWAV::SoundFileReaderWAV(std::string fileName, std::unique_ptr<FileBinary> file)
    : SoundFileReader(std::move(fileName)), file_(std::move(file)) {
    // Reset uses the dataStart_ and dataSize_ that ReadLayout sets, so it comes second.
    ReadLayout();
    Reset();
}

void SoundFileReaderWAV::ReadLayout() {
    SoundFileSource source(*file_);
    Platform::WavLayout layout;
    const Platform::WavLayoutError error = ReadWavLayout(source, Platform::WavChunkPadding::Exact, layout);
    if (error == Platform::WavLayoutError::NoRiffHeader) Fail(u"no RIFF header");
    // The format chunk is looked for first: a file without data whose format cannot be
    // played has no format chunk.
    if (error == Platform::WavLayoutError::NoFormatChunk || !IsPlayableFormat(layout)) Fail(u"no format chunk");
    if (error == Platform::WavLayoutError::NoDataChunk) Fail(u"no data chunk");
    channels_ = layout.channels;
    bitsPerSample_ = layout.bitsPerSample;
    sampleRate_ = layout.sampleRate;
    dataSize_ = layout.dataSize;
    dataStart_ = static_cast<uint32_t>(layout.dataStart);
}

void SoundFileReaderWAV::Fail(const char16_t* reason) {
    file_.reset();
    throw FileError(u"Failed to load '" + ToWideString(fileName_) + u"' sound file - " + reason);
}

void SoundFileReaderWAV::Rewind() {
    bytesRemaining_ = dataSize_;
    file_->Seek(File::kBegin, static_cast<int32_t>(dataStart_));
}

void SoundFileReaderWAV::Read(void* destination, uint32_t count, uint32_t& bytesRead, bool& end) {
    if (count == 0) {
        bytesRead = 0;
        end = true;
        return;
    }
    // With 100 bytes left, two reads of 60 give 60, then 40 with the end; a further one gives 0
    // and the end.
    count = std::min(count, bytesRemaining_);
    bytesRemaining_ -= count;
    bytesRead = static_cast<uint32_t>(SoundFileSource(*file_).Read(destination, count));
    // A short read, which is also how a file error shows up here, counts as the end; a caller
    // waiting for the missing bytes would otherwise read on in vain.
    if (bytesRead < count) bytesRemaining_ = 0;
    end = bytesRemaining_ == 0;
}

}  // namespace CorvaneEngine
