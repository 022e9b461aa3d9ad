#pragma once

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

struct DifficultySettings;
class Profile;

// The player's difficulty record as the scripts see it: "_difficulty_level_hos_penatly" and
// "_difficulty_level_sparkles_hidden_object" ("on"/"off"), then "_difficulty_level_hint",
// "_difficulty_level_skip" and "_difficulty_level_sparkles_scenes" (seconds, six decimals).
// The reverse way is DifficultySettings::ReadVariables.
class DifficultyVariables {
public:
    static void Apply(const DifficultySettings& settings, SceneTools::SceneVariableManager& variables);
    // A choice the scripts made ("_difficulty_level_save_state_pls" not empty): the profile
    // takes the mode of "_difficulty_level_mode" and the record the variables describe, and
    // the request is cleared. The profile is not saved. True when there was a choice.
    static bool TakeChoice(SceneTools::SceneVariableManager& variables, Profile& profile);
};

}  // namespace TheGame
