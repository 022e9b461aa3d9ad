#pragma once

namespace CorvaneEngine {

// The narrow code page of the engine's text, as a fixed table (never the process locale).
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to nothing.

// The UTF-16 unit of a byte; false for an undefined byte.
bool DecodeWindows1252(unsigned char byte, char16_t& unit);
// The byte of a UTF-16 unit; false when the code page has no such character.
bool EncodeWindows1252(char16_t unit, unsigned char& byte);

}  // namespace CorvaneEngine
