#pragma once

#include <utility>

namespace Platform {

// What an audio call reports. The layer never logs: its callers decide what to say.
enum class AudioError {
    None,
    NoDevice,           // the output device could not be opened
    BadHandle,          // not a live stream, sample or channel
    BadValue,           // an argument out of range
    NotPlaying,         // pausing a channel that is not playing
    WrongOutput,        // mixing on demand asked of a device that plays by itself
    FileRead,           // the file callbacks failed or the file ended early
    UnknownFormat,      // neither a RIFF WAVE nor an Ogg file
    BadFormat,          // a WAV or Ogg Vorbis file that cannot be decoded
    UnsupportedFormat,  // a readable file in a layout the layer does not play
    TooLarge,           // decoded data beyond what a sample may hold
};

// A short English description, for the caller's log.
const char* AudioErrorText(AudioError error);

// A value or the error that prevented it.
template <typename T>
struct AudioResult {
    T value{};
    AudioError error = AudioError::None;

    AudioResult() = default;
    // NOLINTBEGIN(google-explicit-constructor): a function returns its value or its error as it is.
    AudioResult(T v) : value(std::move(v)) {}
    AudioResult(AudioError e) : error(e) {}
    // NOLINTEND(google-explicit-constructor)

    bool Ok() const { return error == AudioError::None; }
};

}  // namespace Platform
