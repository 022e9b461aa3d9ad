/*
 * Writes and reads the sound block of a scene state. Save and Load handle the fields in the same
 * order, since the file holds no field names, and Load replaces what both lists held before.
 */
#include "scene/SceneSoundManagerState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

namespace {

// An empty short string, the group and the position.
constexpr uint32_t kSmallestSoundSize = 1 + 4 + 4;
constexpr uint32_t kGroupIdSize = 4;

}  // namespace

void SceneSoundManagerState::Save(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(sounds.size()));
    for (const Sound& sound : sounds) {
        file.WriteShortString(sound.name);
        CorvaneEngine::WriteU32(file, sound.group);
        WriteF32(file, sound.position);
    }
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(mutedGroups.size()));
    for (uint32_t group : mutedGroups) CorvaneEngine::WriteU32(file, group);
    const uint8_t flag = 0;
    file.Write(&flag, 1, 1);
}

void SceneSoundManagerState::Load(CorvaneEngine::FileBinary& file) {
    sounds.clear();
    mutedGroups.clear();
    // The smallest record size bounds the count by what the file can hold, so a damaged count is
    // refused before the resize allocates for it.
    const uint32_t soundCount = ReadRecordCount(file, kSmallestSoundSize);
    sounds.resize(soundCount);
    for (Sound& sound : sounds) {
        file.ReadShortString(sound.name);
        sound.group = CorvaneEngine::ReadU32(file);
        sound.position = CorvaneEngine::ReadF32(file);
    }
    const uint32_t groupCount = ReadRecordCount(file, kGroupIdSize);
    mutedGroups.resize(groupCount);
    for (uint32_t& group : mutedGroups) group = CorvaneEngine::ReadU32(file);
    // The closing flag is read only to move past its byte; whatever follows in the scene state
    // starts there.
    bool ignored = false;
    file.ReadBool(ignored);
}

}  // namespace SceneTools
