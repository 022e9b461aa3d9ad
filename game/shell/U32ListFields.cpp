/*
 * Stores a u32 list as its count followed by the values, so {7, 9} becomes 2, 7, 9 in twelve bytes
 * and an empty list is the lone count 0.
 */
#include "game/shell/U32ListFields.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace TheGame {

void WriteU32List(CorvaneEngine::FileBinary& file, const std::vector<uint32_t>& values) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(values.size()));
    for (uint32_t value : values) CorvaneEngine::WriteU32(file, value);
}

void ReadU32List(CorvaneEngine::FileBinary& file, std::vector<uint32_t>& values) {
    const uint32_t count = SceneTools::ReadRecordCount(file, sizeof(uint32_t));
    values.resize(count);
    for (uint32_t& value : values) value = CorvaneEngine::ReadU32(file);
}

}  // namespace TheGame
