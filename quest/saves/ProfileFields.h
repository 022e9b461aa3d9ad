#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

// Fields shared by the profile's save files.
namespace Ostrel {

// A short string takes at least its length byte.
constexpr uint32_t kSmallestShortString = 1;

// A u32 count of entries that take at least `smallestEntry` bytes each; throws FileError
// when that many entries cannot fit in the bytes left, before anything is allocated.
uint32_t ReadCount(CorvaneEngine::FileBinary& file, uint32_t smallestEntry);
// A u32 count, then that many short strings.
void WriteStringList(CorvaneEngine::FileBinary& file, const std::vector<std::string>& list);
void ReadStringList(CorvaneEngine::FileBinary& file, std::vector<std::string>& list);
void WriteU8(CorvaneEngine::FileBinary& file, uint8_t value);
uint8_t ReadU8(CorvaneEngine::FileBinary& file);
void WriteF32(CorvaneEngine::FileBinary& file, float value);

}  // namespace Ostrel
