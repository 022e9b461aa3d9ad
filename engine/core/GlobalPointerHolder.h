#pragma once

#include <cstdlib>

namespace CorvaneEngine {

// Keeps the one global instance of a manager type. The first use registers a
// process-exit handler that deletes the held object, so holders used later are
// emptied earlier (the log, used first, goes last).
template <typename T>
class GlobalPointerHolder {
public:
    // With null: the held pointer. With p: deletes a different held object, then holds p.
    static T* Instance(T* replacement = nullptr) {
        T*& held = Slot();
        if (replacement != nullptr && replacement != held) {
            delete held;
            held = replacement;
        }
        return held;
    }

    // Deletes the held object now and empties the holder (tests restart the engine this way).
    static void Reset() {
        T*& held = Slot();
        T* old = held;
        held = nullptr;
        delete old;
    }

protected:
    GlobalPointerHolder() = default;
    ~GlobalPointerHolder() = default;

private:
    static T*& Slot() {
        static T* held = RegisterExitHandler();
        return held;
    }

    static T* RegisterExitHandler() {
        std::atexit([] { Reset(); });
        return nullptr;
    }
};

}  // namespace CorvaneEngine
