/*
 * Moves the difficulty record between the struct, a fixed binary block and the text variables of
 * the scripts. Save and Load mirror each other field by field, while ReadVariables starts from the
 * defaults and lays the script variables over them. A time variable also decides its own on/off
 * flag, so hints, skips and scene sparkles have no separate switch variable.
 */
#include "game/shell/DifficultySettings.h"

#include <string>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/ParseNumbers.h"
#include "scene/SceneBlockFields.h"
#include "scene/SceneVariableManager.h"

namespace TheGame {
namespace {

using CorvaneEngine::FileBinary;

// The cast keeps the bit pattern, so a mode of -1 is stored as 0xFFFFFFFF and ReadI32 turns it
// back into -1.
void WriteI32(FileBinary& file, int32_t value) { CorvaneEngine::WriteU32(file, static_cast<uint32_t>(value)); }

int32_t ReadI32(FileBinary& file) { return static_cast<int32_t>(CorvaneEngine::ReadU32(file)); }

// "on" and "off" switch the flag; anything else (other case included) leaves it.
void ReadSwitch(const std::string& value, bool& flag) {
    if (value == "on") flag = true;
    if (value == "off") flag = false;
}

// A non-empty value sets the time to its decimal number (0 when it is none) and the flag
// to whether that is above 0.
void ReadTime(const std::string& value, float& time, bool& on) {
    if (value.empty()) return;
    // Parsed as a whole number: "45" gives 45.0 and on, "0" gives 0.0 and off, whatever the flag
    // was before.
    const int32_t seconds = CorvaneEngine::IntFromToken(value);
    time = static_cast<float>(seconds);
    on = seconds > 0;
}

}  // namespace

// Ten 4-byte values and five one-byte flags make up kFileSize: 10 * 4 + 5 = 45. A field added,
// dropped or moved here needs the same change in Load.
void DifficultySettings::Save(FileBinary& file) const {
    WriteI32(file, mode);
    SceneTools::WriteF32(file, hintTime);
    SceneTools::WriteFlag(file, hintsOn);
    SceneTools::WriteF32(file, firstExtraTime);
    SceneTools::WriteF32(file, questHintTime);
    SceneTools::WriteFlag(file, skipsOn);
    SceneTools::WriteF32(file, skipTime);
    SceneTools::WriteFlag(file, rapidClickPenaltyOn);
    SceneTools::WriteF32(file, rapidClickWindow);
    WriteI32(file, rapidClickCount);
    SceneTools::WriteFlag(file, sceneSparklesOn);
    SceneTools::WriteF32(file, thirdExtraTime);
    SceneTools::WriteF32(file, secondSceneSparkleTime);
    SceneTools::WriteF32(file, sceneSparkleTime);
    SceneTools::WriteFlag(file, hiddenObjectSparklesOn);
}

// The block carries no field names, so the read order alone decides which value lands where.
// Fields are assigned as they are read: when FileError is thrown part way, the earlier ones
// already hold the file's values.
void DifficultySettings::Load(FileBinary& file) {
    mode = ReadI32(file);
    hintTime = CorvaneEngine::ReadF32(file);
    file.ReadBool(hintsOn);
    firstExtraTime = CorvaneEngine::ReadF32(file);
    questHintTime = CorvaneEngine::ReadF32(file);
    file.ReadBool(skipsOn);
    skipTime = CorvaneEngine::ReadF32(file);
    file.ReadBool(rapidClickPenaltyOn);
    rapidClickWindow = CorvaneEngine::ReadF32(file);
    rapidClickCount = ReadI32(file);
    file.ReadBool(sceneSparklesOn);
    thirdExtraTime = CorvaneEngine::ReadF32(file);
    secondSceneSparkleTime = CorvaneEngine::ReadF32(file);
    sceneSparkleTime = CorvaneEngine::ReadF32(file);
    file.ReadBool(hiddenObjectSparklesOn);
}

void DifficultySettings::ReadVariables(const SceneTools::SceneVariableManager& variables) {
    // Fields without a variable, such as questHintTime and rapidClickCount, therefore end at their
    // defaults and not at their previous values.
    SetDefaults();
    const std::string& chosenMode = variables.GetVariable("_difficulty_level_mode");
    // Without a mode variable the default -1 (none chosen) stays.
    if (!chosenMode.empty()) mode = CorvaneEngine::IntFromToken(chosenMode);
    ReadSwitch(variables.GetVariable("_difficulty_level_hos_penatly"), rapidClickPenaltyOn);
    ReadSwitch(variables.GetVariable("_difficulty_level_sparkles_hidden_object"), hiddenObjectSparklesOn);
    ReadTime(variables.GetVariable("_difficulty_level_hint"), hintTime, hintsOn);
    ReadTime(variables.GetVariable("_difficulty_level_skip"), skipTime, skipsOn);
    ReadTime(variables.GetVariable("_difficulty_level_sparkles_scenes"), sceneSparkleTime, sceneSparklesOn);
}

}  // namespace TheGame
