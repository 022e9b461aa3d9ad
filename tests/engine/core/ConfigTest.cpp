/*
 * Checks a registry of named variables and commands that lines of text can set. Registration hands
 * the caller a pointer into the registry's storage, so the tests write through that pointer and
 * read back by name, or the other way round. Resets and change flags work by frames: Update
 * carries out a requested reset and compares watched variables, and ClearChangedFlags then closes
 * the frame. The remaining cases cover the ini path and the video mode text, which depend on no
 * registered variable.
 */
#include "engine/core/Config.h"

#include "engine/core/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

using CorvaneEngine::Config;

// The argument becomes the default of v_fullscreen, the one engine variable whose starting value
// the caller chooses; the other constructor arguments are the same for the tests that use this
// helper.
Config MakeConfig(bool fullScreenDefault = true) {
    return Config(u"", u"Quillmoor", false, "1366x768x32", false, fullScreenDefault);
}

// A registry with one variable of each kind besides the engine's own.
struct ProbeConfig {
    // Owns the storage that the four pointers below refer to once the constructor has run, so they
    // must not be used after the probe is gone.
    Config config = MakeConfig();
    int32_t* number = nullptr;
    float* real = nullptr;
    bool* flag = nullptr;
    std::string* text = nullptr;

    ProbeConfig() {
        // These defaults are what the tables below expect after a rejected line: 3 for g_int and
        // 0.5 for g_float. g_text is given no default here and reads as "~" until something sets
        // it.
        config.RegisterInt(number, "3", "g_int", true);
        config.RegisterFloat(real, "0.5", "g_float");
        config.RegisterBool(flag, "1", "g_bool", true, false);
        config.RegisterString(text, "g_text");
    }
};

// One input line with its expected outcome. The variable looked at need not be the one named in
// the line, so a rejected line can be shown to have left g_int at 3.
struct LineCase {
    const char* line;
    int32_t result;
    const char* name;      // the parsed name ("" when none is given)
    const char* variable;  // the variable to look at afterwards
    const char* value;     // its value as text afterwards
};

TEST(ConfigTest, ParsesLinesByTheFileRules) {
    // Out of range numbers are treated differently by type: 99999999999 is stored in an int as
    // 2147483647, while 1e39 is beyond the largest float, gives kInvalidValue and leaves 0.5 in
    // place. Text after a number is ignored, so -.25e1x stops at the x and gives -2.5. A single
    // backslash inside a string value is kept, whereas two in a row start a comment once something
    // has come before them.
    const LineCase cases[] = {
        {"g_int 5", Config::kApplied, "g_int", "g_int", "5"},
        {"G_Int 7", Config::kApplied, "g_int", "g_int", "7"},
        {"g_int\t9", Config::kApplied, "g_int", "g_int", "9"},
        // Pairs of blanks are removed, not reduced: two join name and value, three leave one.
        {"g_int  5", Config::kNotRegistered, "g_int5", "g_int", "3"},
        {"g_int   5", Config::kApplied, "g_int", "g_int", "5"},
        {"g_int    5", Config::kNotRegistered, "g_int5", "g_int", "3"},
        {"g_int     5", Config::kApplied, "g_int", "g_int", "5"},
        // Comments and leading backslashes.
        {"g_int 5\\\\ comment", Config::kApplied, "g_int", "g_int", "5"},
        {"g_int 5 \\\\comment 6", Config::kApplied, "g_int", "g_int", "5"},
        {"\\\\g_int 6", Config::kApplied, "g_int", "g_int", "6"},
        {"  \\g_int 6  ", Config::kApplied, "g_int", "g_int", "6"},
        {"\\ g_int 8", Config::kApplied, "g_int", "g_int", "8"},
        {"g_int \\\\ 5", Config::kNoValue, "g_int", "g_int", "3"},
        {"g_int", Config::kNoValue, "g_int", "g_int", "3"},
        {"   ", Config::kEmptyLine, "", "g_int", "3"},
        {"\\\\\\", Config::kEmptyLine, "", "g_int", "3"},
        {"unknown 1", Config::kNotRegistered, "unknown", "g_int", "3"},
        // Numbers read as atoi and atof do, plain decimal only; ints saturate.
        {"g_int 12abc", Config::kApplied, "g_int", "g_int", "12"},
        {"g_int abc", Config::kApplied, "g_int", "g_int", "0"},
        {"g_int -42", Config::kApplied, "g_int", "g_int", "-42"},
        {"g_int 99999999999", Config::kApplied, "g_int", "g_int", "2147483647"},
        {"g_int -99999999999", Config::kApplied, "g_int", "g_int", "-2147483648"},
        {"g_bool yes", Config::kApplied, "g_bool", "g_bool", "0"},
        {"g_bool 0", Config::kApplied, "g_bool", "g_bool", "0"},
        {"g_bool 2", Config::kApplied, "g_bool", "g_bool", "1"},
        {"g_bool -1", Config::kApplied, "g_bool", "g_bool", "1"},
        {"g_float 2.5", Config::kApplied, "g_float", "g_float", "2.500000"},
        {"g_float -.25e1x", Config::kApplied, "g_float", "g_float", "-2.500000"},
        {"g_float 1e3", Config::kApplied, "g_float", "g_float", "1000.000000"},
        {"g_float 3e", Config::kApplied, "g_float", "g_float", "3.000000"},
        {"g_float inf", Config::kApplied, "g_float", "g_float", "0.000000"},
        {"g_float nan", Config::kApplied, "g_float", "g_float", "0.000000"},
        {"g_float 0x10", Config::kApplied, "g_float", "g_float", "0.000000"},
        {"g_float 1e39", Config::kInvalidValue, "g_float", "g_float", "0.500000"},
        {"g_float -1e999", Config::kInvalidValue, "g_float", "g_float", "0.500000"},
        // Strings keep inner text, lose the outer white space.
        {"g_text  hello   big  world ", Config::kNotRegistered, "g_texthello", "g_text", "~"},
        {"g_text hello   big world", Config::kApplied, "g_text", "g_text", "hello big world"},
        {"g_text a\\b", Config::kApplied, "g_text", "g_text", "a\\b"},
        {"g_text\\a", Config::kApplied, "g_text", "g_text", "\\a"},
        // A command fires whatever follows its name.
        {"exit", Config::kApplied, "exit", "g_int", "3"},
        {"EXIT now", Config::kApplied, "exit", "g_int", "3"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // A new registry for each row, so no row sees a value or a fired command left by the one
        // before it.
        ProbeConfig probe;
        std::string name;
        EXPECT_EQ(probe.config.ParseLine(c.line, &name), c.result);
        // The name comes back in lower case and is filled in even when the line is rejected; it
        // stays empty when nothing is left of the line.
        EXPECT_EQ(name, c.name);
        // Reading back as text lets one table serve all the kinds: floats print with six decimals,
        // and bools as 0 or 1.
        EXPECT_EQ(probe.config.GetValueAsString(c.variable), c.value);
    }
}

// Guards against fixed-size buffers in the parser: names and values far longer than a normal line
// must come through uncut.
TEST(ConfigTest, LongLinesAndValuesAreWholeStrings) {
    ProbeConfig probe;
    const std::string value(100000, 'v');
    EXPECT_EQ(probe.config.ParseLine("g_text " + value), Config::kApplied);
    EXPECT_EQ(*probe.text, value);
    const std::string name(70000, 'n');
    std::string parsed;
    // The unknown name is still reported in full, all 70000 characters of it.
    EXPECT_EQ(probe.config.ParseLine(name + " 1", &parsed), Config::kNotRegistered);
    EXPECT_EQ(parsed, name);
    // 5000 digits would overflow any integer type on the way, so saturation has to happen while
    // the digits are being read.
    EXPECT_EQ(probe.config.ParseLine("g_int " + std::string(5000, '7')), Config::kApplied);
    EXPECT_EQ(*probe.number, INT_MAX);
}

// A command's state is 1 while it is armed and 0 once it has fired. An unregistered name also
// reads 0, so the state alone cannot tell the two apart.
TEST(ConfigTest, CommandFiresAndIsRearmedByItsConsumer) {
    Config config = MakeConfig();
    EXPECT_EQ(config.GetCommandState("exit"), 1);
    EXPECT_EQ(config.GetCommandState("never_registered"), 0);

    EXPECT_EQ(config.ParseLine("Exit"), Config::kApplied);
    config.Update();
    EXPECT_EQ(config.GetCommandState("EXIT"), 0);  // the registry does not re-arm it
    // Whoever acts on the command sets it back to 1; the Update after that must leave it armed.
    config.SetCommandState("exit", 1);
    config.Update();
    EXPECT_EQ(config.GetCommandState("exit"), 1);
    // Re-armed, it is still known to have fired; a command that never fired is not.
    EXPECT_TRUE(config.HasFiredOnce("exit"));
    // focus_lost is registered but has not fired, and the other name does not exist; both give the
    // same answer.
    EXPECT_FALSE(config.HasFiredOnce("focus_lost"));
    EXPECT_FALSE(config.HasFiredOnce("never_registered"));

    // For a command the default is the armed state, so a reset takes it from 0 back to 1.
    config.SetCommandState("focus_lost", 0);
    config.ResetToDefault("focus_lost");
    EXPECT_EQ(config.GetCommandState("focus_lost"), 1);
}

TEST(ConfigTest, ResetConfigResetsEverythingAtTheNextUpdate) {
    ProbeConfig probe;
    // The engine's own variables are reached through this struct of pointers, and the reset has to
    // cover them as well as those registered by the probe.
    const Config::EngineVariables* engine = probe.config.GetEngineVariables();
    *probe.number = 40;
    *probe.text = "changed";
    *engine->gamma = 2.0f;
    *engine->fullScreen = false;
    // Moves exit away from its armed state so that the reset has a command to restore, not just
    // variables.
    probe.config.SetCommandState("exit", 0);

    probe.config.ParseLine("reset_config");
    EXPECT_EQ(*probe.number, 40);  // nothing happens before the next frame
    probe.config.Update();
    EXPECT_EQ(*probe.number, 3);
    EXPECT_EQ(*probe.text, "~");
    EXPECT_EQ(*engine->gamma, 1.0f);
    EXPECT_TRUE(*engine->fullScreen);
    EXPECT_EQ(probe.config.GetCommandState("exit"), 1);
    // The reset re-arms reset_config itself. If it stayed at 0, the next Update would wipe the 41
    // written below.
    EXPECT_EQ(probe.config.GetCommandState("reset_config"), 1);

    *probe.number = 41;
    probe.config.Update();
    EXPECT_EQ(*probe.number, 41);  // fired once only
}

TEST(ConfigTest, RegistrationHandsOutOneStorageForEachName) {
    Config config = MakeConfig();
    int32_t* first = nullptr;
    int32_t* second = nullptr;
    config.RegisterInt(first, "10", "G_Count", true);
    *first = 11;
    // The second registration changes neither the value nor the default: 11 stays although this
    // call asks for 99, and the default remains the "10" of the first call.
    config.RegisterInt(second, "99", "g_count", false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(*second, 11);
    EXPECT_EQ(config.GetDefault("G_COUNT"), "10");

    bool* flag = nullptr;
    // A name keeps the type it was first registered with. Asking for another type throws before
    // the caller's pointer is touched, so it is still null afterwards.
    EXPECT_THROW(config.RegisterBool(flag, "1", "g_count", true, false), CorvaneEngine::Error);
    EXPECT_EQ(flag, nullptr);
}

TEST(ConfigTest, UnboundVariableLooksUnregisteredUntilItRegistersAgain) {
    Config config = MakeConfig();
    float* volume = nullptr;
    config.RegisterFloat(volume, "0.700000", "g_music_volume");
    *volume = 0.25f;
    // Unbinding takes a copy of the current value, here 0.25, and that copy is what
    // GetValueAsString returns from now on.
    config.UnbindVariable("G_MUSIC_VOLUME");
    *volume = 0.9f;  // the owner is gone: later writes are not the value

    EXPECT_EQ(config.GetValueAsString("g_music_volume"), "0.250000");
    EXPECT_EQ(config.GetDefault("g_music_volume"), "0.700000");
    EXPECT_EQ(config.ParseLine("g_music_volume 0.5"), Config::kNotRegistered);
    // Neither this call nor the reset below reaches an unbound variable. That shows further down,
    // where the value comes back as 0.25 and not as 0.5 or 0.7.
    config.SetValue("g_music_volume", "0.5");
    config.ResetAllToDefaults();
    std::vector<std::string> names;
    config.GetNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "g_music_volume"), 0);

    float* again = nullptr;
    // Binding again returns the same address and puts the saved 0.25 over the stray 0.9. The "1.0"
    // passed here is ignored, since the name already has a default.
    config.RegisterFloat(again, "1.0", "g_music_volume");
    EXPECT_EQ(again, volume);
    EXPECT_EQ(*again, 0.25f);
    EXPECT_EQ(config.GetDefault("g_music_volume"), "0.700000");
}

TEST(ConfigTest, WatchedVariableReportsChangesForTheRestOfTheFrame) {
    Config config = MakeConfig();
    bool* cursors = nullptr;
    // The last argument asks for the variable to be watched; the unwatched one further down passes
    // false there and never reports its change.
    config.RegisterBool(cursors, "1", "ui_custom_cursors", true, true);
    EXPECT_TRUE(config.IsChanged("ui_custom_cursors"));  // the frame of its registration
    config.Update();
    EXPECT_TRUE(config.IsChanged("UI_Custom_Cursors"));
    // Closes the frame. Without it the flag raised by the registration would still be set after
    // the next Update.
    config.ClearChangedFlags();

    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));
    *cursors = false;  // after this frame's check: seen in the next frame
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));
    config.ClearChangedFlags();
    // Update compares the variable with the value it last saw, finds true turned to false, and
    // raises the flag for this frame.
    config.Update();
    EXPECT_TRUE(config.IsChanged("ui_custom_cursors"));
    config.ClearChangedFlags();
    // The comparison value has moved on to false, so the same write is not reported twice.
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));

    bool* unwatched = nullptr;
    config.RegisterBool(unwatched, "1", "d_show_layers", true, false);
    *unwatched = false;
    config.Update();
    EXPECT_FALSE(config.IsChanged("d_show_layers"));
    EXPECT_FALSE(config.IsChanged("never_registered"));
}

TEST(ConfigTest, UnboundWatchedVariableIsNotCheckedAndReportsAChangeWhenBoundAgain) {
    Config config = MakeConfig();
    bool* cursors = nullptr;
    config.RegisterBool(cursors, "1", "ui_custom_cursors", true, true);
    config.Update();
    config.ClearChangedFlags();

    config.UnbindVariable("ui_custom_cursors");
    *cursors = false;
    // With the variable unbound, the write above is not compared, so no flag appears although the
    // storage changed.
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));

    bool* again = nullptr;
    config.RegisterBool(again, "1", "ui_custom_cursors", true, true);
    EXPECT_TRUE(config.IsChanged("ui_custom_cursors"));  // the frame it is bound again
    config.ClearChangedFlags();
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));
    // Binding again also renews the comparison value, so this check finds no difference left over
    // from the time it was unbound.
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_custom_cursors"));
}

TEST(ConfigTest, EngineVariablesAreRegisteredWithTheirDefaults) {
    Config config = MakeConfig(false);
    std::vector<std::string> names;
    config.GetNames(names);
    // Variables and commands share one list, and GetNames returns it in alphabetical order, which
    // the direct comparison below relies on.
    const std::vector<std::string> expected = {
        "c_invert_mouse",
        "exit",
        "focus_lost",
        "r_show_faces_edges",
        "r_show_faces_normals",
        "r_show_mip_maps",
        "r_show_octree_nodes",
        "r_texture_anisotropy",
        "r_use_mip_mapping",
        "reset_config",
        "sc_start_movie_record",
        "sc_stop_movie_record",
        "sc_take_screenshot",
        "sc_take_screenshot_format",
        "sc_take_screenshot_jpg",
        "sc_take_screenshot_tga",
        "v_brightness",
        "v_contrast",
        "v_fullscreen",
        "v_gamma",
        "v_vsync",
        "v_window_change_mode",
    };
    EXPECT_EQ(names, expected);

    const Config::EngineVariables& engine = *config.GetEngineVariables();
    // False because of the argument to MakeConfig above, while the other values here are fixed
    // defaults.
    EXPECT_FALSE(*engine.fullScreen);
    EXPECT_TRUE(*engine.verticalSync);
    EXPECT_EQ(*engine.brightness, 1.0f);
    EXPECT_EQ(*engine.contrast, 1.0f);
    EXPECT_TRUE(*engine.useMipMapping);
    EXPECT_FALSE(*engine.showMipMaps);
    EXPECT_EQ(*engine.textureAnisotropy, 1);
    EXPECT_EQ(*engine.screenshotFormat, 0);
    EXPECT_EQ(config.GetDefault("v_brightness"), "1.0");

    bool* fullScreen = nullptr;
    // Game code may register an engine variable by name and gets the engine's own pointer,
    // whatever default it passes.
    config.RegisterBool(fullScreen, "1", "v_fullscreen", true, false);
    EXPECT_EQ(fullScreen, engine.fullScreen);
    int32_t* anisotropy = nullptr;
    config.RegisterInt(anisotropy, "4", "R_TEXTURE_ANISOTROPY", true);
    EXPECT_EQ(anisotropy, engine.textureAnisotropy);
    EXPECT_EQ(MakeConfig(true).GetValueAsString("v_fullscreen"), "1");
}

TEST(ConfigTest, IniPathFromFolderAndTitle) {
    // Folder and title are joined with a backslash and ".ini" is added. An empty folder adds no
    // separator, and an empty title is replaced by the engine's name.
    EXPECT_EQ(Config(u"\\home\\u\\Brantwell", u"Quillmoor", false, "", false, true).GetPath(),
              u"\\home\\u\\Brantwell\\Quillmoor.ini");
    EXPECT_EQ(Config(u"", u"Quillmoor", false, "", false, true).GetPath(), u"Quillmoor.ini");
    EXPECT_EQ(Config(u"", u"", false, "", false, true).GetPath(), u"Corvane Engine.ini");
}

TEST(ConfigTest, VideoModeTexts) {
    struct Case {
        const char* text;
        uint32_t width;
        uint32_t height;
    };
    // Two separators are required, in either case; with fewer, both sizes fall back to 640 x 480.
    // The part after the second may be empty. Parts are not checked as numbers: in "ax-1x" the a
    // reads as 0 and -1 wraps to 4294967295 as an unsigned value.
    const Case cases[] = {
        {"1366x768x32", 1366, 768},
        {"1366X768x32", 1366, 768},
        {"1024X768X16", 1024, 768},
        {"800x600x", 800, 600},
        {"x600x32", 0, 600},
        {"1366x768", 640, 480},
        {"", 640, 480},
        {"1024", 640, 480},
        {"ax-1x", 0, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from 1, which no row expects, so an output that was left unset would be noticed.
        uint32_t width = 1;
        uint32_t height = 1;
        Config::ParseVideoMode(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

}  // namespace
