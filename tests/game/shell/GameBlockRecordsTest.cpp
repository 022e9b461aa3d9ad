// The records of the profile's game block: the difficulty settings, the score state, the
// puzzle layout and the collected pieces, and the list of cross-gameplay variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "game/shell/CrossGameplayVariables.h"
#include "game/shell/DifficultySettings.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/ScoreState.h"
#include "scene/SceneVariableManager.h"
#include "tests/framework/TestProfiles.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/TempDir.h"
#include "tools/XMLParser.h"

namespace {

using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::ShortText;
using TheGame::DifficultySettings;

// Giving the length explicitly keeps a zero byte in the string, where building it from a C string
// would drop it.
std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

class GameBlockRecordsTest : public ::testing::Test {
protected:
    // Saves the record to a file and returns its raw bytes, so that tests compare the stored
    // layout and not just a round trip.
    template <typename Record>
    std::string Written(const Record& record) {
        return SceneTest::WrittenBytes(dir_.Path() / "written.bin", [&](auto& file) { record.Save(file); });
    }

    // Reads the record from the bytes and tells whether every byte was used.
    template <typename Record>
    bool ReadWhole(const std::string& bytes, Record& record) {
        // Each call writes the same file anew, so a test can feed several byte strings in turn. A
        // Load that fails throws out of here before the position is compared.
        dir_.Write("read.bin", bytes);
        CorvaneEngine::FileBinary file(SceneTest::EnginePath(dir_.Path() / "read.bin"), false, 0);
        record.Load(file);
        return file.GetPosition() == file.GetSize();
    }

    TestSupport::TempDir dir_;
};

TEST_F(GameBlockRecordsTest, DifficultyBlockIsFortyFiveBytesInFileOrder) {
    // The ten four-byte values all differ, so two of them swapped in the file order would change
    // the bytes.
    DifficultySettings settings;
    settings.mode = 2;
    settings.hintTime = 60.0f;
    settings.hintsOn = false;
    settings.firstExtraTime = 1.5f;
    settings.questHintTime = 45.0f;
    settings.skipsOn = true;
    settings.skipTime = 90.0f;
    settings.rapidClickPenaltyOn = true;
    settings.rapidClickWindow = 2.5f;
    settings.rapidClickCount = 7;
    settings.sceneSparklesOn = false;
    settings.thirdExtraTime = 3.25f;
    settings.secondSceneSparkleTime = 11.0f;
    settings.sceneSparkleTime = 4.0f;
    settings.hiddenObjectSparklesOn = true;
    const std::string expected = LeU32(2) + LeF32(60.0f) + Byte(0) + LeF32(1.5f) + LeF32(45.0f) + Byte(1) +
                                 LeF32(90.0f) + Byte(1) + LeF32(2.5f) + LeU32(7) + Byte(0) + LeF32(3.25f) +
                                 LeF32(11.0f) + LeF32(4.0f) + Byte(1);
    // Ten four-byte values and five one-byte flags give 45. The size is asserted first because the
    // offsets used below rely on it.
    ASSERT_EQ(expected.size(), DifficultySettings::kFileSize);
    EXPECT_EQ(Written(settings), expected);

    DifficultySettings loaded;
    EXPECT_TRUE(ReadWhole(expected, loaded));
    EXPECT_EQ(Written(loaded), expected);

    // Any non-zero byte reads as true; a block cut short is a file error.
    std::string loose = expected;
    // Offset 8 follows mode (bytes 0 to 3) and hintTime (4 to 7), so this is the hintsOn flag. It
    // was 0 before, so the value read must come from the 7.
    loose[8] = 7;
    ASSERT_TRUE(ReadWhole(loose, loaded));
    EXPECT_TRUE(loaded.hintsOn);
    // With 44 bytes just the last flag, hiddenObjectSparklesOn, is missing, and even that must
    // throw.
    EXPECT_THROW(ReadWhole(expected.substr(0, 44), loaded), CorvaneEngine::FileError);
}

TEST_F(GameBlockRecordsTest, DifficultyDefaultsAsWritten) {
    // A mode of -1 is stored as 0xFFFFFFFF. Changing a default changes these bytes, and with them
    // what a profile without its own settings would save.
    EXPECT_EQ(Written(DifficultySettings()), LeU32(0xFFFFFFFF) + LeF32(30.0f) + Byte(1) + LeF32(5.0f) + LeF32(30.0f) +
                                                 Byte(1) + LeF32(30.0f) + Byte(0) + LeF32(1.2f) + LeU32(5) + Byte(1) +
                                                 LeF32(5.0f) + LeF32(9.0f) + LeF32(6.0f) + Byte(1));
}

TEST_F(GameBlockRecordsTest, DifficultyReadFromTheVariables) {
    struct Case {
        const char* variable;
        const char* value;
        // What the case changes, and the settings' fields it may touch.
        void (*check)(const DifficultySettings&);
    };
    // Each case sets a single variable, so the others are empty. The switch texts are compared
    // exactly: "ON" ends with the penalty off and "Off" with the sparkles on, which are also the
    // defaults. The checks capture nothing, which lets the lambdas convert to plain function
    // pointers.
    const Case cases[] = {
        {"_difficulty_level_mode", "3", [](const DifficultySettings& s) { EXPECT_EQ(s.mode, 3); }},
        {"_difficulty_level_mode", "", [](const DifficultySettings& s) { EXPECT_EQ(s.mode, -1); }},
        {"_difficulty_level_hint", "0",
         [](const DifficultySettings& s) {
             EXPECT_FALSE(s.hintsOn);
             EXPECT_EQ(s.hintTime, 0.0f);
         }},
        {"_difficulty_level_hint", "x",
         [](const DifficultySettings& s) {
             // Text that is not a number counts as 0, so it turns hints off exactly as "0" does.
             EXPECT_FALSE(s.hintsOn);
             EXPECT_EQ(s.hintTime, 0.0f);
         }},
        {"_difficulty_level_hint", "",
         [](const DifficultySettings& s) {
             // An empty variable is not zero: hints stay on with the default time of 30. "0" and
             // "" must therefore not be treated alike.
             EXPECT_TRUE(s.hintsOn);
             EXPECT_EQ(s.hintTime, 30.0f);
         }},
        {"_difficulty_level_hint", "45",
         [](const DifficultySettings& s) {
             EXPECT_TRUE(s.hintsOn);
             EXPECT_EQ(s.hintTime, 45.0f);
         }},
        {"_difficulty_level_skip", "0",
         [](const DifficultySettings& s) {
             // Skips follow the hint rule: zero clears the flag and the time together.
             EXPECT_FALSE(s.skipsOn);
             EXPECT_EQ(s.skipTime, 0.0f);
         }},
        {"_difficulty_level_skip", "120", [](const DifficultySettings& s) { EXPECT_EQ(s.skipTime, 120.0f); }},
        {"_difficulty_level_hos_penatly", "on",
         [](const DifficultySettings& s) { EXPECT_TRUE(s.rapidClickPenaltyOn); }},
        {"_difficulty_level_hos_penatly", "ON",
         [](const DifficultySettings& s) { EXPECT_FALSE(s.rapidClickPenaltyOn); }},
        {"_difficulty_level_sparkles_hidden_object", "off",
         [](const DifficultySettings& s) { EXPECT_FALSE(s.hiddenObjectSparklesOn); }},
        {"_difficulty_level_sparkles_hidden_object", "Off",
         [](const DifficultySettings& s) { EXPECT_TRUE(s.hiddenObjectSparklesOn); }},
        // The scene-sparkle time is the one the game publishes back to the scripts.
        {"_difficulty_level_sparkles_scenes", "12",
         [](const DifficultySettings& s) {
             EXPECT_TRUE(s.sceneSparklesOn);
             EXPECT_EQ(s.sceneSparkleTime, 12.0f);
             // The second time keeps its default of 9, so the variable reaches only one of the two
             // scene-sparkle times.
             EXPECT_EQ(s.secondSceneSparkleTime, 9.0f);
         }},
        {"_difficulty_level_sparkles_scenes", "0",
         [](const DifficultySettings& s) {
             EXPECT_FALSE(s.sceneSparklesOn);
             EXPECT_EQ(s.sceneSparkleTime, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + " = \"" + c.value + "\"");
        SceneTools::SceneVariableManager variables;
        variables.SetVariable(c.variable, c.value);
        DifficultySettings settings;
        // Neither value is a default or expected by a case, so anything left over from before the
        // read shows up. With an empty mode, for example, 9 has to become -1.
        settings.mode = 9;
        settings.rapidClickCount = 1;
        settings.ReadVariables(variables);
        c.check(settings);
        EXPECT_EQ(settings.rapidClickCount, 5) << "every field starts from its default";
    }
}

TEST_F(GameBlockRecordsTest, EmptyScoreStateIsThreeZeroCounts) {
    TheGame::ScoreState state;
    EXPECT_EQ(Written(state), LeU32(0) + LeU32(0) + LeU32(0));
}

TEST_F(GameBlockRecordsTest, ScoreStateKeepsPlatesInOrderAndSetsAscending) {
    TheGame::ScoreState state;
    // Plates go in as b before a and must come out that way, since their order is kept. The value
    // 4294967295 is the largest a 32-bit unsigned field holds and must not turn negative.
    state.GetPlates() = {{"icon_b", 300, "plate_b", false}, {"icon_a", 4294967295u, "plate_a", true}};
    // Given as z before a but written as a, z: the set sorts its keys, so the bytes do not depend
    // on the order of insertion.
    state.GetGrantedKeys() = {"key_z", "key_a"};
    state.GetNames() = {"name"};
    const std::string expected = LeU32(2) + ShortText("icon_b") + LeU32(300) + ShortText("plate_b") + Byte(0) +
                                 ShortText("icon_a") + LeU32(4294967295u) + ShortText("plate_a") + Byte(1) + LeU32(2) +
                                 ShortText("key_a") + ShortText("key_z") + LeU32(1) + ShortText("name");
    EXPECT_EQ(Written(state), expected);

    TheGame::ScoreState loaded;
    // Loading has to replace what the record held. If it only added to it, this key would survive
    // and the comparison below would fail.
    loaded.GetGrantedKeys().insert("stale");
    ASSERT_TRUE(ReadWhole(expected, loaded));
    EXPECT_EQ(loaded.GetPlates(), state.GetPlates());
    EXPECT_EQ(loaded.GetGrantedKeys(), state.GetGrantedKeys());
    EXPECT_EQ(loaded.GetNames(), state.GetNames());

    loaded.Clear();
    EXPECT_EQ(Written(loaded), LeU32(0) + LeU32(0) + LeU32(0));
}

TEST_F(GameBlockRecordsTest, DamagedRecordsAreFileErrors) {
    // Fields are read as plates, granted keys, then names, each led by a count. The third case
    // passes two empty lists and then promises three names with bytes for one. Counts come from
    // the file, so they have to be checked against the bytes left before anything is sized by
    // them.
    const std::string damagedScores[] = {
        LeU32(0x10000000) + LeU32(0) + LeU32(0),  // more plates than the bytes can hold
        LeU32(0) + LeU32(0xFFFFFFFF),             // more keys than bytes
        LeU32(0) + LeU32(0) + LeU32(3) + ShortText("a"),
        LeU32(1) + ShortText("icon"),  // a plate cut short
    };
    for (const std::string& bytes : damagedScores) {
        TheGame::ScoreState state;
        EXPECT_THROW(ReadWhole(bytes, state), CorvaneEngine::FileError);
    }
    // The first layout claims 0x40000000 queue entries. At four bytes each that is 2^32 bytes,
    // which wraps to 0 in 32-bit arithmetic, so the check must not multiply in 32 bits. The second
    // holds queue {5}, two panel entries and an empty placed list, and then has no bytes left for
    // next.
    const std::string damagedLayouts[] = {
        Byte(1) + LeU32(0x40000000), Byte(1) + LeU32(1) + LeU32(5) + LeU32(2) + LeU32(0) + LeU32(0) + LeU32(0),
        Byte(1) + LeU32(0) + LeU32(0) + LeU32(0),  // no next
    };
    for (const std::string& bytes : damagedLayouts) {
        TheGame::ExtrasPuzzle::State state;
        EXPECT_THROW(ReadWhole(bytes, state), CorvaneEngine::FileError);
    }
    TheGame::ExtrasPuzzle::CollectorState collection;
    // The count promises 35 flags and just four bytes follow.
    EXPECT_THROW(ReadWhole(LeU32(35) + LeU32(1), collection), CorvaneEngine::FileError);
}

TEST_F(GameBlockRecordsTest, PuzzleLayoutAndCollection) {
    TheGame::ExtrasPuzzle::State state;
    // An untouched layout is the saved flag, three list counts and next, all zero: 1 + 4 * 4 = 17
    // bytes.
    EXPECT_EQ(Written(state), Byte(0) + LeU32(0) + LeU32(0) + LeU32(0) + LeU32(0));

    state.saved = true;
    state.queue = {4, 9};
    state.panelEntries = {1};
    state.placed = {0, 2, 34};
    state.next = 3;
    // Each list is its count followed by its entries, in the order queue, panelEntries, placed: 2
    // then 4, 9; 1 then 1; 3 then 0, 2, 34. The final 3 is next, not another count.
    const std::string expected = Byte(1) + LeU32(2) + LeU32(4) + LeU32(9) + LeU32(1) + LeU32(1) + LeU32(3) + LeU32(0) +
                                 LeU32(2) + LeU32(34) + LeU32(3);
    EXPECT_EQ(Written(state), expected);
    TheGame::ExtrasPuzzle::State loaded;
    // A leftover entry that loading has to drop, or the bytes written back would hold four placed
    // pieces instead of three.
    loaded.placed = {7};
    ASSERT_TRUE(ReadWhole(expected, loaded));
    EXPECT_EQ(Written(loaded), expected);

    TheGame::ExtrasPuzzle::CollectorState collection;
    EXPECT_EQ(Written(collection), LeU32(0));
    // The flags start out empty, so they are sized to the piece count before single pieces are
    // marked. Index 34 is valid only while kPieceCount is above 34.
    collection.flags.assign(TheGame::ExtrasPuzzle::kPieceCount, 0);
    collection.flags[0] = collection.flags[34] = 1;
    TheGame::ExtrasPuzzle::CollectorState collected;
    ASSERT_TRUE(ReadWhole(Written(collection), collected));
    EXPECT_EQ(collected.flags, collection.flags);
    // Reading a zero count into a collection that is already filled must empty it, not leave the
    // earlier flags in place.
    ASSERT_TRUE(ReadWhole(LeU32(0), collected));
    EXPECT_TRUE(collected.flags.empty());
}

TEST_F(GameBlockRecordsTest, CrossGameplayNamesSkipChildrenWithoutName) {
    // Has to exist before the names are read, because the line about the nameless element is
    // looked for in what it collects.
    TestSupport::ScopedTestLog log(dir_.Path());
    // Text, a comment and a nameless element lie between the two good entries. The element's tag
    // does not matter, as "other" is accepted like "var".
    const std::string xml =
        "<cross_gameplay_vars>text<var name=\"_met_ferryman\"/><!-- note --><var/>"
        "<other name=\"_lamp_lit\" value=\"1\"/></cross_gameplay_vars>";
    const auto root = GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"vars.xml");
    EXPECT_EQ(TheGame::CrossGameplayVariables::ReadNames(*root, u"vars.xml"),
              (std::vector<std::string>{"_met_ferryman", "_lamp_lit"}));
    const std::vector<std::string> logged = TestSupport::LoggedTexts();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& text) { return text.find("'vars.xml'") != std::string::npos; }));

    SceneTools::SceneVariableManager from;
    SceneTools::SceneVariableManager to;
    from.SetVariable("_met_ferryman", "1");
    from.SetVariable("_unlisted", "1");
    to.SetVariable("_lamp_lit", "1");
    // Copies by the list alone: _unlisted is set in the source and still does not arrive, while
    // _lamp_lit is listed but unset there, so the target's "1" is overwritten.
    TheGame::CrossGameplayVariables::Copy({"_met_ferryman", "_lamp_lit"}, from, to);
    EXPECT_EQ(to.GetVariable("_met_ferryman"), "1");
    EXPECT_EQ(to.GetVariable("_lamp_lit"), "") << "a variable the source lacks is emptied";
    EXPECT_EQ(to.GetVariable("_unlisted"), "");
}

}  // namespace
