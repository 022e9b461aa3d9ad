/*
 * Holds one device's current key states and its queue of events. Post and SetForeground feed it,
 * ReadEvents and ReadState read it, and acquiring decides whether reads are answered. There is no
 * locking, so feeding and reading must not overlap.
 */
#include "platform/input/InputDevice.h"

#include <algorithm>

namespace Platform {

InputDevice::InputDevice(std::size_t codeCount) : state_(codeCount, 0) {}

bool InputDevice::SetBufferSize(std::size_t events) {
    if (events == 0 || events > kQueueCapacity) {
        return false;
    }
    bufferSize_ = events;
    return true;
}

InputResult InputDevice::Acquire() {
    if (!foreground_) {
        return InputResult::Refused;
    }
    acquired_ = true;
    lost_ = false;
    return InputResult::Ok;
}

void InputDevice::Unacquire() {
    acquired_ = false;
    lost_ = false;
    queue_.clear();
    overflowed_ = false;
}

InputResult InputDevice::ReadFailure() const { return lost_ ? InputResult::InputLost : InputResult::NotAcquired; }

InputResult InputDevice::ReadEvents(std::span<InputEvent> out, std::size_t& count) {
    count = 0;
    if (!acquired_) {
        return ReadFailure();
    }
    if (bufferSize_ == 0) {
        return InputResult::NotBuffered;
    }
    if (overflowed_) {
        // The queued events are older than the state the reader falls back to.
        queue_.clear();
        overflowed_ = false;
        return InputResult::BufferOverflow;
    }
    // With room for 32, a buffer size of 16 and 20 events queued, 16 are handed out and 4 stay.
    count = std::min({out.size(), bufferSize_, queue_.size()});
    std::copy_n(queue_.begin(), count, out.begin());
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return InputResult::Ok;
}

InputResult InputDevice::ReadState(std::span<uint8_t> state) const {
    if (!acquired_) {
        return ReadFailure();
    }
    std::size_t count = std::min(state.size(), state_.size());
    std::copy_n(state_.begin(), count, state.begin());
    return InputResult::Ok;
}

void InputDevice::Post(uint32_t code, bool down) {
    if (code >= state_.size()) {
        return;
    }
    // Recorded even while unacquired, so ReadState is right straight after Acquire.
    state_[code] = down ? 0x80 : 0;
    if (!acquired_ || bufferSize_ == 0 || overflowed_) {
        return;
    }
    if (queue_.size() >= kQueueCapacity) {
        // The 257th waiting event is dropped, as are later ones until ReadEvents reports the
        // overflow; the state still follows them.
        overflowed_ = true;
        return;
    }
    queue_.push_back({code, down});
}

void InputDevice::SetForeground(bool foreground) {
    // A repeated loss would copy acquired_, by then false, into lost_, and reads would answer
    // NotAcquired instead of InputLost.
    if (foreground_ == foreground) {
        return;
    }
    foreground_ = foreground;
    if (!foreground) {
        lost_ = acquired_;
        acquired_ = false;
        queue_.clear();
        overflowed_ = false;
        std::fill(state_.begin(), state_.end(), 0);
    }
}

}  // namespace Platform
