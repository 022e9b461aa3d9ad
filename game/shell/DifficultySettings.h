#pragma once

#include <cstdint>

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// The player's difficulty choices, kept in the profile. The profile file holds them as a
// 45-byte block whose field order differs from the order here (see Save).
struct DifficultySettings {
    static constexpr uint32_t kFileSize = 45;

    int32_t mode = -1;  // -1: none chosen
    bool hintsOn = true;
    float hintTime = 30.0f;
    float questHintTime = 30.0f;
    float firstExtraTime = 5.0f;
    bool skipsOn = true;
    float skipTime = 30.0f;
    bool rapidClickPenaltyOn = false;
    float rapidClickWindow = 1.2f;
    int32_t rapidClickCount = 5;
    bool sceneSparklesOn = true;
    // Published to the scripts as "_difficulty_level_sparkles_scenes" and set from it.
    float sceneSparkleTime = 6.0f;
    // Stored and loaded only.
    float secondSceneSparkleTime = 9.0f;
    float thirdExtraTime = 5.0f;
    bool hiddenObjectSparklesOn = true;

    void SetDefaults() { *this = DifficultySettings(); }

    // mode, hint time, hints on, first extra time, quest-hint time, skips on, skip time,
    // penalty on, penalty window, penalty count, scene sparkles on, third extra time,
    // second scene-sparkle time, scene-sparkle time, hidden-object sparkles on.
    void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError when the block is cut short.
    void Load(CorvaneEngine::FileBinary& file);

    // The defaults, then what the "_difficulty_level_..." variables of the store set.
    void ReadVariables(const SceneTools::SceneVariableManager& variables);
};

}  // namespace TheGame
