#pragma once

#include <string>
#include <string_view>

namespace CorvaneEngine {

// The engine's one registry reader.
class Registry {
public:
    // Hive codes: 0 classes root, 1 current configuration, 2 current user, 3 local
    // machine, 4 users; any other code means current user. The local machine and the
    // current configuration are read from the machine's registry file, the others from
    // the user's.
    enum Hive : int { kClassesRoot = 0, kCurrentConfig = 1, kCurrentUser = 2, kLocalMachine = 3, kUsers = 4 };

    // Values are read through a buffer of this many bytes, terminating zero included.
    static constexpr std::size_t kValueBufferBytes = 8192;

    // A string value of the key, up to its first zero. False, with `text` untouched,
    // when the key or the value is missing or the value does not fit the buffer.
    static bool ReadString(int hive, std::u16string& text, std::u16string_view valueName, std::u16string_view keyPath);
};

}  // namespace CorvaneEngine
