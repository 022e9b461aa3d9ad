#include "platform/audio/CallbackByteSource.h"

namespace Platform {

CallbackByteSource::CallbackByteSource(const AudioFileCallbacks& callbacks, void* user)
    : callbacks_(callbacks), user_(user) {
    length_ = callbacks_.length(user_);
}

size_t CallbackByteSource::Read(void* buffer, size_t count) {
    if (closed_ || !positionKnown_ || count == 0) return 0;
    size_t n = callbacks_.read(buffer, count, user_);
    if (n > count) n = count;  // never trust more than was asked for
    position_ += n;
    return n;
}

bool CallbackByteSource::Seek(uint64_t offset) {
    if (closed_ || offset > length_) return false;
    if (!callbacks_.seek(offset, user_)) {
        // Where the file now stands is anyone's guess: refuse reads until a seek succeeds.
        positionKnown_ = false;
        return false;
    }
    position_ = offset;
    positionKnown_ = true;
    return true;
}

void CallbackByteSource::Close() {
    if (closed_) return;
    closed_ = true;
    callbacks_.close(user_);
}

}  // namespace Platform
