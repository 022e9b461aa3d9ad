/*
 * Checks the two ways of reading an input device, a queue of events and a table of what is held
 * down, and how losing or giving up the device affects each. Most tests feed an InputDevice by
 * Post and read it back at once on the same thread; the hub tests start from SDL events and check
 * the translation to device codes. An event is queued only while the device is acquired, whereas
 * the table can be updated without that.
 */
#include "platform/input/InputDevice.h"
#include "platform/input/InputHub.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Platform::InputDevice;
using Platform::InputEvent;
using Platform::InputResult;

// count starts at 99 so that a ReadEvents which forgets to set it shows up as a wrong number of
// events. max is the room offered, not the number expected.
std::vector<InputEvent> Read(InputDevice& device, std::size_t max, InputResult expected = InputResult::Ok) {
    std::vector<InputEvent> events(max);
    std::size_t count = 99;
    EXPECT_EQ(device.ReadEvents(events, count), expected);
    events.resize(count);
    return events;
}

class BufferedKeyboard : public testing::Test {
protected:
    // EXPECT rather than ASSERT, as GoogleTest's fatal checks can't be used in a constructor.
    BufferedKeyboard() {
        EXPECT_TRUE(device.SetBufferSize(8));
        EXPECT_EQ(device.Acquire(), InputResult::Ok);
    }
    InputDevice device{256};
};

TEST_F(BufferedKeyboard, EventsBeyondOneReadWaitInOrder) {
    for (uint32_t code = 1; code <= 11; ++code) {
        device.Post(code, true);
    }
    auto first = Read(device, 8);
    ASSERT_EQ(first.size(), 8u);
    auto second = Read(device, 8);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(first[i].code, i + 1);
    }
    EXPECT_EQ(second[0].code, 9u);
    EXPECT_EQ(second[2].code, 11u);
    EXPECT_TRUE(Read(device, 8).empty());
}

TEST_F(BufferedKeyboard, ReadsNeverHandOutMoreThanTheBufferSize) {
    for (uint32_t code = 1; code <= 20; ++code) {
        device.Post(code, true);
    }
    // 20 events wait and there is room for 16, but the buffer size of 8 caps the read. Exceeding
    // that size is no overflow; only a full queue is.
    EXPECT_EQ(Read(device, 16).size(), 8u);
    // A refused size leaves the old one in force.
    EXPECT_FALSE(device.SetBufferSize(0));
    EXPECT_FALSE(device.SetBufferSize(InputDevice::kQueueCapacity + 1));
    EXPECT_EQ(device.BufferSize(), 8u);
}

TEST_F(BufferedKeyboard, OverflowEmptiesTheQueueAndTheStateStaysTrue) {
    // The <= posts one event more than the queue can hold.
    for (std::size_t i = 0; i <= InputDevice::kQueueCapacity; ++i) {
        device.Post(30, i % 2 == 0);
    }
    // Posted after the overflow but before it is reported: the event is lost, yet the table still
    // takes it.
    device.Post(31, true);
    Read(device, 8, InputResult::BufferOverflow);
    std::array<uint8_t, 256> state{};
    ASSERT_EQ(device.ReadState(state), InputResult::Ok);
    EXPECT_EQ(state[30], 0x80);  // the last of the 257 events was a down
    EXPECT_EQ(state[31], 0x80);
    // The overflow is reported once. After that the queue is empty and takes events again.
    EXPECT_TRUE(Read(device, 8).empty());
    device.Post(32, true);
    EXPECT_EQ(Read(device, 8).size(), 1u);
}

TEST_F(BufferedKeyboard, LosingTheForegroundDropsEverythingUntilAcquiredAgain) {
    device.Post(30, true);
    device.SetForeground(false);
    EXPECT_FALSE(device.IsDown(30));
    Read(device, 8, InputResult::InputLost);
    std::array<uint8_t, 256> state{};
    EXPECT_EQ(device.ReadState(state), InputResult::InputLost);
    // A device can't be acquired while in the background.
    EXPECT_EQ(device.Acquire(), InputResult::Refused);

    device.SetForeground(true);
    // Coming back to the foreground isn't enough: reads go on failing until Acquire succeeds.
    Read(device, 8, InputResult::InputLost);
    EXPECT_EQ(device.Acquire(), InputResult::Ok);
    EXPECT_TRUE(Read(device, 8).empty());
    ASSERT_EQ(device.ReadState(state), InputResult::Ok);
    // The key was down when the focus went, but its release might never be seen, so it counts as
    // up.
    EXPECT_EQ(state[30], 0);
}

TEST_F(BufferedKeyboard, AnUnacquiredDeviceKeepsTheStateButQueuesNothing) {
    device.Unacquire();
    device.Post(30, true);
    Read(device, 8, InputResult::NotAcquired);
    EXPECT_EQ(device.Acquire(), InputResult::Ok);
    EXPECT_TRUE(Read(device, 8).empty());
    std::array<uint8_t, 256> state{};
    ASSERT_EQ(device.ReadState(state), InputResult::Ok);
    // Unlike a lost foreground, giving the device up keeps the table current, so a key pressed
    // meanwhile shows as down.
    EXPECT_EQ(state[30], 0x80);
}

TEST(InputDevice, WithoutABufferOnlyTheStateCanBeRead) {
    InputDevice mouse(8);
    ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    mouse.Post(1, true);
    mouse.Post(99, true);  // no such button
    // Acquired, but no buffer size was ever set, so there are no events to read.
    Read(mouse, 8, InputResult::NotBuffered);
    std::array<uint8_t, 8> state{};
    ASSERT_EQ(mouse.ReadState(state), InputResult::Ok);
    EXPECT_EQ(state, (std::array<uint8_t, 8>{0, 0x80, 0, 0, 0, 0, 0, 0}));
}

TEST(InputHub, SdlEventsReachTheirDevices) {
    Platform::InputHub hub;
    ASSERT_TRUE(hub.Keyboard().SetBufferSize(8));
    ASSERT_TRUE(hub.Mouse().SetBufferSize(16));
    ASSERT_EQ(hub.Keyboard().Acquire(), InputResult::Ok);
    ASSERT_EQ(hub.Mouse().Acquire(), InputResult::Ok);

    // Zeroed so that repeat starts at 0 and the first press counts as a real one.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    hub.HandleEvent(key);
    key.key.repeat = 1;
    hub.HandleEvent(key);  // repeats are not key changes
    key.key.repeat = 0;
    key.key.keysym.scancode = SDL_SCANCODE_MUTE;  // no code
    hub.HandleEvent(key);

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    hub.HandleEvent(button);

    auto keys = Read(hub.Keyboard(), 8);
    ASSERT_EQ(keys.size(), 1u);
    // Escape is 41 among SDL's scancodes but 1 as a device code, so this shows the translation
    // took place.
    EXPECT_EQ(keys[0].code, 1u);
    EXPECT_TRUE(keys[0].down);
    auto buttons = Read(hub.Mouse(), 8);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].code, 1u);
}

// SDL numbers left, middle and right 1, 2 and 3, so right and middle trade places here, while the
// rest just drop by one. Numbers outside 1 to 8 give -1.
TEST(InputHub, PrimaryButtonIsButtonZero) {
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(SDL_BUTTON_X1), 3);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(SDL_BUTTON_X2), 4);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(8), 7);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(9), -1);
    EXPECT_EQ(Platform::InputHub::MouseButtonFromSdl(0), -1);
}

}  // namespace
