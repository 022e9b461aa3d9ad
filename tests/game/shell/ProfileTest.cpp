// The game's profile: its game block in the profile file, the achievements and defaults of
// a new profile, the copy of the cross-gameplay variables at every save, and the names of
// the interface states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "game/shell/ExtrasPuzzleCollectorState.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/ScoreState.h"
#include "quest/saves/AchievementManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/shell/ProfileWorld.h"
#include "tests/scene/SceneTestBytes.h"

namespace {

using GameFramework::ProfileBase;
using SceneTest::LeF32;
using SceneTest::LeU32;
using TheGame::Profile;

// Only these two names are shared between the gameplays; the tests use "_unlisted" for a variable
// outside the list.
constexpr char kVars[] =
    "<cross_gameplay_vars><var name=\"_met_ferryman\"/><var name=\"_lamp_lit\"/></cross_gameplay_vars>";

// Built with a length of one, so a zero byte is kept; a string made from a literal would end at
// it.
std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

class GameProfileTest : public ::testing::Test {
protected:
    // The default gives most tests the list above. A fixture that passes std::nullopt gets a world
    // without one.
    explicit GameProfileTest(const std::optional<std::string>& vars = std::string(kVars)) : world_(vars) {}

    // Reset(true) fills in the defaults of a new profile. Nothing is saved yet, so a test's first
    // Save is also the profile's first.
    std::unique_ptr<Profile> NewProfile(std::u16string_view name = u"Ann") {
        auto profile = std::make_unique<Profile>(world_.User(), ProfileBase::kCreateNew, name, false);
        profile->Reset(true);
        return profile;
    }

    // Writes the block alone to a scratch file and returns its bytes, so the layout can be
    // compared apart from the rest of the profile file.
    std::string GameBlock(const Profile& profile) {
        return SceneTest::WrittenBytes(world_.Dir().Path() / "block.bin",
                                       [&](auto& file) { profile.WriteGameBlock(file); });
    }

    // The bytes take the way through a real file, so damage shows up as the same FileError a bad
    // profile would raise. The exception passes through to the caller.
    void ReadGameBlock(Profile& profile, const std::string& bytes) {
        world_.Dir().Write("read.bin", bytes);
        CorvaneEngine::FileBinary file(SceneTest::EnginePath(world_.Dir().Path() / "read.bin"), false, 0);
        profile.ReadGameBlock(file);
    }

    ShellTest::ProfileWorld world_;
};

// The difficulty defaults in file order.
std::string DefaultDifficulty() {
    // Starts with 0xFFFFFFFF, which is -1 as a signed 32-bit value, the mode a reset leaves
    // behind. The fifteen fields take 45 bytes, a size the damage test uses to find its offsets.
    return LeU32(0xFFFFFFFF) + LeF32(30.0f) + Byte(1) + LeF32(5.0f) + LeF32(30.0f) + Byte(1) + LeF32(30.0f) + Byte(0) +
           LeF32(1.2f) + LeU32(5) + Byte(1) + LeF32(5.0f) + LeF32(9.0f) + LeF32(6.0f) + Byte(1);
}

// The game block of a new profile, from the difficulty block up to its two flags.
std::string NewGameBlock() {
    // 89 bytes in all: 45 of difficulty, 4 of total score, 12 of score state, 4 for the collected
    // pieces, 17 of puzzle layout, 2 of kept text, 3 of second name and 2 flags. Saved profiles
    // depend on this order and these widths.
    return DefaultDifficulty() + LeU32(0) +                       // total score
           LeU32(0) + LeU32(0) + LeU32(0) +                       // score state
           LeU32(0) +                                             // collected pieces
           Byte(0) + LeU32(0) + LeU32(0) + LeU32(0) + LeU32(0) +  // puzzle layout
           Byte(1) + Byte(0) +                                    // kept text
           Byte(1) + Byte(0) + Byte(0) +                          // second name
           Byte(1) + Byte(0);                                     // kept flag, game completed
}

// Compares byte for byte, so a field that is added, dropped, moved or resized shows here even if
// reading and writing still agree with each other.
TEST_F(GameProfileTest, NewProfileGameBlockBytes) {
    const auto profile = NewProfile();
    EXPECT_EQ(GameBlock(*profile), NewGameBlock());
}

TEST_F(GameProfileTest, ResetRegistersTheTwelveAchievementsAndDefaults) {
    const auto profile = NewProfile();
    const auto& achievements = profile->GetAchievementManager().GetAchievements();
    ASSERT_EQ(achievements.size(), 12u);
    // Indexed together with the achievements, hence the ASSERT on their number before. An entry
    // with a count, such as 24, reports its progress as "1/24"; one with -1 reads just "locked".
    const int32_t targets[] = {-1, 24, -1, 33, 27, 14, 36, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < achievements.size(); ++i) {
        // The number is padded to two digits by hand: index 8 gives "achievment_09" and index 9
        // "achievment_10". The spelling is the key by which progress is recorded, so it has to
        // stay.
        EXPECT_EQ(achievements[i]->name, (i < 9 ? "achievment_0" : "achievment_") + std::to_string(i + 1));
        EXPECT_EQ(achievements[i]->target, targets[i]);
    }
    // Changes two parts of the state first, so the reset has something to clear. It is called with
    // false here, and the defaults must return all the same.
    profile->GetDifficulty().mode = 2;
    profile->GetScoreState().GetGrantedKeys().insert("bonus");
    profile->Reset(false);
    EXPECT_EQ(profile->GetAchievementManager().GetAchievements().size(), 12u) << "a fresh manager each reset";
    EXPECT_EQ(profile->GetDifficulty().mode, -1);
    EXPECT_TRUE(profile->GetScoreState().GetGrantedKeys().empty());
}

TEST_F(GameProfileTest, GameBlockSurvivesSaveAndLoad) {
    std::u16string fileName;
    {
        TheGame::ProfileManager manager(world_.User());
        // The manager owns the profile, so the pointer is good only inside this block.
        auto* profile = static_cast<Profile*>(manager.CreateProfile(u"Ann"));
        fileName = profile->GetFileName();
        profile->GetDifficulty().mode = 1;
        profile->GetDifficulty().skipTime = 75.0f;
        // A negative score has to come back with its sign.
        profile->SetTotalScore(-12);
        profile->GetScoreState().GetPlates().push_back({"icon", 50, "plate", false});
        profile->GetPuzzleCollection().flags.assign(TheGame::ExtrasPuzzle::kPieceCount, 1);
        profile->GetPuzzleLayout().saved = true;
        // Deliberately not in ascending order, so a load that sorted the pieces would fail.
        profile->GetPuzzleLayout().placed = {3, 1};
        // A letter outside ASCII, which a name stored in narrow characters could lose.
        profile->SetSecondName(u"\u00c9lodie");
        profile->SetGameCompleted(true);
        profile->GetAchievementManager().IncrementProgress("achievment_02", "moor_gate");
        ASSERT_TRUE(profile->Save());
    }
    // The first manager is gone by now, so everything checked below was read from the disk.
    TheGame::ProfileManager manager(world_.User());
    ASSERT_EQ(manager.GetProfileCount(), 1u);
    EXPECT_FALSE(manager.IsDamaged());
    auto* loaded = static_cast<Profile*>(manager.GetProfile(0));
    EXPECT_EQ(loaded->GetFileName(), fileName);
    EXPECT_EQ(loaded->GetDifficulty().mode, 1);
    EXPECT_EQ(loaded->GetDifficulty().skipTime, 75.0f);
    EXPECT_EQ(loaded->GetTotalScore(), -12);
    ASSERT_EQ(loaded->GetScoreState().GetPlates().size(), 1u);
    EXPECT_EQ(loaded->GetScoreState().GetPlates()[0].points, 50u);
    // One flag for each piece: kPieceCount was written, and 35 pins its value.
    EXPECT_EQ(loaded->GetPuzzleCollection().flags.size(), 35u);
    EXPECT_EQ(loaded->GetPuzzleLayout().placed, (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(loaded->GetSecondName(), u"\u00c9lodie");
    EXPECT_TRUE(loaded->IsGameCompleted());
    EXPECT_TRUE(loaded->GetKeptFlag());
    // The first 16 characters cover the first two achievements and the start of the third: no
    // count, then 1 of 24 after the single step recorded above, then no count again.
    EXPECT_EQ(loaded->GetAchievementManager().GetStateText().substr(0, 16), "locked|1/24|lock");
}

TEST_F(GameProfileTest, DamagedGameBlocksAreFileErrors) {
    const std::string block = NewGameBlock();
    // Skips the difficulty, the total score and the score state, which gives offset 61, where the
    // number of collected pieces stands.
    const size_t collection = 45 + 4 + 12;
    std::string tooManyPieces = block;
    tooManyPieces.replace(collection, 4, LeU32(0x20000000));
    std::string tooManyPlaced = block;
    // Past the piece count, the layout's first byte and two of its 32-bit values lies offset 74. A
    // layout that claims 1000 entries there must be refused.
    tooManyPlaced.replace(collection + 4 + 1 + 8, 4, LeU32(1000));
    // The third case lacks only the last byte, so even the final flag may not be missing. Each
    // case reads into a new profile, so a failed read cannot affect the next.
    for (const std::string& bytes : {tooManyPieces, tooManyPlaced, block.substr(0, block.size() - 1)}) {
        const auto profile = NewProfile();
        EXPECT_THROW(ReadGameBlock(*profile, bytes), CorvaneEngine::FileError);
    }
    const auto profile = NewProfile();
    // The undamaged block is accepted and written back unchanged, which shows that the errors
    // above come from the damage and not from the way the bytes are read.
    ReadGameBlock(*profile, block);
    EXPECT_EQ(GameBlock(*profile), block);
}

// The rule under test: the first save of a gameplay takes the listed variables from the other one,
// and later saves send its own there. Either way both end up with the same values, so the expected
// pair shows which side won.
TEST_F(GameProfileTest, CrossGameplayCopyDirection) {
    struct Case {
        const char* name;
        // Passed straight to SetGameplayType: 0 is the main game and 1 the bonus chapter.
        uint32_t gameplay;
        bool activeSavedBefore;  // the active gameplay was synchronised by an earlier save
        const char* expectedMain;
        const char* expectedBonus;
    };
    // Before the save the main game holds "se" and the bonus chapter "ce" in both listed
    // variables; an unlisted one is never copied.
    const Case cases[] = {
        {"first save in the main game", 0, false, "ce", "ce"},
        {"later save in the main game", 0, true, "se", "se"},
        {"first save in the bonus chapter", 1, false, "se", "se"},
        {"later save in the bonus chapter", 1, true, "ce", "ce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = NewProfile();
        profile->SetGameplayType(c.gameplay);
        SceneTools::SceneVariableManager& main = profile->GetMainGameState().GetVariables();
        SceneTools::SceneVariableManager& bonus = profile->GetBonusGameState().GetVariables();
        for (const char* name : {"_met_ferryman", "_lamp_lit", "_unlisted"}) {
            main.SetVariable(name, "se");
            bonus.SetVariable(name, "ce");
        }
        // Sets the mark a first save would have left. GetGameplayState follows the active
        // gameplay, so the type has to be chosen before this.
        if (c.activeSavedBefore) profile->GetGameplayState().SetVariable(Profile::kCrossGameplayInitVariable, "1");
        ASSERT_TRUE(profile->Save());
        for (const char* name : {"_met_ferryman", "_lamp_lit"}) {
            EXPECT_EQ(main.GetVariable(name), c.expectedMain) << name;
            EXPECT_EQ(bonus.GetVariable(name), c.expectedBonus) << name;
        }
        EXPECT_EQ(main.GetVariable("_unlisted"), "se");
        EXPECT_EQ(bonus.GetVariable("_unlisted"), "ce");
        // The active gameplay carries the mark after the save in all four cases, so its next save
        // would send.
        EXPECT_EQ(profile->GetGameplayState().GetVariable(Profile::kCrossGameplayInitVariable), "1");
    }
}

// Follows one variable through both gameplays' first and later saves, using the marks the saves
// set themselves.
TEST_F(GameProfileTest, FirstSaveFillsTheGameplayThenLaterSavesSendItsValues) {
    const auto profile = NewProfile();
    profile->GetMainGameState().GetVariables().SetVariable("_met_ferryman", "1");
    ASSERT_TRUE(profile->Save());  // main game, first save: takes the bonus chapter's (none)
    // The first save overwrote the "1" with the bonus chapter's unset value, which reads as the
    // empty string. That is why it has to be set again below.
    EXPECT_EQ(profile->GetMainGameState().GetVariables().GetVariable("_met_ferryman"), "");
    profile->GetMainGameState().GetVariables().SetVariable("_met_ferryman", "1");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(profile->GetBonusGameState().GetVariables().GetVariable("_met_ferryman"), "1");
    profile->SetGameplayType(Profile::kBonusChapter);
    // The bonus chapter has its own mark, so this is a first save again and takes from the main
    // game. Both sides already hold "1", but without this save the "2" set next would be
    // overwritten instead of sent.
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(profile->GetBonusGameState().GetVariables().GetVariable("_met_ferryman"), "1");
    profile->GetBonusGameState().GetVariables().SetVariable("_met_ferryman", "2");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(profile->GetMainGameState().GetVariables().GetVariable("_met_ferryman"), "2");
}

// Runs the same fixture in a world that has no list of shared variables.
class GameProfileWithoutVarsTest : public GameProfileTest {
protected:
    GameProfileWithoutVarsTest() : GameProfileTest(std::nullopt) {}
};

TEST_F(GameProfileWithoutVarsTest, NoListCopiesNothingButMarksTheGameplay) {
    const auto profile = NewProfile();
    profile->GetBonusGameState().GetVariables().SetVariable("_met_ferryman", "1");
    ASSERT_TRUE(profile->Save());
    EXPECT_EQ(profile->GetMainGameState().GetVariables().GetVariable("_met_ferryman"), "");
    // The mark is set even though nothing was copied, so the first save counts as done.
    EXPECT_EQ(profile->GetMainGameState().GetVariables().GetVariable(Profile::kCrossGameplayInitVariable), "1");
}

TEST_F(GameProfileTest, InterfaceStateNamesFollowTheGameplay) {
    const auto profile = NewProfile();
    EXPECT_EQ(profile->GetUIStateName(), u"_ui_se.ffs");
    // The list name, the gameplay's marker and the number form the name. The marker reads "gdl_se"
    // for the main game but "gld_ce" for the bonus chapter; states already saved are found only
    // under these exact spellings.
    EXPECT_EQ(profile->GetGameLogicStateName("hud_list", 3), u"hud_list_gdl_se_3.ffs");
    profile->SetGameplayType(Profile::kBonusChapter);
    EXPECT_EQ(profile->GetUIStateName(), u"_ui_ce.ffs");
    EXPECT_EQ(profile->GetGameLogicStateName("hud_list", 3), u"hud_list_gld_ce_3.ffs");
    // The path adds the gameplay's folder and a further ".scf" to the bare name. It is an engine
    // path, hence the backslashes.
    EXPECT_EQ(profile->GetSceneStatePath(profile->GetUIStateName()),
              profile->GetProfileFolder() + u"\\ce\\_ui_ce.ffs.scf");
}

}  // namespace
