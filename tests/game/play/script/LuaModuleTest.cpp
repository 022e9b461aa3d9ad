// The game module "TheGame" as a place's scene scripts use it: `_corvane_engine`,
// `_storage`, layer handles and animation handles, called from a scene script through the
// game's script calls and read back in the log, on the scene test world.
#include <gtest/gtest.h>
#include <tolua++.h>

#include <functional>
#include <regex>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/script/HandedTexts.h"
#include "game/play/script/LuaSceneLayer.h"
#include "game/play/script/ScriptCalls.h"
#include "scene/SceneLayer.h"
#include "scene/SceneScriptManager.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/game/play/PlayWorld.h"
#include "tests/tools/KeptCeiling.h"
#include "tools/Sprite2D.h"

namespace {

using PlayTest::Lines;

// A panel with a knob on it, a text label and nothing else.
constexpr const char* kRoom = R"(<room><animations/>
  <layers>
    <panel shader="scene/white" position="100 200" size="100 50"><knob shader="scene/white" position="10 10" size="20 20"/></panel>
    <caption type="text_label" position="300 300" size="200 40" font="cells" text="'abc'"/>
  </layers>
  <maps/>
  <scripts><main file_name="room.lua"/></scripts>
</room>)";

// `run(scene, tag, code)` shows what the code returns under the tag.
constexpr const char* kRoomScript = R"(
function run(scene, tag, code)
  local chunk, problem = loadstring(code)
  if not chunk then error(problem) end
  show(tag, chunk())
end
function init(scene)
  panel = _corvane_engine:get_layer(scene, 'panel')
  knob = _corvane_engine:get_layer(scene, 'panel/knob')
  caption = _corvane_engine:get_layer(scene, 'caption')
  empty = _corvane_engine:get_layer(scene, 'nothing')
end
)";

class LuaModuleTest : public ::testing::Test {
protected:
    LuaModuleTest() {
        GUITest::InstallFont(play_.world.Install(), "cells", GUITest::OlderLetters(), 10.0f, 0.5f);
        play_.Write("data\\scenes\\room.xml", kRoom);
        play_.Write("data\\scenes\\room.lua", std::string(PlayTest::kShow) + kRoomScript);
        room_ = &play_.Start("room", "data\\scenes\\room.xml");
        play_.Frames(1);
    }

    // The code run by the room's script; what it returned, as `show` wrote it.
    std::string Run(const std::string& code) {
        TheGame::CallScriptsWithTwoStrings(room_->GetScriptManager(), "run", "case", code);
        const Lines lines = play_.Take("case");
        return lines.size() == 1 ? lines[0].substr(std::min<size_t>(lines[0].size(), 5)) : "(no line)";
    }

    CorvaneEngine::GUIWindow& Window(const std::string& path) const { return *room_->GetLayer(path)->GetWindow(); }
    lua_State* ScriptState() const { return room_->GetScriptManager()->GetScripts().begin()->second->GetState(); }

    PlayTest::PlayWorld play_;
    SceneTools::ScenePlayer* room_ = nullptr;
};

TEST_F(LuaModuleTest, AScriptReachesEveryMethodWithTheResultsItExpects) {
    play_.world.Input().MouseMotion(40, 599 - 30);
    play_.Frames(1);
    struct Case {
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        {"return panel:is_nil(), empty:is_nil(), _corvane_engine:get_layer(nil, 'panel'):is_nil()",
         "boolean:false boolean:true boolean:true"},
        {"return _corvane_engine:get_layer(scene)", "userdata:"},
        {"return select(2, _corvane_engine:get_layer(scene, 'panel/knob'))", "string:panel/knob"},
        {"return knob:get_name(), knob:get_full_path()", "string:knob string:panel/knob"},
        {"return panel:get_position(0, 0)", "number:100 number:200"},
        // Two handles on one layer.
        {"local twin = _corvane_engine:get_layer(scene, 'panel') twin:set_position(120, 210) return "
         "panel:get_position()",
         "number:120 number:210"},
        {"panel:set_alpha(1.5) return panel:get_alpha()", "number:1.5"},
        {"knob:set_alpha(-0.2) return math.abs(knob:get_alpha() + 0.2) < 1e-6", "boolean:true"},
        {"panel:set_enabled(false) local off = panel:get_enabled() panel:set_enabled(true) return off, "
         "panel:get_enabled()",
         "boolean:false boolean:true"},
        {"return panel:get_size(0, 0)", "number:100 number:50"},
        {"panel:set_scale(2, 2) return panel:get_size()", "number:200 number:100"},
        {"return panel:get_scale(0, 0)", "number:2 number:2"},
        {"panel:set_scale(1, 1) return panel:get_size()", "number:100 number:50"},
        {"panel:set_height(7.9) return panel:get_height()", "number:7"},
        {"panel:set_color(0.25, 0.5, 0.75) local r, g, b = panel:get_color(0, 0, 0) return r, g, b, panel:get_alpha()",
         "number:0.25 number:0.5 number:0.75 number:1.5"},
        {"panel:set_rotate(90, 5, 6) return panel:get_rotate(0, 0, 0)", "number:90 number:5 number:6"},
        {"return panel:get_shader():is_nil(), panel:get_model():is_nil(), caption:get_shader():is_nil(), "
         "caption:get_model():is_nil()",
         "boolean:false boolean:false boolean:true boolean:true"},
        {"return panel:is_text_layer(), caption:is_text_layer(), empty:is_text_layer()",
         "boolean:false boolean:true boolean:false"},
        {"return tolua.type(caption:get_text()), tolua.type(empty:get_text())",
         "string:std::wstring string:std::wstring"},
        {"return panel:get_text_a_a_b_b(), empty:get_text_a_a_b_b()", "string:0 0 0 0 string:0 0 0 0"},
        {"return _corvane_engine:get_elapsed_time(scene)", "number:0.125"},
        {"return _corvane_engine:get_cursor_position(scene, 0, 0)", "number:40 number:30"},
        {"return _corvane_engine:add_listener(scene, 'never', 'panel')", "string:never string:panel"},
        {"return _corvane_engine:remove_listeners_by_scene(scene)", ""},
        {"_storage.visits = 3 return _storage.visits, tolua.type(_corvane_engine), tolua.type(_storage)",
         "number:3 string:TheGame::LuaScenePlayer string:GameTools::ScriptStorage"},
    };
    for (const Case& item : cases) {
        const std::string shown = Run(item.code);
        if (std::string(item.shown) == "userdata:") {
            EXPECT_EQ(shown.rfind("userdata:", 0), 0u) << item.code;
        } else {
            EXPECT_EQ(shown, item.shown) << item.code;
        }
    }
    EXPECT_TRUE(play_.errors.empty()) << play_.errors.front();

    // The windows show what the scripts set: the alpha clamped, the colour with the kept alpha.
    EXPECT_FLOAT_EQ(Window("panel").GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Window("panel/knob").GetAlpha(), 0.0f);
    EXPECT_FALSE(Window("panel/knob").IsEffectivelyVisible() && Window("panel/knob").GetEffectiveAlpha() > 0.0001f);
    EXPECT_EQ(Window("panel").GetLayer(), 7);
    EXPECT_TRUE(Window("panel").usesOwnMatrix);
    const TheGame::EventListenerRegistry::ListenerList& pending = play_.registry.GetPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->event, "never");
    EXPECT_EQ(pending[0]->layer, room_->GetLayer("panel"));
    const auto* visits = play_.storage.Find("visits");
    ASSERT_NE(visits, nullptr);
    EXPECT_EQ(std::get<float>(*visits), 3.0f);
}

TEST_F(LuaModuleTest, TextResultsHoldTheLabelsTextAndItsLaidOutBox) {
    EXPECT_EQ(Run("held = caption:get_text() return nil"), "nil:nil");
    lua_getglobal(ScriptState(), "held");
    const auto* text = static_cast<const std::u16string*>(tolua_tousertype(ScriptState(), -1, nullptr));
    lua_pop(ScriptState(), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, u"abc");

    const std::string box = Run("return caption:get_text_a_a_b_b()");
    std::smatch numbers;
    const std::regex pattern(R"(string:(-?\d+\.\d{6}) (-?\d+\.\d{6}) (-?\d+\.\d{6}) (-?\d+\.\d{6}))");
    ASSERT_TRUE(std::regex_match(box, numbers, pattern)) << box;
    EXPECT_LT(std::stof(numbers[1]), std::stof(numbers[3]));
    EXPECT_LT(std::stof(numbers[2]), std::stof(numbers[4]));
}

// The texts handed to scripts count against the bound on what scripts keep while Lua holds
// them: copies a script dropped are collected before a copy is refused (here the script has
// stopped Lua's collector), copies it holds stop at the bound with a script error, and the
// copies Lua collects free their share.
TEST_F(LuaModuleTest, TextsAScriptHoldsStopAtTheBoundAndThoseItDroppedDoNotCount) {
    constexpr size_t kBound = size_t{16} << 10;
    const LuaTest::KeptCeiling ceiling(kBound);
    const size_t before = TheGame::HandedTexts::GetHeldBytes();
    const size_t each = TheGame::HandedTexts::HeldBytesOf(u"abc");
    EXPECT_EQ(Run("collectgarbage('stop') for i = 1, 5000 do caption:get_text() end return true"), "boolean:true");
    EXPECT_EQ(Run("held = {} for i = 1, 5000 do local ok, text = pcall(caption.get_text, caption) "
                  "if not ok then return i, text end held[i] = text end"),
              "number:" + std::to_string((kBound - before) / each + 1) +
                  " string:error in function 'get_text': texts handed to scripts would grow past their bound of "
                  "16384 bytes");
    EXPECT_EQ(Run("held = nil collectgarbage() return nil"), "nil:nil");
    EXPECT_EQ(TheGame::HandedTexts::GetHeldBytes(), before);
}

TEST_F(LuaModuleTest, AnimationHandlesPlayARangeOnceAndReadTheFramePosition) {
    CorvaneEngine::AnimationControl& control = *room_->GetLayer("panel")->GetSprite()->GetFrameAnimation();
    control.time = 3.9f;
    EXPECT_EQ(Run("shader = panel:get_shader() return shader:get_current_frame(), shader:get_frames_count()"),
              "number:3 number:" + std::to_string(control.frameCount));

    EXPECT_EQ(
        Run("shader:play(2.9, 5.2, 10) return shader:is_playing(), shader:is_complete(), shader:get_current_frame()"),
        "boolean:true boolean:false number:0");
    EXPECT_EQ(control.currentAnimation, 0);
    EXPECT_EQ(control.animations[0].first, 2u);
    EXPECT_EQ(control.animations[0].last, 5u);
    EXPECT_FLOAT_EQ(control.speed, 10.0f);
    EXPECT_FALSE(control.loop);

    control.playing = false;
    control.complete = true;
    EXPECT_EQ(Run("return shader:is_playing(), shader:is_complete()"), "boolean:false boolean:true");
}

// From a scale of 0 (or within 0.0001 of it) the window keeps that axis's size: dividing
// by the old scale would make it infinite or not a number.
TEST_F(LuaModuleTest, ScalingFromAScaleOfZeroKeepsThatAxisSize) {
    struct Case {
        const char* code;
        const char* shown;
    };
    const Case cases[] = {
        {"knob:set_scale(0, 1) return knob:get_size()", "number:0 number:20"},
        {"knob:set_scale(2, 1) return knob:get_scale()", "number:2 number:1"},
        {"return knob:get_size()", "number:0 number:20"},
        {"caption:set_scale(1, 0.00005) local w, h = caption:get_size() return w, h < 0.01", "number:200 boolean:true"},
        {"caption:set_scale(1, 1) local w, h = caption:get_size() return w, h < 0.01", "number:200 boolean:true"},
    };
    for (const Case& item : cases) EXPECT_EQ(Run(item.code), item.shown) << item.code;
    const CorvaneEngine::Vector2 size = Window("panel/knob").GetSize();
    EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y));
}

// Lua frees only the handles it owns, each once: no script reaches a function that frees an
// object (a class's collector, the finaliser) or another of tolua++'s entries, through a
// class, an object or an object's metatable, while the methods stay reachable every way.
// The handles and the engine's objects stay whole through a collection and the state's end,
// which the sanitizer build checks.
TEST_F(LuaModuleTest, NoScriptReachesTheFunctionsThatFreeObjects) {
    EXPECT_EQ(Run("shader = panel:get_shader() text = caption:get_text() return nil"), "nil:nil");
    const char* hidden[] = {
        "TheGame.LuaSceneLayer['.collector']",
        "TheGame.LuaSceneLayer.__gc",
        "getmetatable(panel)['.collector']",
        "getmetatable(panel).__gc",
        "getmetatable(panel).tolua_ubox",
        "getmetatable(panel).__index(panel, '.collector')",
        "panel['.collector']",
        "panel.__gc",
        "panel.tolua_ubox",
        "TheGame.LuaScenePlayer.__gc",
        "getmetatable(_corvane_engine).__gc",
        "_corvane_engine.__gc",
        "TheGame.LuaAnimationControl['.collector']",
        "getmetatable(shader)['.collector']",
        "shader.__gc",
        "getmetatable(text)['.collector']",
        "text['.collector']",
        "getmetatable(scene).__gc",
        "scene.__gc",
        "getmetatable(_storage).__gc",
        "getmetatable(_storage).tolua_ubox",
    };
    for (const char* read : hidden) {
        EXPECT_EQ(Run(std::string("return type(") + read + ")"), "string:nil") << read;
    }
    struct Case {
        const char* code;
        const char* shown;
    };
    const Case methods[] = {
        {"return TheGame.LuaSceneLayer.get_name(panel)", "string:panel"},
        {"return getmetatable(panel).get_full_path(knob)", "string:panel/knob"},
        {"return getmetatable(shader).get_frames_count(shader) > 0", "boolean:true"},
        {"return getmetatable(_corvane_engine).get_layer(_corvane_engine, scene, 'caption'):get_name()",
         "string:caption"},
        // What a script keeps on an object of its own, and its storage's entries, read as before.
        {"panel.note = 'kept' _storage.__gc = 4 return panel.note, _storage.__gc", "string:kept number:4"},
    };
    for (const Case& item : methods) EXPECT_EQ(Run(item.code), item.shown) << item.code;
    EXPECT_TRUE(play_.errors.empty()) << play_.errors.front();

    const char* frees[] = {
        "TheGame.LuaSceneLayer['.collector'](panel)",
        "getmetatable(panel).__gc(panel)",
        "TheGame.LuaSceneLayer['.collector'](_corvane_engine)",
        "panel['.collector'](panel)",
        "getmetatable(text)['.collector'](text)",
        "getmetatable(scene).__gc(1)",
    };
    for (const char* code : frees) {
        play_.errors.clear();
        EXPECT_EQ(Run(code), "(no line)") << code;
        EXPECT_EQ(play_.errors.size(), 1u) << code;
    }
    EXPECT_EQ(Run("collectgarbage() return panel:get_name(), shader:get_frames_count() > 0, "
                  "_corvane_engine:get_layer(scene, 'panel/knob'):get_full_path()"),
              "string:panel boolean:true string:panel/knob");
    EXPECT_EQ(Run("panel, knob, caption, empty, shader, text = nil collectgarbage() return "
                  "_corvane_engine:get_layer(scene, 'caption'):get_name()"),
              "string:caption");
}

// A handle type's collector (the one tolua++ runs when Lua collects a handle) deletes only
// a handle of its own type that Lua owns, and only once: whatever else it is given stays
// whole, which the sanitizer build checks.
TEST_F(LuaModuleTest, AHandleCollectorFreesOnlyAHandleLuaOwns) {
    EXPECT_EQ(Run("held = _corvane_engine:get_layer(scene, 'panel') shader = held:get_shader() return nil"), "nil:nil");
    lua_State* state = ScriptState();
    TheGame::LuaSceneLayer engines(room_->GetLayer("panel"));
    const std::function<void()> arguments[] = {
        [&] { lua_getglobal(state, "_corvane_engine"); },
        [&] { tolua_pushusertype(state, &engines, TheGame::LuaSceneLayer::kLuaType); },
        [&] { lua_getglobal(state, "shader"); },
        [&] { lua_getglobal(state, "scene"); },
        [&] { lua_pushnumber(state, 1); },
        [&] { lua_pushnil(state); },
        [&] { lua_getglobal(state, "held"); },
        [&] { lua_getglobal(state, "held"); },
    };
    for (const auto& push : arguments) {
        luaL_getmetatable(state, TheGame::LuaSceneLayer::kLuaType);
        lua_pushliteral(state, ".collector");
        lua_rawget(state, -2);
        lua_remove(state, -2);
        push();
        EXPECT_EQ(lua_pcall(state, 1, 0, 0), 0);
    }
    EXPECT_EQ(engines.GetLayer(), room_->GetLayer("panel"));
    // The freed handle holds nothing any more; every other one works.
    EXPECT_EQ(Run("return held:get_name()"), "(no line)");
    EXPECT_EQ(Run("collectgarbage() return shader:get_frames_count() > 0, _corvane_engine:get_layer(scene, "
                  "'panel'):get_name()"),
              "boolean:true string:panel");
}

// Each faulty call raises a Lua error that the script call reports; the next call runs.
TEST_F(LuaModuleTest, EmptyHandlesAndWronglyTypedArgumentsRaiseErrorsAndPlayGoesOn) {
    struct Case {
        const char* code;
        const char* reported;
    };
    const Case cases[] = {
        {"return empty:get_alpha()", "get_alpha"},
        {"return empty:set_position(1, 2)", "set_position"},
        {"return empty:get_shader()", "get_shader"},
        {"return panel:set_alpha('high')", "set_alpha"},
        {"return panel:set_position(1)", "set_position"},
        {"return panel:set_enabled(3)", "set_enabled"},
        {"return panel.get_name()", "invalid 'self' in function 'get_name'"},
        {"return panel:get_size('wide')", "get_size"},
        {"return _corvane_engine:get_layer(5, 'panel')", "get_layer"},
        {"return _corvane_engine:get_layer(scene, {})", "get_layer"},
        {"return _corvane_engine:add_listener(nil, 'on_frame')", "add_listener"},
        {"return _corvane_engine.get_elapsed_time()", "invalid 'self' in function 'get_elapsed_time'"},
        {"return _corvane_engine:get_layer(scene, 'nothing'):get_model()", "get_model"},
    };
    for (const Case& item : cases) {
        play_.errors.clear();
        EXPECT_EQ(Run(item.code), "(no line)") << item.code;
        ASSERT_EQ(play_.errors.size(), 1u) << item.code;
        EXPECT_NE(play_.errors[0].find(item.reported), std::string::npos) << play_.errors[0];
        EXPECT_EQ(Run("return panel:get_name()"), "string:panel") << "after " << item.code;
    }
    // Calls on an empty handle that need no layer.
    EXPECT_EQ(Run("return empty:is_nil(), empty:is_text_layer(), empty:get_text_a_a_b_b()"),
              "boolean:true boolean:false string:0 0 0 0");
}

}  // namespace
