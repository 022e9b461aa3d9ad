/*
 * Carries the difficulty record between the profile and the script variables. Apply writes the
 * record out as text; TakeChoice looks at one request variable and, when it is set, has the
 * profile's record read the variables back.
 */
#include "game/shell/DifficultyVariables.h"

#include "engine/core/StringUtils.h"
#include "game/shell/DifficultySettings.h"
#include "game/shell/Profile.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

constexpr char kChoiceRequest[] = "_difficulty_level_save_state_pls";

const char* Switch(bool on) { return on ? "on" : "off"; }

// Six decimals, so 30 becomes "30.000000".
std::string Seconds(float seconds) { return CorvaneEngine::FloatToString(seconds, 6); }

}  // namespace

void DifficultyVariables::Apply(const DifficultySettings& settings, SceneTools::SceneVariableManager& variables) {
    variables.SetVariable("_difficulty_level_hos_penatly", Switch(settings.rapidClickPenaltyOn));
    variables.SetVariable("_difficulty_level_sparkles_hidden_object", Switch(settings.hiddenObjectSparklesOn));
    variables.SetVariable("_difficulty_level_hint", Seconds(settings.hintTime));
    variables.SetVariable("_difficulty_level_skip", Seconds(settings.skipTime));
    variables.SetVariable("_difficulty_level_sparkles_scenes", Seconds(settings.sceneSparkleTime));
}

bool DifficultyVariables::TakeChoice(SceneTools::SceneVariableManager& variables, Profile& profile) {
    if (variables.GetVariable(kChoiceRequest).empty()) return false;
    profile.GetDifficulty().ReadVariables(variables);
    // Without this the request would stay set, and each later call would overwrite the profile's
    // record again and return true.
    variables.SetVariable(kChoiceRequest, "");
    return true;
}

}  // namespace TheGame
