/*
 * Picks one of two registry files by hive code, reads the value as UTF-8 and hands it back as
 * UTF-16, assigning the caller's text only on success.
 */
#include "engine/core/Registry.h"

#include "platform/system/Registry.h"
#include "platform/system/Utf8.h"

namespace CorvaneEngine {

bool Registry::ReadString(int hive, std::u16string& text, std::u16string_view valueName, std::u16string_view keyPath) {
    const Platform::RegistryHive file = hive == kLocalMachine || hive == kCurrentConfig
                                            ? Platform::RegistryHive::Machine
                                            : Platform::RegistryHive::User;
    std::string value;
    if (!Platform::ReadRegistryString(file, Platform::ToUtf8(keyPath), Platform::ToUtf8(valueName), value))
        return false;
    std::u16string wide = Platform::FromUtf8(value);
    // Measured before the cut at the first zero; 4095 units plus the terminator just fit.
    if ((wide.size() + 1) * sizeof(char16_t) > kValueBufferBytes) return false;
    text = wide.substr(0, wide.find(u'\0'));
    return true;
}

}  // namespace CorvaneEngine
