// Calls from game code into a scene's scripts with arguments: a scene of three scripts, two
// of which define the called function and write what they received.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "game/play/script/ScriptCalls.h"
#include "scene/SceneScriptManager.h"
#include "tests/game/play/PlayWorld.h"
#include "tools/ScriptLimits.h"

namespace {

using PlayTest::Lines;

// The scripts are listed as b, a, c while the tests expect a's line before b's, so the order of
// the calls is that of the script keys and not that of this list.
constexpr const char* kDuo = R"(<duo><animations/><layers/><maps/>
  <scripts><b file_name="b.lua"/><a file_name="a.lua"/><c file_name="c.lua"/></scripts>
</duo>)";

constexpr const char* kSilent = R"(<silent><animations/><layers/><maps/></silent>)";

// `probe` writes its script's name, whether its first argument is the scene, then the rest;
// its first argument "fail" makes it raise an error instead.
std::string ProbeScript(const std::string& name) {
    // kShow goes first because probe calls show, which this text does not define. The name is
    // pasted in as a literal, so each copy prints its own name and its error can be told from that
    // of the other copy.
    return std::string(PlayTest::kShow) +
           "function probe(s, first, ...)\n"
           "  if first == 'fail' then error('" +
           name +
           " failed') end\n"
           "  show('" +
           name +
           "', tolua.type(s), s == scene, first, ...)\n"
           "end\n";
}

class ScriptCallsTest : public ::testing::Test {
protected:
    // The three files are written before Start is given the scene's path. Script c defines only
    // other, so a call of probe should add no line for it.
    ScriptCallsTest() {
        play_.Write("data\\scenes\\duo\\duo.xml", kDuo);
        play_.Write("data\\scenes\\duo\\a.lua", ProbeScript("a"));
        play_.Write("data\\scenes\\duo\\b.lua", ProbeScript("b"));
        play_.Write("data\\scenes\\duo\\c.lua", "function other(s) Write('c called') end\n");
        duo_ = &play_.Start("duo", "data\\scenes\\duo\\duo.xml");
        play_.Frames(1);
    }

    // Read through duo_ at each use, so a test that starts the scene again only has to assign
    // duo_.
    const SceneTools::SceneScriptManager* Scripts() const { return duo_->GetScriptManager(); }
    GameTools::LuaScript& Script(const std::string& key) const { return *Scripts()->GetScripts().at(key); }

    // What the scripts wrote, in order.
    Lines Written() {
        // Collect brings in what the scripts wrote, and the list is emptied after the copy. Each
        // call therefore returns only the lines since the one before, which the loop over the call
        // forms relies on.
        play_.Collect();
        Lines lines = play_.written;
        play_.written.clear();
        return lines;
    }

    PlayTest::PlayWorld play_;
    // Points at the scene that play_ started. After Remove it must be given the result of a new
    // Start, or null, before anything uses it again.
    SceneTools::ScenePlayer* duo_ = nullptr;
};

TEST_F(ScriptCallsTest, EachScriptThatDefinesTheFunctionGetsTheSceneThenTheArguments) {
    struct Case {
        const char* form;
        std::function<void(const SceneTools::SceneScriptManager*)> call;
        const char* arguments;
    };
    // The on frame and on exit forms put their own word, on_frame or on_exit, before the caller's
    // argument; the others pass just what they are given. The fractions used are exact in binary,
    // so 0.25 prints without rounding digits.
    const Case cases[] = {
        {"on frame", [](auto* s) { TheGame::CallScriptsOnFrame(s, "probe", 0.25f); }, "string:on_frame number:0.25"},
        {"two strings", [](auto* s) { TheGame::CallScriptsWithTwoStrings(s, "probe", "on_click", "key"); },
         "string:on_click string:key"},
        {"string", [](auto* s) { TheGame::CallScriptsWithString(s, "probe", "click_on_key"); }, "string:click_on_key"},
        {"on exit", [](auto* s) { TheGame::CallScriptsOnExit(s, "probe", "duo"); }, "string:on_exit string:duo"},
        {"number", [](auto* s) { TheGame::CallScriptsWithNumber(s, "probe", -7); }, "number:-7"},
        {"two numbers", [](auto* s) { TheGame::CallScriptsWithTwoNumbers(s, "probe", 1.5f, -2.0f); },
         "number:1.5 number:-2"},
    };
    // Common to every expected line: the type tolua reports for the first argument, and true
    // because that argument equals the script's own global scene.
    const std::string scene = "string:SceneTools::ScenePlayer boolean:true ";
    for (const Case& item : cases) {
        item.call(Scripts());
        EXPECT_EQ(Written(), (Lines{"a " + scene + item.arguments, "b " + scene + item.arguments})) << item.form;
    }
    EXPECT_TRUE(play_.errors.empty());
}

TEST_F(ScriptCallsTest, AnErrorInOneScriptIsReportedAndTheNextScriptStillRuns) {
    // The new a.lua keeps the first probe in a local and wraps it. Only the argument "a only"
    // becomes "fail", so one and the same call raises an error in a and is printed normally by b.
    play_.Write(
        "data\\scenes\\duo\\a.lua",
        ProbeScript("a") +
            "local probe_ = probe\n"
            "function probe(s, first, ...) if first == 'a only' then first = 'fail' end probe_(s, first, ...) end\n");
    // The scene is ended and started again so that it runs the new a.lua. The errors are cleared
    // afterwards, so the counts below start from zero.
    play_.Remove(*duo_);
    duo_ = &play_.Start("duo", "data\\scenes\\duo\\duo.xml");
    play_.Frames(1);
    play_.errors.clear();

    TheGame::CallScriptsWithString(Scripts(), "probe", "a only");
    EXPECT_EQ(Written(), Lines{"b string:SceneTools::ScenePlayer boolean:true string:a only"});
    ASSERT_EQ(play_.errors.size(), 1u);
    EXPECT_NE(play_.errors[0].find("a failed"), std::string::npos) << play_.errors[0];

    // The form for a single script returns whether the call went through: false for a, which
    // raises the error a second time, and true for b.
    EXPECT_FALSE(TheGame::CallScriptWithString(*Scripts(), Script("a.lua"), "probe", "a only"));
    EXPECT_TRUE(TheGame::CallScriptWithString(*Scripts(), Script("b.lua"), "probe", "a only"));
    play_.Collect();
    // The same error again is only counted (LuaScript::CallFunction); the count is logged
    // when the scene ends.
    EXPECT_EQ(play_.errors.size(), 1u);
    // The error was raised twice, once reported in full and once counted, hence "1 time" in the
    // line that ending the scene adds.
    play_.Remove(*duo_);
    duo_ = nullptr;
    play_.Collect();
    ASSERT_EQ(play_.errors.size(), 2u);
    EXPECT_NE(play_.errors[1].find("function \"probe\" repeated its last error 1 time"), std::string::npos)
        << play_.errors[1];
}

// A per-frame callback that the limits end would take their time again at every frame.
TEST_F(ScriptCallsTest, ACallbackEndedForRunningTooLongIsNotCalledAgain) {
    // The limits are shared by all scripts, so they are saved here and put back before the checks,
    // where a failed ASSERT would leave the test early.
    const GameTools::ScriptLimits::Settings saved = GameTools::ScriptLimits::GetSettings();
    GameTools::ScriptLimits::Settings tiny;
    tiny.callTimeLimit = std::chrono::milliseconds(300);
    GameTools::ScriptLimits::SetSettings(tiny);
    // The line is written before the endless loop, so the number of "a spins" lines tells how
    // often the function was entered.
    play_.Write("data\\scenes\\duo\\a.lua", "function spin(s) Write('a spins') while true do end end\n");
    play_.Write("data\\scenes\\duo\\b.lua", "function spin(s) Write('b spins once') end\n");
    play_.Remove(*duo_);
    duo_ = &play_.Start("duo", "data\\scenes\\duo\\duo.xml");
    play_.Frames(1);
    play_.errors.clear();

    for (int frame = 0; frame < 3; ++frame) TheGame::CallScriptsOnFrame(Scripts(), "spin", 0.25f);
    EXPECT_FALSE(TheGame::CallScriptOnFrame(*Scripts(), Script("a.lua"), "spin", 0.25f));
    GameTools::ScriptLimits::SetSettings(saved);

    EXPECT_EQ(Written(), (Lines{"a spins", "b spins once", "b spins once", "b spins once"}));
    const std::string header = "Lua script: Error in file \"data\\scenes\\duo\\a.lua\"";
    // One error for the ended call and one saying that it is not called again. The two later
    // frames and the direct call add none.
    ASSERT_EQ(play_.errors.size(), 2u);
    EXPECT_NE(play_.errors[0].find(header + " script function \"spin\" ran for more than 300 ms and was ended"),
              std::string::npos)
        << play_.errors[0];
    EXPECT_NE(play_.errors[1].find(header + " function \"spin\" is not called again"), std::string::npos)
        << play_.errors[1];
}

TEST_F(ScriptCallsTest, ASceneWithoutScriptsCallsNothing) {
    play_.Write("data\\scenes\\silent.xml", kSilent);
    SceneTools::ScenePlayer& silent = play_.Start("silent", "data\\scenes\\silent.xml");
    play_.Frames(1);
    play_.errors.clear();
    TheGame::CallScriptsWithTwoNumbers(silent.GetScriptManager(), "probe", 1.0f, 2.0f);
    TheGame::CallScriptsWithString(nullptr, "probe", "x");
    // A function no script defines is called nowhere.
    TheGame::CallScriptsWithNumber(Scripts(), "missing", 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(play_.errors.empty());
}

}  // namespace
