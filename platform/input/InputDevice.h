#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace Platform {

// Answers of the device operations.
enum class InputResult : uint8_t {
    Ok,
    NotAcquired,     // the reader released the device, or never acquired it
    InputLost,       // the window lost the foreground; acquire again once it is back
    BufferOverflow,  // more events came than the queue holds; the queue was emptied
    NotBuffered,     // events were asked for, but no buffer size was set
    Refused,         // acquiring needs the window to be in the foreground
};

// One buffered event: the key's scan code or the button's number, and its new state.
struct InputEvent {
    uint32_t code;
    bool down;
};

// A keyboard or a mouse of the window, read in one of two ways: the events that arrived
// since the last read, in order (buffered), or the state of every key at the moment
// (immediate). The device is a foreground device: it can be acquired only while the
// window has the focus, and losing the focus unacquires it and forgets every held key.
// Events are queued only while the device is acquired and buffered.
class InputDevice {
public:
    // Events the queue holds between two reads; beyond that it overflows.
    static constexpr std::size_t kQueueCapacity = 256;

    // codeCount: keys (or buttons) of the device; the state has one byte for each.
    explicit InputDevice(std::size_t codeCount);

    std::size_t CodeCount() const { return state_.size(); }

    // Turns on buffered reading with at most `events` events handed out per read
    // (1 to kQueueCapacity); false, and nothing changes, for any other count.
    bool SetBufferSize(std::size_t events);
    std::size_t BufferSize() const { return bufferSize_; }

    InputResult Acquire();
    // Releases the device; its queue is emptied and reads answer NotAcquired.
    void Unacquire();
    bool IsAcquired() const { return acquired_; }

    // Takes the oldest events, as many as fit in `out` and the buffer size allow; the
    // rest stay queued in order. On anything but Ok, `count` is 0.
    InputResult ReadEvents(std::span<InputEvent> out, std::size_t& count);
    // Fills `state` (one byte per code, 0x80 when down, 0 when up; codes beyond its size
    // are left out). On anything but Ok, `state` is left as it was.
    InputResult ReadState(std::span<uint8_t> state) const;

    // Feeding side, called by the window's message pump (and by tests through it).
    void Post(uint32_t code, bool down);
    void SetForeground(bool foreground);
    bool IsDown(uint32_t code) const { return code < state_.size() && state_[code] != 0; }

private:
    InputResult ReadFailure() const;

    std::vector<uint8_t> state_;
    std::deque<InputEvent> queue_;
    std::size_t bufferSize_ = 0;
    bool overflowed_ = false;
    bool acquired_ = false;
    bool lost_ = false;
    bool foreground_ = true;
};

}  // namespace Platform
