#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/FileBinary.h"

// Fields of the scene's saved blocks (variables, timers, sounds), read so that a count or a
// length is checked against the bytes left in the file before anything is made of it.
namespace SceneTools {

// Throws FileError "Incorrect '" + file + "' file format" when fewer than `bytes` are left.
void RequireBytesLeft(CorvaneEngine::FileBinary& file, uint64_t bytes);
// A u32 count of records, each at least `minimumRecordSize` bytes long; a count the rest
// of the file cannot hold throws as RequireBytesLeft.
uint32_t ReadRecordCount(CorvaneEngine::FileBinary& file, uint32_t minimumRecordSize);

// A text as a u32 length L, L bytes and a zero byte. Reading takes the text up to its first
// zero byte.
void WriteLongText(CorvaneEngine::FileBinary& file, std::string_view text);
std::string ReadLongText(CorvaneEngine::FileBinary& file);

// A wide text as a u32 length L in UTF-16 units, L units and a zero unit (little-endian).
// Reading checks L against the bytes left and takes the text up to its first zero unit.
void WriteWideString(CorvaneEngine::FileBinary& file, std::u16string_view text);
std::u16string ReadWideString(CorvaneEngine::FileBinary& file);

void WriteF32(CorvaneEngine::FileBinary& file, float value);
// One byte, 1 or 0.
void WriteFlag(CorvaneEngine::FileBinary& file, bool flag);

}  // namespace SceneTools
