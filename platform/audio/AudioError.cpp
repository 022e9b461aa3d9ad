/*
 * Maps each AudioError value to a fixed English text that callers can put in their logs; the
 * strings are literals, so nobody frees them.
 */
#include "platform/audio/AudioError.h"

namespace Platform {

const char* AudioErrorText(AudioError error) {
    // There is no default case, so compilers that check enum switches can warn when a new error
    // has no text.
    switch (error) {
        case AudioError::None:
            return "no error";
        case AudioError::NoDevice:
            return "no audio device";
        case AudioError::BadHandle:
            return "invalid handle";
        case AudioError::BadValue:
            return "invalid value";
        case AudioError::NotPlaying:
            return "channel not playing";
        case AudioError::WrongOutput:
            return "device plays by itself";
        case AudioError::FileRead:
            return "file read failed";
        case AudioError::UnknownFormat:
            return "unknown file format";
        case AudioError::BadFormat:
            return "damaged sound data";
        case AudioError::UnsupportedFormat:
            return "unsupported sound layout";
        case AudioError::TooLarge:
            return "sound too large";
    }
    // Reached only by a value outside the enumerators.
    return "unknown error";
}

}  // namespace Platform
