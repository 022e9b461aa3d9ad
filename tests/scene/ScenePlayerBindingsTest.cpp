// What scene scripts can call, run through a whole scene player on the scene test world:
// scripts clicking, firing events and reading back their results frame by frame.
#include "scene/ScenePlayerBindings.h"

#include "authoring/WriteFile.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneSoundManager.h"
#include "scene/SceneState.h"
#include "scene/SceneTimerManager.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/HalfSizeScreen.h"
#include "tests/support/LuaShowFunction.h"
#include "tests/support/SceneWorld.h"
#include "tests/tools/KeptCeiling.h"
#include "tools/SoundLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A door, a key beside it and a backdrop; the event OPEN moves the door to the right.
constexpr const char* kRoom = R"(<room>
  <animations><open><window position="560 220"/></open></animations>
  <layers>
    <back shader="scene/white" position="0 0" size="800 600" color="0.2 0.25 0.3 1"/>
    <door shader="scene/white" position="120 160" size="160 280" color="0.55 0.35 0.2 1" maps="door"/>
    <key shader="scene/checker" position="560 60" size="64 64"/>
  </layers>
  <maps><door><opening event="OPEN" animation="open"/></door></maps>
  <scripts><main file_name="room.lua"/></scripts>
</room>)";

// The key's centre, in client pixels (the GUI point (592, 92)).
constexpr int kKeyX = 592;
constexpr int kKeyY = 599 - 92;

// Play() puts this helper in front of the script, so its lines count in the line numbers of script
// errors.
constexpr const char* kShow = TestSupport::kLuaShowFunction;

std::filesystem::path Golden(const char* name) {
    return std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/scene/data" / name;
}

class ScenePlayerBindingsTest : public ::testing::Test {
protected:
    // The player was given pointers to the world's resources and window, so it goes first.
    ~ScenePlayerBindingsTest() override { player_.reset(); }

    void Write(const std::string& relative, const std::string& text) const {
        Authoring::WriteFile(world_.Install() / relative, text);
    }

    // The room with this script, started.
    SceneTools::ScenePlayer& Play(const std::string& script, GameTools::SoundLibrary* sounds = nullptr) {
        Write("data/scenes/room.xml", kRoom);
        Write("data/scenes/room.lua", kShow + script);
        // The new player is built before the old one is released, so a test that plays several
        // scripts resets player_ in between.
        player_ = std::make_unique<SceneTools::ScenePlayer>("data\\scenes\\room.xml", &world_.Resources(),
                                                            world_.GUI().GetMiddleLayerWindow(), nullptr, sounds,
                                                            nullptr, nullptr, nullptr, false);
        player_->Start();
        return *player_;
    }

    // A frame; the engine empties its log at the start of every frame, so the lines are kept.
    void Frame(uint32_t milliseconds = 16, const std::function<void()>& beforeTheScene = {}) {
        // The scene updates inside the world's frame, after beforeTheScene has had its chance to
        // change the input. If the update throws, the log of that frame is not collected.
        world_.Frame(milliseconds, [&] {
            if (beforeTheScene) beforeTheScene();
            player_->Update();
        });
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            std::string text = CorvaneEngine::ToNarrowString(message.text);
            // An error's text carries one extra character at each end, which is cut off here. The
            // text must therefore not be empty.
            if (message.kind == CorvaneEngine::MessageManager::kError) text = text.substr(1, text.size() - 2);
            (message.kind == CorvaneEngine::MessageManager::kError ? errors_ : messages_).push_back(text);
        }
    }

    // The plain log lines that begin with the tag's word.
    Lines Shown(const std::string& tag) const {
        Lines lines;
        for (const std::string& text : messages_) {
            // The space after the tag keeps case1 from also matching case10. A line equal to the
            // tag comes from a show() without values.
            if (text.rfind(tag + " ", 0) == 0 || text == tag) lines.push_back(text);
        }
        return lines;
    }

    // Saves the scene's state into the file below the install folder, as a place is saved;
    // gives whether it was saved.
    bool SaveState(const std::string& name) {
        // CreateState() gives the record its shape and FillState() puts the current values in.
        // Only the result of Save() is passed on, so the caller decides whether a failed save is
        // expected.
        auto state = player_->CreateState();
        player_->FillState(*state);
        return state->Save(SceneTest::EnginePath(world_.Install() / name));
    }

    // A fresh player of the room with the state read from the file.
    std::unique_ptr<SceneTools::ScenePlayer> Restored(const std::string& name) {
        // This player stands beside player_ and is not started here, so what the tests find in it
        // comes from the file.
        auto restored = std::make_unique<SceneTools::ScenePlayer>("data\\scenes\\room.xml", &world_.Resources(),
                                                                  world_.GUI().GetMiddleLayerWindow(), nullptr, nullptr,
                                                                  nullptr, nullptr, nullptr, false);
        auto state = restored->CreateState();
        EXPECT_TRUE(state->Load(SceneTest::EnginePath(world_.Install() / name)));
        restored->RestoreState(*state);
        return restored;
    }

    std::string ScreenMismatch(const char* golden) const {
        CorvaneEngine::Image screen;
        CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
        // The comparison gives an empty text when the pictures agree and otherwise says what
        // differs.
        return TestSupport::CompareWithGolden(Golden(golden), TestSupport::HalfSizeScreen(screen), 2);
    }

    // Declared before player_, so it is built first and still exists when the player is destroyed.
    SceneTest::SceneWorld world_;
    std::unique_ptr<SceneTools::ScenePlayer> player_;
    // Both lists grow from frame to frame, so a test that runs several scripts has to clear them
    // itself.
    Lines messages_;
    Lines errors_;
};

// The script gets no direct hold on the door. It fires OPEN, the door's map answers it with the
// animation open, and that puts the window at (560, 220).
TEST_F(ScenePlayerBindingsTest, AClickOnTheKeyTakesItAndOpensTheDoor) {
    SceneTools::ScenePlayer& scene = Play(R"(
function update(scene)
  if scene:is_mouse_on_layer("key") then scene:set_var("_over_key", "1") end
  if scene:is_clicked_on_layer("key") then
    scene:set_var("_got_key", "1")
    scene:fire_event("OPEN")
  end
end)");
    world_.Input().MouseMotion(kKeyX, kKeyY);
    Frame();
    Frame();
    // Pointing alone sets _over_key and leaves _got_key empty, which shows that hovering is not
    // taken for a click.
    EXPECT_EQ(scene.GetVariable("_over_key"), "1");
    EXPECT_EQ(scene.GetVariable("_got_key"), "");
    EXPECT_FLOAT_EQ(scene.GetLayerPosX("door"), 120.0f);
    std::string mismatch = ScreenMismatch("scene_script_door_shut.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;

    // Variable and door position are both checked after a single frame: the event takes effect in
    // the frame in which the script fires it.
    world_.Input().MouseButton(SDL_BUTTON_LEFT, true, kKeyX, kKeyY);
    Frame();
    EXPECT_EQ(scene.GetVariable("_got_key"), "1");
    EXPECT_FLOAT_EQ(scene.GetLayerPosX("door"), 560.0f);
    mismatch = ScreenMismatch("scene_script_door_open.png");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// A binding gives back its own result, if it has one, followed by the text arguments as it
// understood them. A missing argument, a table or a boolean arrives as empty text and a number as
// its digits.
TEST_F(ScenePlayerBindingsTest, ArgumentsConvertAndTextsComeBackAfterTheResult) {
    struct Case {
        const char* call;
        const char* shown;
    };
    // The order matters: get_var('n') finds the 12 that the line before it stored. is_layer needs
    // the exact name, while get_layer_pos_x also takes a part of it, so oor gives the door's 120;
    // no match gives 0. Number arguments do not come back, and a negative group, NaN or a huge
    // value raises no script error.
    const Case cases[] = {
        {"Write(12)", "string:12"},
        {"Write()", "string:"},
        {"select('#', scene:get_var('x'))", "number:2"},
        {"scene:get_var('never')", "string: string:never"},
        {"scene:set_var('n', 12)", "string:n string:12"},
        {"scene:get_var('n')", "string:12 string:n"},
        {"scene:get_var()", "string: string:"},
        {"scene:get_var({})", "string: string:"},
        {"scene:get_var(true)", "string: string:"},
        {"scene:dbg_write(3.5)", "string:3.5"},
        {"scene:is_layer('door')", "boolean:true string:door"},
        {"scene:is_layer('oor')", "boolean:false string:oor"},
        {"scene:get_layer_pos_x('oor')", "number:120 string:oor"},
        {"scene:get_layer_pos_y('nothing')", "number:0 string:nothing"},
        {"scene:is_timer('none')", "boolean:false string:none"},
        {"scene:is_playing_sound('none')", "boolean:false string:none"},
        {"scene:is_sound_complete(7)", "boolean:false string:7"},
        {"scene:fire_event_on_layers('OPEN', 'nothing')", "string:OPEN string:nothing"},
        {"scene:play_sound_in_group('x', 2.9)", "string:x"},
        {"scene:mute_sounds_group(-1)", ""},
        {"scene:set_sounds_group_volume_multiplier(0/0, 1e300)", ""},
    };
    // All calls go into one init(), each under its own tag, so a single frame runs them all and a
    // wrong result can be traced to its call.
    std::string script = "function init(scene)\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        script += "  show('case" + std::to_string(i) + "', " + cases[i].call + ")\n";
    }
    SceneTools::ScenePlayer& scene = Play(script + "end\n");
    Frame();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string tag = "case" + std::to_string(i);
        // A call without results shows the bare tag, with no space after it.
        const std::string expected = *cases[i].shown != '\0' ? tag + " " + cases[i].shown : tag;
        EXPECT_EQ(Shown(tag), Lines{expected}) << cases[i].call;
    }
    EXPECT_EQ(Shown("12"), Lines{"12"});  // Write logs the text of its argument
    // The filter kept OPEN from the door.
    EXPECT_FLOAT_EQ(scene.GetLayerPosX("door"), 120.0f);
}

// A script writing a large text every frame would fill the disk: the log keeps its start.
TEST_F(ScenePlayerBindingsTest, AWriteOfAHugeTextLogsOnlyItsStartAndGivesTheWholeTextBack) {
    // The length is taken from the text Write() gives back, so it shows that only the log is
    // shortened.
    Play("function init(scene) show('length', #Write(string.rep('w', 1048576))) end\n");
    Frame();
    EXPECT_EQ(Shown("length"), Lines{"length number:1048576"});
    // The log also holds the line from show(), so the written text is searched for by its first
    // letters.
    const auto written = std::find_if(messages_.begin(), messages_.end(),
                                      [](const std::string& line) { return line.rfind("www", 0) == 0; });
    ASSERT_NE(written, messages_.end());
    EXPECT_EQ(*written, std::string(4096, 'w') + "... (cut, 1048576 bytes in all)");
}

// The texts scripts give to a store of variables count against the bound on what scripts
// keep: a replaced value frees its share, new values and new names grow the count.
TEST_F(ScenePlayerBindingsTest, SetVarIsRefusedPastTheBoundOnWhatScriptsKeep) {
    constexpr size_t kBound = size_t{1} << 20;
    // The bound applies while this object exists, here until the end of the test.
    const LuaTest::KeptCeiling ceiling(kBound);
    // The first form stores large values under short names, the second empty values under large
    // names. Both must reach the bound, since names count as well as values.
    for (const char* arguments : {"'v' .. i, text", "text .. i, ''"}) {
        SCOPED_TRACE(arguments);
        // The 200 replacements would come to over 3 MiB if each counted, far past the bound. The
        // second loop asks for about 15 MiB of new entries, so it has to be refused before it
        // ends. Emptying same then makes room for the 8192 characters of after.
        SceneTools::ScenePlayer& scene = Play(std::string(R"(
function init(scene)
  local text = string.rep('v', 16384)
  for i = 1, 200 do scene:set_var('same', text .. i) end
  show('same', #scene:get_var('same'))
  for i = 1, 1000 do
    local ok, message = pcall(scene.set_var, scene, )") +
                                              arguments + R"()
    if not ok then show('refused', message) break end
  end
  scene:set_var('same', '')
  show('freed', (pcall(scene.set_var, scene, 'after', string.rep('w', 8192))))
end
)");
        Frame();
        // The last value is the 16384 letters with the digits of 200 behind them, 16387 in all.
        EXPECT_EQ(Shown("same"), Lines{"same number:16387"});
        EXPECT_EQ(Shown("refused"), Lines{"refused string:scene variables would grow past their bound of 1 MiB"});
        EXPECT_EQ(Shown("freed"), Lines{"freed boolean:true"});
        EXPECT_LE(scene.GetVariables()->GetHeldBytes(), kBound);
        // The lower limit shows that the store was refused near its bound and not long before.
        EXPECT_GT(scene.GetVariables()->GetHeldBytes(), kBound - 20000);
        player_.reset();
        messages_.clear();
    }
}

// The scene's state writes each timer's name as a short string: a longer name would fail
// every save of the place while the timer lives, so it is refused when the timer is made.
TEST_F(ScenePlayerBindingsTest, ATimerNameTheSavedStateCannotHoldIsRefusedAndThePlaceStillSaves) {
    // The longest name that is accepted; one character more is refused.
    const std::string longest(254, 'k');
    const std::string refused = "boolean:false string:timer name is longer than 254 characters";
    struct Case {
        const char* arguments;
        std::string shown;
    };
    // The refusal must not depend on how the duration is given, so a single duration, two numbers
    // and none at all are tried. The accepted timer lasts 1e30 seconds so that it is still there
    // when the state is saved.
    const Case cases[] = {
        {"string.rep('t', 255), 1e30", refused},
        {"string.rep('s', 255), 0, 5", refused},
        {"string.rep('m', 1000)", refused},
        {"string.rep('k', 254), 1e30", "boolean:true string:" + longest},
    };
    std::string script = "function init(scene)\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        script +=
            "  show('case" + std::to_string(i) + "', pcall(scene.create_timer, scene, " + cases[i].arguments + "))\n";
    }
    SceneTools::ScenePlayer& scene = Play(script + "end\n");
    Frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string tag = "case" + std::to_string(i);
        EXPECT_EQ(Shown(tag), Lines{tag + " " + cases[i].shown}) << cases[i].arguments;
    }
    // The refused calls left nothing behind: the one timer is the one with 254 characters.
    EXPECT_EQ(scene.GetTimerManager()->GetTimers().size(), 1u);

    // The list of failed saves is shared, so it is emptied first and then speaks only of the save
    // below.
    CorvaneEngine::FailedSaves::Clear();
    EXPECT_TRUE(SaveState("room.scf"));
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
    const std::unique_ptr<SceneTools::ScenePlayer> restored = Restored("room.scf");
    const SceneTools::SceneTimer* timer = restored->GetTimerManager()->FindTimer(longest);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->GetDuration(), 1e30f);
    EXPECT_EQ(restored->GetTimerManager()->GetTimers().size(), 1u);
}

// Lua's pattern matcher nested a C call per pattern item without a bound, so a deep pattern
// ended the game on entering the place, under pcall too. It is a script error now.
TEST_F(ScenePlayerBindingsTest, ADeepPatternIsAScriptErrorAndThePlaceGoesOnAndSaves) {
    // One deep pattern is tried in init() and one in the first update(). Each is followed by a
    // set_var(), whose value shows that the script went on after the refusal.
    SceneTools::ScenePlayer& scene = Play(R"(
local function deep_match()
  return pcall(string.match, string.rep('a', 120000), string.rep('a?', 120000))
end
function init(scene)
  show('entering', deep_match())
  scene:set_var('entered', 'went on')
end
frames = 0
function update(scene)
  frames = frames + 1
  if frames == 1 then
    show('updating', pcall(function() return ('a'):gsub(string.rep('a-', 120000), '') end))
    scene:set_var('updated', 'went on')
  end
end
)");
    Frame();
    Frame();
    // In init() pcall calls string.match directly, so no script line stands in front of the
    // message. The gsub call sits in a Lua function and gets file and line; the 22 includes the
    // lines of show() that come before the script.
    const std::string refusal = "pattern too complex: its matching could nest deeper than 200 levels";
    EXPECT_EQ(Shown("entering"), Lines{"entering boolean:false string:" + refusal});
    // Called from a line of the script, the error names that line.
    EXPECT_EQ(Shown("updating"),
              Lines{"updating boolean:false string:[string \"data\\scenes\\room.lua\"]:22: " + refusal});
    // Both errors were caught by pcall in the script, so neither reaches the log.
    EXPECT_TRUE(errors_.empty());

    CorvaneEngine::FailedSaves::Clear();
    EXPECT_TRUE(SaveState("room.scf"));
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
    const std::unique_ptr<SceneTools::ScenePlayer> restored = Restored("room.scf");
    EXPECT_EQ(restored->GetVariable("entered"), "went on");
    EXPECT_EQ(restored->GetVariable("updated"), "went on");
    EXPECT_EQ(scene.GetVariable("updated"), "went on");
}

// Timers count their names and a cost each against the bound on what scripts keep: a
// replaced timer counts once, run-out timers free their share, and the state saved at the
// bound stays below it and loads again.
TEST_F(ScenePlayerBindingsTest, CreateTimerIsRefusedPastTheBoundOnWhatScriptsKeep) {
    constexpr size_t kBound = size_t{1} << 20;
    const LuaTest::KeptCeiling ceiling(kBound);
    // The first frame replaces same 10000 times and then fills the store with timers of 0 seconds.
    // These have run out by the second frame, so after is accepted and the store can be filled
    // again with lasting ones. Each fill asks for 20000 names of more than 240 characters, over 4
    // MiB, so it has to end in a refusal.
    SceneTools::ScenePlayer& scene = Play(R"(
local name = string.rep('t', 240)
function fill(scene, tag, duration)
  for i = 1, 20000 do
    local ok, message = pcall(scene.create_timer, scene, name .. i, duration)
    if not ok then show(tag, i > 2000, message) return end
  end
end
frames = 0
function update(scene)
  frames = frames + 1
  if frames == 1 then
    for i = 1, 10000 do scene:create_timer('same', 0) end
    fill(scene, 'short', 0)
  elseif frames == 2 then
    show('freed', (pcall(scene.create_timer, scene, 'after', 1e30)))
    fill(scene, 'lasting', 1e30)
  end
end
)");
    Frame();
    Frame();
    // The first value shown is i > 2000: the refusal came only after 2000 timers had been
    // accepted.
    const std::string refused = " boolean:true string:timers would grow past their bound of 1 MiB";
    EXPECT_EQ(Shown("short"), Lines{"short" + refused});
    EXPECT_EQ(Shown("freed"), Lines{"freed boolean:true"});
    EXPECT_EQ(Shown("lasting"), Lines{"lasting" + refused});

    CorvaneEngine::FailedSaves::Clear();
    ASSERT_TRUE(SaveState("room.scf"));
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
    EXPECT_LT(std::filesystem::file_size(world_.Install() / "room.scf"), kBound);
    // Only the long-lasting timers are left by now, so the count after loading shows that none was
    // lost on the way.
    const size_t timers = scene.GetTimerManager()->GetTimers().size();
    EXPECT_GT(timers, 2000u);
    EXPECT_EQ(Restored("room.scf")->GetTimerManager()->GetTimers().size(), timers);
}

TEST_F(ScenePlayerBindingsTest, ATimerGetsTheDurationItsArgumentsAsk) {
    struct Case {
        const char* arguments;
        float duration;
    };
    // Two numbers (numeric text included) reach (name, longest, shortest); anything else
    // reaches (name, duration).
    const Case cases[] = {
        {"'a'", 0.0f},         {"'b', 4", 4.0f},        {"'c', '3'", 3.0f},
        {"'d', 0, 5", 5.0f},   {"'e', '0', '5'", 5.0f}, {"'f', 0, 5, 1", 0.0f},
        {"'g', 0, 'x'", 0.0f}, {"'h', 7, 7", 7.0f},     {"'i', 9, nil", 9.0f},
    };
    // r is the one timer whose duration is really drawn, so only its limits 2 and 5 can be
    // checked. Where the first number is 0, as for d and e, the second is taken as it stands.
    std::string script = "function init(scene)\n  scene:create_timer('r', 2, 5)\n";
    for (const Case& c : cases) script += std::string("  scene:create_timer(") + c.arguments + ")\n";
    SceneTools::ScenePlayer& scene = Play(script + "end\n");
    // Runs the scripts without a whole frame, in which the timers of 0 seconds would run out.
    scene.RunScripts();

    const SceneTools::SceneTimerManager& timers = *scene.GetTimerManager();
    for (const Case& c : cases) {
        // The arguments begin with a quote, so the character after it is the timer's one-letter
        // name.
        const std::string name(1, c.arguments[1]);
        ASSERT_NE(timers.FindTimer(name), nullptr) << c.arguments;
        EXPECT_FLOAT_EQ(timers.FindTimer(name)->GetDuration(), c.duration) << c.arguments;
    }
    const float drawn = timers.FindTimer("r")->GetDuration();
    EXPECT_GE(drawn, 2.0f);
    EXPECT_LE(drawn, 5.0f);
}

// is_timer() is true only in the frame in which the timer runs out, before that and afterwards it
// is false. The timer without a duration gives true in the very frame that creates it.
TEST_F(ScenePlayerBindingsTest, ATimerWithoutDurationRunsOutThatFrameAndOneOfFiveSecondsLastsFive) {
    Play(R"(
frames = 0
function init(scene)
  scene:create_timer("now")
  scene:create_timer("five", 0, 5)
end
function update(scene)
  frames = frames + 1
  show("frame" .. frames, scene:is_timer("now"), scene:is_timer("five"))
end)");
    // 40 frames of 1/8 s after the first: exactly 5 s.
    for (int frame = 0; frame < 42; ++frame) Frame(125);
    // Lua keeps only the first result of a call that is not the last argument, so the name of now
    // is missing here while that of five follows its result.
    const Lines expected = {"frame1 boolean:true boolean:false string:five"};
    EXPECT_EQ(Shown("frame1"), expected);
    EXPECT_EQ(Shown("frame2"), Lines{"frame2 boolean:false boolean:false string:five"});
    EXPECT_EQ(Shown("frame40"), Lines{"frame40 boolean:false boolean:false string:five"});
    // The timer starts in frame 1, and 40 steps of 0.125 s end in frame 41. Such steps add up
    // exactly in binary, so no rounding can move the end by a frame.
    EXPECT_EQ(Shown("frame41"), Lines{"frame41 boolean:false boolean:true string:five"});
    EXPECT_EQ(Shown("frame42"), Lines{"frame42 boolean:false boolean:false string:five"});
}

// The key is asked for once as space and once as SPACE, and both work: case does not count in key
// names.
TEST_F(ScenePlayerBindingsTest, KeysAreHeldUntilReleasedAndPressedOnlyInTheirFirstFrame) {
    Play(R"(
frames = 0
function update(scene)
  frames = frames + 1
  show("frame" .. frames, scene:is_key_pressed("space"), scene:is_key_pressed_once("SPACE"),
       scene:is_any_key_pressed(), scene:is_any_key_pressed_once())
end)");
    Frame();
    world_.Input().Key(SDL_SCANCODE_SPACE, true);
    Frame();
    Frame();
    // The key is still held down here, so what the last frame shows comes from this switch alone.
    player_->GetLayerContainer()->input = false;
    Frame();
    EXPECT_EQ(Shown("frame1"), Lines{"frame1 boolean:false boolean:false boolean:false boolean:false"});
    EXPECT_EQ(Shown("frame2"), Lines{"frame2 boolean:true boolean:true boolean:true boolean:true"});
    EXPECT_EQ(Shown("frame3"), Lines{"frame3 boolean:true boolean:false boolean:true boolean:false"});
    // A scene that takes no input hears no key.
    EXPECT_EQ(Shown("frame4"), Lines{"frame4 boolean:false boolean:false boolean:false boolean:false"});
}

// 126.25 becomes 127, where rounding to the nearest would give 126. The position is set inside the
// frame, just before the scene updates, so the script sees it unchanged.
TEST_F(ScenePlayerBindingsTest, CursorPositionsAreRoundedUp) {
    Play(R"(function update(scene) show("cursor", scene:get_cursor_pos_x(), scene:get_cursor_pos_y()) end)");
    // The game may place the pointer between whole units.
    Frame(16, [&] { world_.GUI().SetMousePosition({126.25f, 80.5f}); });
    EXPECT_EQ(Shown("cursor"), Lines{"cursor number:127 number:81"});
}

// Scene operations end the game as they would without a script: the script's protected call
// does not turn them into script errors.
TEST_F(ScenePlayerBindingsTest, AFailingSceneOperationEndsTheGame) {
    // pcall would turn a script error into a result and the frame would end normally. The missing
    // layer raises a fatal error instead, which passes through pcall and out of the frame.
    Play(R"(function update(scene) pcall(scene.play_animation_on_layer, scene, "open", "missing") end)");
    EXPECT_EQ(SceneTest::FatalText([&] { Frame(); }),
              u"Scene 'room'. Function PlayAnimationOnLayer(): Can't find layer with name 'missing'!");
}

TEST_F(ScenePlayerBindingsTest, TheFadeTimeOfStoppingASoundMayBeNumericText) {
    // Three seconds of sound, far more than the one short frame, so no sound ends by itself during
    // the test.
    Write("data/audio/long.wav", AudioTest::Wav16(AudioTest::Sine(500, 0.5, 44100, 44100 * 3), 1, 44100));
    Write("data/audio/audio.xml", R"(<audio><sounds>
        <long file_name="long.wav"/><other file_name="long.wav"/><third file_name="long.wav"/>
      </sounds></audio>)");
    GameTools::SoundLibrary library(1.0f, 1.0f, 1.0f, 1.0f);
    // The files must be written before this call, which reads the library from them.
    library.Load();
    Play(R"(
function init(scene)
  for _, name in ipairs({"sounds/long", "sounds/other", "sounds/third"}) do scene:play_sound(name) end
  show("playing", scene:is_playing_sound("sounds/long"))
  scene:stop_sound("sounds/long", "0.5")
  scene:stop_sound("sounds/other", "half")
  scene:pause_sound("sounds/third", 0.25)
  show("stopped", scene:is_playing_sound("sounds/long"), scene:is_sound_complete("sounds/long"))
end)",
         &library);
    Frame();
    EXPECT_EQ(Shown("playing"), Lines{"playing boolean:true string:sounds/long"});
    // A sound counts as stopped at once, even though its fade of half a second has only begun.
    EXPECT_EQ(Shown("stopped"), Lines{"stopped boolean:false boolean:true string:sounds/long"});
    // The text 0.5 is read as a number, the text half is none and gives no fade, and pausing takes
    // its fade time in the same way.
    EXPECT_FLOAT_EQ(library.FindSound("sounds/long")->fadeDuration, 0.5f);
    EXPECT_FLOAT_EQ(library.FindSound("sounds/other")->fadeDuration, 0.0f);
    EXPECT_FLOAT_EQ(library.FindSound("sounds/third")->fadeDuration, 0.25f);
    // library is a local object and ends with this function, before the fixture does, so the
    // player that uses it must go first.
    player_.reset();
}

// Every name a script plays, stops or pauses gets a record, known to the library or not: the
// records count their names and a cost each against the bound on what scripts keep. A new name
// past it is a script error; the names already recorded still play and stop.
TEST_F(ScenePlayerBindingsTest, SoundNamesPastTheBoundAreRefusedAndRecordedOnesStillPlay) {
    constexpr size_t kBound = size_t{16} << 10;
    const LuaTest::KeptCeiling ceiling(kBound);
    Write("data/audio/long.wav", AudioTest::Wav16(AudioTest::Sine(500, 0.5, 44100, 44100 * 3), 1, 44100));
    Write("data/audio/audio.xml", R"(<audio><sounds><long file_name="long.wav"/></sounds></audio>)");
    GameTools::SoundLibrary library(1.0f, 1.0f, 1.0f, 1.0f);
    library.Load();
    // The loop goes through play, stop and pause in turn with a new name each time, so all three
    // must count alike for the sum below to come out right.
    SceneTools::ScenePlayer& scene = Play(R"(
function init(scene)
  scene:play_sound("sounds/long")
  local calls = {scene.play_sound, scene.stop_sound, scene.pause_sound}
  for i = 1, 10000 do
    local ok, message = pcall(calls[i % 3 + 1], scene, string.format("missing/%08d", i))
    if not ok then show("refused", i, message) break end
  end
  scene:stop_sound("sounds/long")
  scene:play_sound("sounds/long")
  show("known", scene:is_playing_sound("sounds/long"))
end)",
                                          &library);
    Frame();
    // A record costs a fixed amount plus the length of its name: 11 characters for sounds/long and
    // 16 for missing/ with eight digits.
    constexpr size_t kKnown = SceneTools::SceneSoundManager::kSoundCost + 11;
    constexpr size_t kEach = SceneTools::SceneSoundManager::kSoundCost + 16;
    // The division drops the rest, as a name that fits only in part is refused. The first refused
    // call is therefore the one after these.
    constexpr size_t kAccepted = (kBound - kKnown) / kEach;
    EXPECT_EQ(Shown("refused"), Lines{"refused number:" + std::to_string(kAccepted + 1) +
                                      " string:sound names would grow past their bound of 16384 bytes"});
    EXPECT_EQ(Shown("known"), Lines{"known boolean:true string:sounds/long"});
    // The refused name added nothing, and neither did playing and stopping the known sound again.
    EXPECT_EQ(scene.GetSoundManager()->GetSoundBytes(), kKnown + kAccepted * kEach);
    player_.reset();
}

// The bindings check their first argument before they do anything else, so a call with a dot
// instead of a colon, which passes a text or a number there, becomes a script error and not a call
// on a wrong object.
TEST_F(ScenePlayerBindingsTest, ADotCallOrAScriptErrorIsLoggedWithFileAndLineAndTheNextFrameRuns) {
    struct Case {
        const char* failing;
        const char* error;
    };
    const Case cases[] = {
        {"scene.get_var('x')", "invalid 'self' in function 'get_var'"},
        {"scene.create_timer('t', 0, 5)", "invalid 'self' in function 'create_timer'"},
        {"scene.is_layer('door')", "invalid 'self' in function 'is_layer'"},
        {"scene.set_var(12, 'x')", "invalid 'self' in function 'set_var'"},
        {"error('broken')", "broken"},
    };
    // The text ends inside the if, at the start of a new line, so the failing call is put there
    // and the test adds the two missing ends after it. Only the first frame fails.
    const std::string head = R"(
frames = 0
function update(scene)
  frames = frames + 1
  show("frame" .. frames)
  if frames == 1 then
    )";
    // The failing call's line in the script, which begins with show().
    const std::string script = kShow + head;
    // The failing call begins after the last line break of the text before it, so its line number
    // is the count of breaks plus one.
    const std::string line = std::to_string(std::count(script.begin(), script.end(), '\n') + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Play(head + c.failing + "\n  end\nend\n");
        Frame();
        Frame();
        EXPECT_EQ(Shown("frame2"), Lines{"frame2"});
        // Two frames ran and one error was logged, so the script was neither stopped by the error
        // nor made to repeat it.
        EXPECT_EQ(errors_,
                  Lines{"Lua script: Error in file \"data\\scenes\\room.lua\" [string \"data\\scenes\\room.lua\"]:" +
                        line + ": " + c.error});
        // The next case starts with no player and empty lists, so each comparison sees only its
        // own lines.
        player_.reset();
        messages_.clear();
        errors_.clear();
    }
}

}  // namespace
