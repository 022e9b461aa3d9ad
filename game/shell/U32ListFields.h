#pragma once

#include <cstdint>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

// Lists of u32 values in the profile's game block: a u32 count, then the values.
namespace TheGame {

void WriteU32List(CorvaneEngine::FileBinary& file, const std::vector<uint32_t>& values);
// Replaces the list; a count the bytes left cannot hold throws FileError before anything
// is allocated.
void ReadU32List(CorvaneEngine::FileBinary& file, std::vector<uint32_t>& values);

}  // namespace TheGame
