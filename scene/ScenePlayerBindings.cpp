#include "scene/ScenePlayerBindings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
}
#include <tolua++.h>

#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneSoundManager.h"
#include "scene/SceneTimerManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/LuaBoundary.h"
#include "tools/LuaScript.h"
#include "tools/ScriptLimits.h"

namespace SceneTools {

namespace {

using GameTools::LuaBoundary;

// A body holds nothing with a destructor while Lua may raise an error (the self check, an
// allocation failing while a value is converted or pushed): argument texts are views of the
// values on the stack, and a text result waits here until it is pushed.
std::string& ResultText() {
    static std::string text;
    return text;
}

// The scene in argument 1, else the Lua error "invalid 'self' ..." (a method called with a
// dot gets the first real argument there).
ScenePlayer& Self(lua_State* state, const char* function) {
    tolua_Error error;
    void* scene = nullptr;
    if (tolua_isusertype(state, 1, ScenePlayerBindings::kLuaType, 0, &error))
        scene = tolua_tousertype(state, 1, nullptr);
    if (scene == nullptr) {
        luaL_error(state, "invalid 'self' in function '%s'", function);
        std::abort();  // luaL_error does not return
    }
    return *static_cast<ScenePlayer*>(scene);
}

// The text form of the argument; "" for a missing one and for values without a text form.
std::string_view Text(lua_State* state, int index) {
    size_t size = 0;
    const char* text = lua_gettop(state) >= index ? lua_tolstring(state, index, &size) : nullptr;
    return text != nullptr ? std::string_view(text, size) : std::string_view();
}

// Numbers and numeric text; 0 for anything else.
lua_Number Number(lua_State* state, int index) { return lua_gettop(state) >= index ? lua_tonumber(state, index) : 0; }

// The number as the scene's 32-bit float; numbers beyond its range become infinite.
float Float(lua_State* state, int index) {
    const lua_Number number = Number(state, index);
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(number));
    }
    return static_cast<float>(number);
}

// A sound group: the number truncated toward zero, taken modulo 2^32 as a group number;
// numbers without an integer value (not a number, infinite, beyond 2^63) give group 0.
uint32_t Group(lua_State* state, int index) {
    const lua_Number number = std::trunc(Number(state, index));
    constexpr lua_Number kLimit = 9.2e18;
    if (!(std::fabs(number) < kLimit)) return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(number));
}

void PushText(lua_State* state, std::string_view text) { lua_pushlstring(state, text.data(), text.size()); }

// Whether a strict variant takes the call: a scene, then one argument per kind ('s' text,
// 'n' number; tolua++'s tests, so numeric text counts as a number) and nothing further.
bool IsStrictCall(lua_State* state, std::string_view kinds) {
    tolua_Error error;
    if (!tolua_isusertype(state, 1, ScenePlayerBindings::kLuaType, 0, &error)) return false;
    int index = 2;
    for (const char kind : kinds) {
        const int matches =
            kind == 's' ? tolua_isstring(state, index, 0, &error) : tolua_isnumber(state, index, 0, &error);
        if (!matches) return false;
        ++index;
    }
    return tolua_isnoobj(state, index, &error) != 0;
}

// The longest text of one `Write` that goes into the log; a longer one is cut there, so a
// script writing a large text every frame cannot fill the disk.
constexpr size_t kWriteLogLimit = 4096;

std::u16string WriteLogLine(std::string_view text) {
    if (text.size() <= kWriteLogLimit) return CorvaneEngine::ToWideString(text);
    return CorvaneEngine::ToWideString(text.substr(0, kWriteLogLimit)) + u"... (cut, " +
           CorvaneEngine::ToWideString(std::to_string(text.size())) + u" bytes in all)";
}

bool TakesInput(const ScenePlayer& scene) { return scene.GetLayerContainer()->input; }

const CorvaneEngine::Controls* ControlsIfInput(const ScenePlayer& scene) {
    return TakesInput(scene) ? CorvaneEngine::Controls::Instance() : nullptr;
}

// ---- Bodies. Each is registered through LuaBoundary::Guarded; a strict variant hands a
// mismatching call to its plain body directly.

int Write(lua_State* state) {
    const std::string_view text = Text(state, 1);
    CorvaneEngine::LogMessage(WriteLogLine(text));
    PushText(state, text);
    return 1;
}

int DbgWrite(lua_State* state) {
    Self(state, "dbg_write");
    PushText(state, Text(state, 2));
    return 1;
}

int GetVar(lua_State* state) {
    ScenePlayer& scene = Self(state, "get_var");
    const std::string_view name = Text(state, 2);
    ResultText() = scene.GetVariable(std::string(name));
    PushText(state, ResultText());
    PushText(state, name);
    return 2;
}

// The script error "<holders> would grow past their bound of 64 MiB" when a holder of what
// scripts keep would grow past that bound.
void RefusePastKeptBound(lua_State* state, const char* holders, size_t heldBefore, size_t heldAfter) {
    if (GameTools::ScriptLimits::MayKeep(heldBefore, heldAfter)) return;
    luaL_error(state, "%s would grow past their bound of %s", holders,
               GameTools::ScriptLimits::DescribeKeptBound().text);
    std::abort();  // luaL_error does not return
}

// A value that would take the scene's variables past the bound on what scripts keep is
// refused (one count per store of variables, shared by the scenes that use it).
int SetVar(lua_State* state) {
    ScenePlayer& scene = Self(state, "set_var");
    const std::string_view name = Text(state, 2);
    const std::string_view value = Text(state, 3);
    SceneVariableManager& variables = *scene.GetVariables();
    RefusePastKeptBound(state, "scene variables", variables.GetHeldBytes(),
                        variables.GetHeldBytesAfterSetting(name, value.size()));
    variables.SetVariable(name, value);
    PushText(state, name);
    PushText(state, value);
    return 2;
}

// A name the scene's state file cannot hold is refused here rather than when the scene is
// saved, where the whole save would fail; so is a timer that would take the scene's timers
// past the bound on what scripts keep.
int CreateTimerLasting(lua_State* state, float minimum, float maximum) {
    ScenePlayer& scene = Self(state, "create_timer");
    const std::string_view name = Text(state, 2);
    SceneTimerManager& timers = *scene.GetTimerManager();
    if (name.size() > SceneTimerManager::kMaxNameLength) {
        luaL_error(state, "timer name is longer than %d characters",
                   static_cast<int>(SceneTimerManager::kMaxNameLength));
        std::abort();  // luaL_error does not return
    }
    RefusePastKeptBound(state, "timers", timers.GetHeldBytes(), timers.GetHeldBytesAfterAdding(name));
    timers.AddTimer(name, minimum, maximum);
    PushText(state, name);
    return 1;
}

int CreateTimer(lua_State* state) { return CreateTimerLasting(state, Float(state, 3), 0.0f); }

// (name, a, b): b is the shortest duration and a the longest.
int CreateTimerStrict(lua_State* state) {
    if (!IsStrictCall(state, "snn")) return CreateTimer(state);
    return CreateTimerLasting(state, Float(state, 4), Float(state, 3));
}

int IsTimer(lua_State* state) {
    ScenePlayer& scene = Self(state, "is_timer");
    const std::string_view name = Text(state, 2);
    const SceneTimer* timer = scene.GetTimerManager()->FindTimer(name);
    lua_pushboolean(state, timer != nullptr && timer->HasRunOut());
    PushText(state, name);
    return 2;
}

int GetSceneTime(lua_State* state) {
    lua_pushnumber(state, Self(state, "get_scene_time").GetSceneTime());
    return 1;
}

int FireEventWithOffset(lua_State* state, float offset) {
    ScenePlayer& scene = Self(state, "fire_event");
    const std::string_view name = Text(state, 2);
    scene.FireEvent(std::string(name), offset);
    PushText(state, name);
    return 1;
}

int FireEvent(lua_State* state) { return FireEventWithOffset(state, 0.0f); }

int FireEventStrict(lua_State* state) {
    if (!IsStrictCall(state, "sn")) return FireEvent(state);
    return FireEventWithOffset(state, Float(state, 3));
}

int FireEventOnLayersWithOffset(lua_State* state, float offset) {
    ScenePlayer& scene = Self(state, "fire_event_on_layers");
    const std::string_view name = Text(state, 2);
    const std::string_view filter = Text(state, 3);
    scene.FireEventOnLayers(std::string(filter), std::string(name), offset);
    PushText(state, name);
    PushText(state, filter);
    return 2;
}

int FireEventOnLayers(lua_State* state) { return FireEventOnLayersWithOffset(state, 0.0f); }

int FireEventOnLayersStrict(lua_State* state) {
    if (!IsStrictCall(state, "ssn")) return FireEventOnLayers(state);
    return FireEventOnLayersWithOffset(state, Float(state, 4));
}

int PlayAnimationOnLayer(lua_State* state) {
    ScenePlayer& scene = Self(state, "play_animation_on_layer");
    const std::string_view animation = Text(state, 2);
    const std::string_view layer = Text(state, 3);
    scene.PlayAnimationOnLayer(std::string(animation), std::string(layer));
    PushText(state, animation);
    PushText(state, layer);
    return 2;
}

// (text) -> bool, text: one scene question about a layer, key or sound.
template <bool (*Question)(ScenePlayer& scene, std::string_view text)>
int AskAbout(lua_State* state, const char* function) {
    ScenePlayer& scene = Self(state, function);
    const std::string_view text = Text(state, 2);
    lua_pushboolean(state, Question(scene, text));
    PushText(state, text);
    return 2;
}

bool HasLayer(ScenePlayer& scene, std::string_view path) { return scene.IsLayer(std::string(path)); }
bool ButtonPushed(ScenePlayer& scene, std::string_view path) { return scene.IsButtonPushed(std::string(path)); }
bool CheckBoxChecked(ScenePlayer& scene, std::string_view path) { return scene.GetCheckBoxState(std::string(path)); }
bool ClickedOnLayer(ScenePlayer& scene, std::string_view path) { return scene.IsClickedOnLayer(std::string(path)); }
bool KeyHeld(ScenePlayer& scene, std::string_view key) { return scene.IsKeyPressed(std::string(key)); }
bool KeyWentDown(ScenePlayer& scene, std::string_view key) { return scene.IsKeyPressedOnce(std::string(key)); }

bool MouseOnLayer(ScenePlayer& scene, std::string_view path) {
    const SceneLayer* top = TakesInput(scene) ? scene.GetTopHoveredLayer() : nullptr;
    return top != nullptr && top->GetPath() == path;
}

bool SoundComplete(ScenePlayer& scene, std::string_view name) {
    const SceneSoundManager::SoundRecord* record = scene.GetSoundManager()->FindSound(name);
    return record != nullptr && record->complete;
}

bool SoundPlaying(ScenePlayer& scene, std::string_view name) {
    const SceneSoundManager::SoundRecord* record = scene.GetSoundManager()->FindSound(name);
    return record != nullptr && record->active;
}

int IsLayer(lua_State* state) { return AskAbout<HasLayer>(state, "is_layer"); }
int IsButtonPushed(lua_State* state) { return AskAbout<ButtonPushed>(state, "is_button_pushed"); }
int GetCheckBoxState(lua_State* state) { return AskAbout<CheckBoxChecked>(state, "get_check_box_state"); }
int IsClickedOnLayer(lua_State* state) { return AskAbout<ClickedOnLayer>(state, "is_clicked_on_layer"); }
int IsMouseOnLayer(lua_State* state) { return AskAbout<MouseOnLayer>(state, "is_mouse_on_layer"); }
int IsKeyPressed(lua_State* state) { return AskAbout<KeyHeld>(state, "is_key_pressed"); }
int IsKeyPressedOnce(lua_State* state) { return AskAbout<KeyWentDown>(state, "is_key_pressed_once"); }
int IsSoundComplete(lua_State* state) { return AskAbout<SoundComplete>(state, "is_sound_complete"); }
int IsPlayingSound(lua_State* state) { return AskAbout<SoundPlaying>(state, "is_playing_sound"); }

// (layer) -> text, layer: a widget's value as text.
template <auto Value>
int LayerText(lua_State* state, const char* function) {
    ScenePlayer& scene = Self(state, function);
    const std::string_view layer = Text(state, 2);
    ResultText() = (scene.*Value)(std::string(layer));
    PushText(state, ResultText());
    PushText(state, layer);
    return 2;
}

int GetEditBoxValue(lua_State* state) { return LayerText<&ScenePlayer::GetEditBoxValue>(state, "get_edit_box_value"); }
int GetSliderTick(lua_State* state) { return LayerText<&ScenePlayer::GetSliderTick>(state, "get_slider_tick"); }
int GetSliderTickCount(lua_State* state) {
    return LayerText<&ScenePlayer::GetSliderTickCount>(state, "get_slider_tick_count");
}

int GetCursorPosX(lua_State* state) {
    lua_pushnumber(state, std::ceil(Self(state, "get_cursor_pos_x").GetCursorPosX()));
    return 1;
}

int GetCursorPosY(lua_State* state) {
    lua_pushnumber(state, std::ceil(Self(state, "get_cursor_pos_y").GetCursorPosY()));
    return 1;
}

// (name part) -> position, name part.
template <auto Position>
int LayerPosition(lua_State* state, const char* function) {
    ScenePlayer& scene = Self(state, function);
    const std::string_view part = Text(state, 2);
    lua_pushnumber(state, (scene.*Position)(std::string(part)));
    PushText(state, part);
    return 2;
}

int GetLayerPosX(lua_State* state) { return LayerPosition<&ScenePlayer::GetLayerPosX>(state, "get_layer_pos_x"); }
int GetLayerPosY(lua_State* state) { return LayerPosition<&ScenePlayer::GetLayerPosY>(state, "get_layer_pos_y"); }

// (kind, layer) -> bool, kind, layer.
template <auto Flag>
int SubAnimationFlag(lua_State* state, const char* function) {
    ScenePlayer& scene = Self(state, function);
    const std::string_view kind = Text(state, 2);
    const std::string_view layer = Text(state, 3);
    lua_pushboolean(state, (scene.*Flag)(std::string(kind), std::string(layer)));
    PushText(state, kind);
    PushText(state, layer);
    return 3;
}

int IsAnimationComplete(lua_State* state) {
    return SubAnimationFlag<&ScenePlayer::IsAnimationComplete>(state, "is_animation_complete");
}
int IsPlayingAnimation(lua_State* state) {
    return SubAnimationFlag<&ScenePlayer::IsPlayingAnimation>(state, "is_playing_animation");
}

int IsAnyKeyPressed(lua_State* state) {
    const CorvaneEngine::Controls* controls = ControlsIfInput(Self(state, "is_any_key_pressed"));
    lua_pushboolean(state, controls != nullptr && controls->IsAnyKeyDown());
    return 1;
}

int IsAnyKeyPressedOnce(lua_State* state) {
    const CorvaneEngine::Controls* controls = ControlsIfInput(Self(state, "is_any_key_pressed_once"));
    lua_pushboolean(state, controls != nullptr && controls->IsAnyKeyPressed());
    return 1;
}

// The scene's records of the sounds its scripts name stay within the bound on what scripts
// keep: a name that would take them past it is refused.
struct SoundName {
    SceneSoundManager& sounds;
    std::string_view name;
};

SoundName TakeSoundName(lua_State* state, const char* function) {
    SceneSoundManager& sounds = *Self(state, function).GetSoundManager();
    const std::string_view name = Text(state, 2);
    RefusePastKeptBound(state, "sound names", sounds.GetSoundBytes(), sounds.GetSoundBytesAfterNaming(name));
    return {sounds, name};
}

int PlaySound(lua_State* state) {
    const SoundName taken = TakeSoundName(state, "play_sound");
    taken.sounds.PlaySound(taken.name, 0);
    PushText(state, taken.name);
    return 1;
}

int PlaySoundInGroup(lua_State* state) {
    const SoundName taken = TakeSoundName(state, "play_sound_in_group");
    taken.sounds.PlaySound(taken.name, Group(state, 3));
    PushText(state, taken.name);
    return 1;
}

// (name[, fade seconds]) -> name: stopping or pausing a sound.
template <auto End>
int EndSound(lua_State* state, const char* function, float fade) {
    const SoundName taken = TakeSoundName(state, function);
    (taken.sounds.*End)(taken.name, fade);
    PushText(state, taken.name);
    return 1;
}

int StopSound(lua_State* state) { return EndSound<&SceneSoundManager::StopSound>(state, "stop_sound", 0.0f); }
int StopSoundStrict(lua_State* state) {
    if (!IsStrictCall(state, "sn")) return StopSound(state);
    return EndSound<&SceneSoundManager::StopSound>(state, "stop_sound", Float(state, 3));
}
int PauseSound(lua_State* state) { return EndSound<&SceneSoundManager::PauseSound>(state, "pause_sound", 0.0f); }
int PauseSoundStrict(lua_State* state) {
    if (!IsStrictCall(state, "sn")) return PauseSound(state);
    return EndSound<&SceneSoundManager::PauseSound>(state, "pause_sound", Float(state, 3));
}

int SetSoundVolume(lua_State* state) {
    ScenePlayer& scene = Self(state, "set_sound_volume");
    const std::string_view name = Text(state, 2);
    scene.SetSoundVolume(std::string(name), Float(state, 3));
    PushText(state, name);
    return 1;
}

// (name, volume, a number with no use): whether the call matches or not, the plain
// variant's work.
int SetSoundVolumeStrict(lua_State* state) { return SetSoundVolume(state); }

// The scene's sound groups, saved with it, stay within the bound on what scripts keep: a group
// that would take them past it is refused.
struct SoundGroup {
    SceneSoundManager& sounds;
    uint32_t group;
};

SoundGroup TakeSoundGroup(lua_State* state, const char* function) {
    SceneSoundManager& sounds = *Self(state, function).GetSoundManager();
    const uint32_t group = Group(state, 2);
    RefusePastKeptBound(state, "sound groups", sounds.GetHeldBytes(), sounds.GetHeldBytesAfterUsing(group));
    return {sounds, group};
}

int MuteSoundsGroup(lua_State* state) {
    const SoundGroup taken = TakeSoundGroup(state, "mute_sounds_group");
    taken.sounds.SetGroupMuted(taken.group, true);
    return 0;
}

int UnmuteSoundsGroup(lua_State* state) {
    const SoundGroup taken = TakeSoundGroup(state, "unmute_sounds_group");
    taken.sounds.SetGroupMuted(taken.group, false);
    return 0;
}

int SetSoundsGroupVolumeMultiplier(lua_State* state) {
    const SoundGroup taken = TakeSoundGroup(state, "set_sounds_group_volume_multiplier");
    taken.sounds.SetGroupVolumeMultiplier(taken.group, Float(state, 3));
    return 0;
}

struct Method {
    const char* name;
    lua_CFunction function;
};

// In registration order; a strict variant follows its plain one under the same name.
constexpr Method kMethods[] = {
    {"dbg_write", LuaBoundary::Guarded<DbgWrite>},
    {"get_var", LuaBoundary::Guarded<GetVar>},
    {"set_var", LuaBoundary::Guarded<SetVar>},
    {"create_timer", LuaBoundary::Guarded<CreateTimer>},
    {"create_timer", LuaBoundary::Guarded<CreateTimerStrict>},
    {"is_timer", LuaBoundary::Guarded<IsTimer>},
    {"get_scene_time", LuaBoundary::Guarded<GetSceneTime>},
    {"fire_event", LuaBoundary::Guarded<FireEvent>},
    {"fire_event", LuaBoundary::Guarded<FireEventStrict>},
    {"fire_event_on_layers", LuaBoundary::Guarded<FireEventOnLayers>},
    {"fire_event_on_layers", LuaBoundary::Guarded<FireEventOnLayersStrict>},
    {"play_animation_on_layer", LuaBoundary::Guarded<PlayAnimationOnLayer>},
    {"is_layer", LuaBoundary::Guarded<IsLayer>},
    {"is_button_pushed", LuaBoundary::Guarded<IsButtonPushed>},
    {"get_check_box_state", LuaBoundary::Guarded<GetCheckBoxState>},
    {"get_edit_box_value", LuaBoundary::Guarded<GetEditBoxValue>},
    {"get_cursor_pos_x", LuaBoundary::Guarded<GetCursorPosX>},
    {"get_cursor_pos_y", LuaBoundary::Guarded<GetCursorPosY>},
    {"get_layer_pos_x", LuaBoundary::Guarded<GetLayerPosX>},
    {"get_layer_pos_y", LuaBoundary::Guarded<GetLayerPosY>},
    {"is_clicked_on_layer", LuaBoundary::Guarded<IsClickedOnLayer>},
    {"is_mouse_on_layer", LuaBoundary::Guarded<IsMouseOnLayer>},
    {"is_animation_complete", LuaBoundary::Guarded<IsAnimationComplete>},
    {"is_playing_animation", LuaBoundary::Guarded<IsPlayingAnimation>},
    {"is_key_pressed", LuaBoundary::Guarded<IsKeyPressed>},
    {"is_key_pressed_once", LuaBoundary::Guarded<IsKeyPressedOnce>},
    {"is_any_key_pressed", LuaBoundary::Guarded<IsAnyKeyPressed>},
    {"is_any_key_pressed_once", LuaBoundary::Guarded<IsAnyKeyPressedOnce>},
    {"get_slider_tick", LuaBoundary::Guarded<GetSliderTick>},
    {"get_slider_tick_count", LuaBoundary::Guarded<GetSliderTickCount>},
    {"play_sound", LuaBoundary::Guarded<PlaySound>},
    {"play_sound_in_group", LuaBoundary::Guarded<PlaySoundInGroup>},
    {"stop_sound", LuaBoundary::Guarded<StopSound>},
    {"stop_sound", LuaBoundary::Guarded<StopSoundStrict>},
    {"pause_sound", LuaBoundary::Guarded<PauseSound>},
    {"pause_sound", LuaBoundary::Guarded<PauseSoundStrict>},
    {"set_sound_volume", LuaBoundary::Guarded<SetSoundVolume>},
    {"set_sound_volume", LuaBoundary::Guarded<SetSoundVolumeStrict>},
    {"mute_sounds_group", LuaBoundary::Guarded<MuteSoundsGroup>},
    {"unmute_sounds_group", LuaBoundary::Guarded<UnmuteSoundsGroup>},
    {"set_sounds_group_volume_multiplier", LuaBoundary::Guarded<SetSoundsGroupVolumeMultiplier>},
    {"is_sound_complete", LuaBoundary::Guarded<IsSoundComplete>},
    {"is_playing_sound", LuaBoundary::Guarded<IsPlayingSound>},
};
static_assert(std::size(kMethods) == 43);

}  // namespace

void ScenePlayerBindings::Register(lua_State* state) {
    tolua_open(state);
    tolua_usertype(state, kLuaType);
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_function(state, "Write", LuaBoundary::Guarded<Write>);
    tolua_module(state, "SceneTools", 0);
    tolua_beginmodule(state, "SceneTools");
    tolua_cclass(state, "ScenePlayer", kLuaType, "", nullptr);
    tolua_beginmodule(state, "ScenePlayer");
    for (const Method& method : kMethods) tolua_function(state, method.name, method.function);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
}

void ScenePlayerBindings::Install() { GameTools::LuaScript::SetInterfaceRegistration(Register); }

}  // namespace SceneTools
