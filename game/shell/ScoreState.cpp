/*
 * Stores and restores the pending plates and two sets of strings as counted lists, one after
 * another. Save and Load must keep the same order of lists and of fields within a plate. Loading
 * checks each count against the smallest size a record can have before reading the records.
 */
#include "game/shell/ScoreState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace TheGame {
namespace {

using CorvaneEngine::FileBinary;

// Two empty short strings, the points and the flag.
constexpr uint32_t kShortestPlate = 1 + 4 + 1 + 1;
// An empty short string.
constexpr uint32_t kShortestText = 1;

void SaveTexts(FileBinary& file, const std::set<std::string>& texts) {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) file.WriteShortString(text);
}

// Only adds to the set, so Load clears the state beforehand; a text repeated in the file ends up
// in the set once.
void LoadTexts(FileBinary& file, std::set<std::string>& texts) {
    const uint32_t count = SceneTools::ReadRecordCount(file, kShortestText);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        file.ReadShortString(text);
        texts.insert(text);
    }
}

}  // namespace

void ScoreState::Save(FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(plates_.size()));
    for (const PlateRecord& plate : plates_) {
        file.WriteShortString(plate.icon);
        CorvaneEngine::WriteU32(file, plate.points);
        file.WriteShortString(plate.name);
        SceneTools::WriteFlag(file, plate.addScore);
    }
    SaveTexts(file, grantedKeys_);
    SaveTexts(file, names_);
}

void ScoreState::Load(FileBinary& file) {
    Clear();
    // A plate takes at least 7 bytes, so with 70 bytes left a count above 10 is refused. This
    // happens before the resize, which keeps a damaged count from causing a huge allocation.
    const uint32_t count = SceneTools::ReadRecordCount(file, kShortestPlate);
    plates_.resize(count);
    for (PlateRecord& plate : plates_) {
        file.ReadShortString(plate.icon);
        plate.points = CorvaneEngine::ReadU32(file);
        file.ReadShortString(plate.name);
        file.ReadBool(plate.addScore);
    }
    LoadTexts(file, grantedKeys_);
    LoadTexts(file, names_);
}

void ScoreState::Clear() {
    plates_.clear();
    grantedKeys_.clear();
    names_.clear();
}

}  // namespace TheGame
