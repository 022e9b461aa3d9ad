// A gameplay's saved state: the record block of the profile file and the side files of its
// folder, byte by byte, read back into records that already hold something, and files
// that are damaged or cannot be written.
#include "quest/saves/ProfileGameState.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/SubscreenManagerState.h"
#include "quest/hints/HintSystem.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/saves/ProfileScene.h"
#include "scene/SceneVariableManager.h"
#include "tests/quest/QuestTestSupport.h"
#include "tests/quest/saves/ProfileTestSupport.h"
#include "tools/XMLParser.h"

namespace {

using namespace ProfileTest;
using Ostrel::ProfileGameState;
using Ostrel::ProfileScene;
namespace fs = std::filesystem;

// A mini game of the entry "lantern" whose completion and play time a test sets.
struct LanternGame : Ostrel::MiniGameBase {
    explicit LanternGame(const Ostrel::MiniGameContext& context) : MiniGameBase(context) {}
    // Writes the base's own fields directly, so a test can pose a finished game without playing
    // it; completion is stored as 1 or 0 rather than as a bool.
    void Set(bool completed, float playTime) {
        completed_ = completed ? 1 : 0;
        playTime_ = playTime;
    }
};

// Each test gets its own record "se" inside the profile "tom" of a temporary folder. The helpers
// write or read raw bytes beside it, so a test can compare what the record stores without going
// through its own reader.
class ProfileGameStateTest : public QuestTest::QuestFixture {
protected:
    ProfileGameStateTest() {
        WriteQuestFiles(dir_.Path());
        // Only the profile's folder is made here; its "se" folder is left to the record's saves or
        // to WriteSide.
        fs::create_directories(ProfileFolder());
        state_ = std::make_unique<ProfileGameState>(u"se", Engine(ProfileFolder()));
        state_->Init();
        // Messages from the setup are taken out here, so the tests that expect an empty error list
        // see only what they caused.
        TakeLog();
    }

    fs::path ProfileFolder() const { return dir_.Path() / "user" / "profiles" / "tom"; }
    fs::path Folder() const { return ProfileFolder() / "se"; }
    // The copy keeps its path below "profiles": "profiles/tom/se/hall.sif" turns up as
    // "profiles_damaged/tom/se/hall.sif".
    fs::path DamagedCopy(const std::string& name) const {
        return dir_.Path() / "user" / "profiles_damaged" / "tom" / "se" / name;
    }
    std::string Bytes(const std::string& name) const { return TestSupport::ReadFileBytes(Folder() / name); }
    void WriteSide(const std::string& name, const std::string& bytes) const {
        fs::create_directories(Folder());
        Authoring::WriteFile(Folder() / name, bytes);
    }

    // The record block as Save writes it into a profile file.
    std::string SavedBlock() {
        const fs::path path = dir_.Path() / "block.bin";
        {
            // The inner scope ends the writer's life before the bytes are read back, so the file
            // is no longer open for writing at that point.
            CorvaneEngine::FileBinary file(Engine(path), true, 0);
            state_->Save(file);
            file.Flush();
        }
        return TestSupport::ReadFileBytes(path);
    }

    // Takes the record as a parameter because tests load into a second one. It shares "block.bin"
    // with SavedBlock, so each call replaces the bytes the other left there.
    void LoadBlock(ProfileGameState& state, const std::string& bytes) {
        const fs::path path = dir_.Path() / "block.bin";
        Authoring::WriteFile(path, bytes);
        CorvaneEngine::FileBinary file(Engine(path), false, 1 << 20);
        state.Load(file);
    }

    static std::string EmptySubscreenStates() {
        // Two subscreen states stand in a block, each with two texts and two numbers; a
        // hand-written block must carry both, or the dialog fields after them would be read from
        // the wrong place.
        const std::string one = ShortText("") + ShortText("") + LeU32(0) + LeU32(0);
        return one + one;
    }

    std::unique_ptr<ProfileGameState> state_;
};

TEST_F(ProfileGameStateTest, TheRecordBlockHoldsItsFieldsInOrder) {
    state_->SetLevel(2, 3);
    state_->SetPlayTime(90.5f);
    state_->SetMainMenuFlag(true);
    state_->AddScene("hall");
    state_->AddScene("cellar");
    // Adding a name a second time gives no second record: the expected block counts 2 scenes,
    // "hall" and "cellar".
    state_->AddScene("hall");
    state_->GetSubscreenState(0).current = "drawer";
    state_->GetSubscreenState(0).parent = "desk";
    // Only the last number of the second state is set, so a swap of the two numbers or of the two
    // states would move the 7 and fail the comparison.
    state_->GetSubscreenState(1).value2 = 7;
    state_->GetDialog() = {true, false, "intro", 4};

    // The 1.0 and the 0 between the place index and the play time are set by no call above, so
    // they pin the values a new record starts with. After the scene names come both subscreen
    // states, current before parent, and then the dialog with its two flags, name and phrase
    // index.
    const std::string expected =
        LeU32(2) + LeU32(3) + LeF32(1.0f) + LeU32(0) + LeF32(90.5f) + Byte(1) + LeU32(2) + ShortText("hall") +
        ShortText("cellar") + ShortText("drawer") + ShortText("desk") + LeU32(0) + LeU32(0) +  //
        ShortText("") + ShortText("") + LeU32(0) + LeU32(7) + Byte(1) + Byte(0) + ShortText("intro") + LeU32(4);
    EXPECT_EQ(SavedBlock(), expected);

    // Read into a fresh record of the other gameplay: every field comes back.
    ProfileGameState other(u"se", Engine(ProfileFolder()));
    other.Init();
    LoadBlock(other, expected);
    EXPECT_EQ(other.GetLevelIndex(), 2u);
    EXPECT_EQ(other.GetPlaceIndex(), 3u);
    EXPECT_EQ(other.GetPlayTime(), 90.5f);
    EXPECT_TRUE(other.GetMainMenuFlag());
    // Asserted rather than expected, because the next check indexes the second scene and would
    // read past a shorter list.
    ASSERT_EQ(other.GetScenes().size(), 2u);
    EXPECT_EQ(other.GetScenes()[1]->GetName(), "cellar");
    EXPECT_EQ(other.GetSubscreenState(0).parent, "desk");
    EXPECT_EQ(other.GetSubscreenState(1).value2, 7u);
    EXPECT_EQ(other.GetDialog().name, "intro");
    EXPECT_EQ(other.GetDialog().phraseIndex, 4u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ProfileGameStateTest, ASceneFileHoldsTheCurrentIndexAndEveryRecord) {
    ProfileScene& scene = *state_->AddScene("hall");
    scene.GetRecord(0).groups = {"g1"};
    scene.GetRecord(0).items = {{"key", true}, {"cup", false}};
    // Asking for a record creates it, so this call alone makes the second, empty one.
    scene.GetRecord(1);
    // Must follow the call above: with a single record the index 1 would be out of range and 0
    // would be stored.
    scene.SetCurrentIndex(1);
    state_->SaveSceneInfo(scene);

    // The current index comes first, then the record count. Each record is its group list, its
    // item count and the items, each a name and a found byte; the empty second record still takes
    // an empty list and a count of 0.
    EXPECT_EQ(Bytes("hall.sif"), LeU32(1) + LeU32(2) + StringList({"g1"}) + LeU32(2) + ShortText("key") + Byte(1) +
                                     ShortText("cup") + Byte(0) + StringList({}) + LeU32(0));
}

TEST_F(ProfileGameStateTest, ReadingASceneFileGrowsTheRecordsAndAppendsItems) {
    // Three records in the file: groups in the first two, none in the third; one item each.
    const std::string file = LeU32(2) + LeU32(3) + StringList({"f1"}) + LeU32(1) + ShortText("a") + Byte(1) +
                             StringList({"f2"}) + LeU32(1) + ShortText("b") + Byte(0) + StringList({}) + LeU32(1) +
                             ShortText("c") + Byte(1);
    WriteSide("hall.sif", file);

    struct Case {
        const char* what;
        size_t recordsBefore;
        size_t recordsAfter;
        uint32_t currentIndex;
    };
    // Both cases read the same three-record file. The first has to add two records, while the
    // second shows that the two beyond the file's count are not cut off.
    const Case cases[] = {
        {"a new scene grows to the file's count", 1, 3, 2},
        {"five records stay five", 5, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileScene scene("hall");
        for (size_t i = 0; i < c.recordsBefore; ++i) {
            // Every record that exists beforehand gets a group naming its index and one item, so
            // what the file replaced, added to or left alone can be told apart afterwards.
            scene.GetRecord(static_cast<uint32_t>(i)).groups = {"old" + std::to_string(i)};
            scene.GetRecord(static_cast<uint32_t>(i)).items = {{"old", false}};
        }
        // The scene was made outside the record and is not in its scene list; its name "hall" is
        // enough to find the file.
        state_->LoadSceneInfo(scene);
        // Checked before the GetRecord calls below, since those create absent records and would
        // hide a list that stayed too short.
        ASSERT_EQ(scene.GetRecordList().size(), c.recordsAfter);
        EXPECT_EQ(scene.GetCurrentIndex(), c.currentIndex);
        EXPECT_EQ(scene.GetRecord(0).groups, std::vector<std::string>{"f1"});
        // An empty group list in the file leaves the record's own.
        const std::vector<std::string> thirdGroups =
            c.recordsBefore > 2 ? std::vector<std::string>{"old2"} : std::vector<std::string>{};
        // Record 2 exists beforehand only in the second case and keeps "old2" there; in the first
        // it is created by the load and has no groups.
        EXPECT_EQ(scene.GetRecord(2).groups, thirdGroups);
        const std::vector<ProfileScene::Item>& items = scene.GetRecord(1).items;
        // Items are appended where groups are replaced. With five records, record 1 holds "old"
        // and gains "b", which makes 2; with one, it is new and holds only "b".
        ASSERT_EQ(items.size(), c.recordsBefore > 1 ? 2u : 1u);
        EXPECT_EQ(items.back().name, "b");
        // Record 4 lies past the three in the file, so the load must not touch it.
        if (c.recordsBefore > 4) {
            EXPECT_EQ(scene.GetRecord(4).groups, std::vector<std::string>{"old4"});
        }
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ProfileGameStateTest, TheCurrentIndexIsKeptOnlyBelowTheRecordCount) {
    ProfileScene scene("hall");
    // Asking for index 2 fills the list up to it, which gives three records and the valid indices
    // 0 to 2.
    scene.GetRecord(2);
    // Each pair is the index set and the index expected back. The 3 equals the count and is the
    // first one refused; as it follows a stored 2, its 0 shows that a refused index resets the
    // value instead of keeping the previous one.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {2, 2}, {3, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& [set, stored] : cases) {
        scene.SetCurrentIndex(set);
        EXPECT_EQ(scene.GetCurrentIndex(), stored) << set;
    }
}

TEST_F(ProfileGameStateTest, AMissingSceneFileLeavesOneEmptyRecord) {
    ProfileGameState other(u"se", Engine(ProfileFolder()));
    other.Init();
    // The block names one scene, "attic", for which no file was written; loading the block is what
    // creates the scene and looks for its file.
    LoadBlock(other, LeU32(0) + LeU32(0) + LeF32(1.0f) + LeU32(0) + LeF32(0) + Byte(0) + LeU32(1) + ShortText("attic") +
                         EmptySubscreenStates() + Byte(0) + Byte(0) + ShortText("") + LeU32(0));
    ASSERT_NE(other.FindScene("attic"), nullptr);
    EXPECT_EQ(other.FindScene("attic")->GetRecordList().size(), 1u);
    EXPECT_TRUE(other.FindScene("attic")->GetRecord(0).items.empty());
    EXPECT_EQ(other.FindScene("attic")->GetCurrentIndex(), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ProfileGameStateTest, TheInventoryFileHoldsEntriesAndTheBar) {
    state_->GetInventory().entries = {{"lamp", {"lamp_a", "lamp_b"}, 2}, {"key", {}, 1}};
    state_->GetInventory().barValue = 7;
    state_->GetInventory().barFlag = false;
    state_->SaveInventory();
    // The entry count leads, and each entry is its name, its parts and its collected number. The
    // bar's value and flag follow once, after the last entry.
    const std::string expected = LeU32(2) + ShortText("lamp") + StringList({"lamp_a", "lamp_b"}) + LeU32(2) +
                                 ShortText("key") + StringList({}) + LeU32(1) + LeU32(7) + Byte(0);
    EXPECT_EQ(Bytes("_inventory.ffs"), expected);

    // Read into a record that held more entries: the list takes the file's count.
    state_->GetInventory().entries.resize(5);
    // Turned to the opposite of what was saved, so the false checked below can only have come from
    // the file.
    state_->GetInventory().barFlag = true;
    state_->LoadInventory();
    ASSERT_EQ(state_->GetInventory().entries.size(), 2u);
    EXPECT_EQ(state_->GetInventory().entries[0].parts, (std::vector<std::string>{"lamp_a", "lamp_b"}));
    EXPECT_EQ(state_->GetInventory().entries[1].collected, 1u);
    EXPECT_EQ(state_->GetInventory().barValue, 7u);
    EXPECT_FALSE(state_->GetInventory().barFlag);
}

TEST_F(ProfileGameStateTest, TheHintSystemFileHoldsBothGraphsAndSkipsUnknownNames) {
    // Only the main graph is changed. The alternative one has quests of the same names, and its
    // bytes must still show "a" as not done.
    state_->GetHintSystem()->GetMainQuestGraph().FindQuest("a")->SetDone(true);
    state_->SaveHintSystemState();
    const std::string main = LeU32(0) + LeU32(2) + ShortText("a") + Byte(1) + ShortText("b") + Byte(0);
    const std::string alternative = LeU32(0) + LeU32(2) + ShortText("a") + Byte(0) + ShortText("b") + Byte(0);
    EXPECT_EQ(Bytes("_hint_system_state.ffs"), main + alternative);

    // "a" is done in memory and not done in the file, so loading must also clear the mark. "zzz"
    // is in no graph, yet its byte has to be consumed or "b" after it would be misread. The
    // alternative graph lists one quest only, which is accepted too.
    WriteSide("_hint_system_state.ffs", LeU32(0) + LeU32(3) + ShortText("a") + Byte(0) + ShortText("zzz") + Byte(1) +
                                            ShortText("b") + Byte(1) + LeU32(0) + LeU32(1) + ShortText("a") + Byte(1));
    state_->LoadHintSystemState();
    EXPECT_FALSE(state_->GetHintSystem()->GetMainQuestGraph().FindQuest("a")->IsDone());
    EXPECT_TRUE(state_->GetHintSystem()->GetMainQuestGraph().FindQuest("b")->IsDone());
    EXPECT_TRUE(state_->GetHintSystem()->GetAlternativeQuestGraph().FindQuest("a")->IsDone());
    EXPECT_TRUE(TakeErrors().empty());
}

// Every side file that cannot be read: the fallback, an error naming the file, and a copy
// of the file kept under the profile's entry in "profiles_damaged".
TEST_F(ProfileGameStateTest, ADamagedSideFileFallsBackLogsAndIsKept) {
    // Here "load" first puts something into the record and then reads the damaged file, so
    // "expectFallback" can tell a fallback from a record that was empty all along.
    struct Case {
        const char* file;
        std::string bytes;
        std::function<void()> load;
        std::function<void()> expectFallback;
    };
    ProfileScene& scene = *state_->AddScene("hall");
    const Case cases[] = {
        {"hall.sif", LeU32(0) + LeU32(2) + StringList({"g"}),  // the second record is missing
         [&] {
             // The file ends after the group list "g". Neither that group, which can still be
             // read, nor the old contents may remain in the record.
             scene.GetRecord(0) = {{"old"}, {{"old", true}}};
             state_->LoadSceneInfo(scene);
         },
         [&] {
             EXPECT_TRUE(scene.GetRecord(0).groups.empty());
             EXPECT_TRUE(scene.GetRecord(0).items.empty());
         }},
        {"hall.sif", LeU32(0) + LeU32(0x10000000u),  // a count the file cannot hold
         [&] {
             // The file is 8 bytes long and claims 268,435,456 records, so the count must be
             // refused before memory is taken for it.
             scene.GetRecord(0) = {{"old"}, {}};
             state_->LoadSceneInfo(scene);
         },
         [&] { EXPECT_TRUE(scene.GetRecord(0).groups.empty()); }},
        {"_inventory.ffs", LeU32(0xFFFFFFFFu) + ShortText("lamp"),
         [&] {
             // The flag is set to false because the fallback puts true there: a damaged inventory
             // returns to its starting values and is not merely emptied.
             state_->GetInventory().entries.resize(3);
             state_->GetInventory().barFlag = false;
             state_->LoadInventory();
         },
         [&] {
             EXPECT_TRUE(state_->GetInventory().entries.empty());
             EXPECT_TRUE(state_->GetInventory().barFlag);
         }},
        {"_hint_system_state.ffs", LeU32(0) + LeU32(2) + ShortText("a") + Byte(1),
         [&] {
             // The file counts two quests and ends after "a". Since "a" stays not done and "b"
             // stays done, the entry that could be read is not applied: the graphs change as a
             // whole or not at all.
             state_->GetHintSystem()->GetMainQuestGraph().FindQuest("b")->SetDone(true);
             state_->LoadHintSystemState();
         },
         [&] {
             EXPECT_TRUE(state_->GetHintSystem()->GetMainQuestGraph().FindQuest("b")->IsDone());
             EXPECT_FALSE(state_->GetHintSystem()->GetMainQuestGraph().FindQuest("a")->IsDone());
         }},
        {"_variables.ffs", "SVMSF",
         [&] {
             // As with the quests, the fallback keeps what is in memory; a scene or an inventory
             // is emptied instead.
             state_->GetVariables().SetVariable("kept", "1");
             state_->LoadVariables();
         },
         [&] { EXPECT_EQ(state_->GetVariables().GetVariable("kept"), "1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Two cases use "hall.sif", so the copy kept by the first must go before the second can
        // prove that it keeps its own.
        fs::remove_all(dir_.Path() / "user" / "profiles_damaged");
        WriteSide(c.file, c.bytes);
        c.load();
        c.expectFallback();
        const std::vector<std::string> errors = TakeErrors();
        EXPECT_TRUE(AnyContains(errors, c.file)) << (errors.empty() ? "no error" : errors[0]);
        // The copy must equal the damaged input byte for byte, not something written again after
        // the fallback.
        EXPECT_EQ(TestSupport::ReadFileBytes(DamagedCopy(c.file)), c.bytes);
    }
}

TEST_F(ProfileGameStateTest, ASideFileThatCannotBeWrittenKeepsTheOldOne) {
    state_->GetInventory().entries = {{"lamp", {}, 1}};
    state_->SaveInventory();
    const std::string old = Bytes("_inventory.ffs");
    // The temporary file cannot be made where a folder of its name stands.
    fs::create_directories(Folder() / "_inventory.ffs.tmp");
    // The list is changed so that a save that went through would leave different bytes, a count of
    // 0 instead of 1.
    state_->GetInventory().entries.clear();
    state_->SaveInventory();
    EXPECT_EQ(Bytes("_inventory.ffs"), old);
    EXPECT_TRUE(AnyContains(TakeErrors(), "_inventory.ffs"));
}

TEST_F(ProfileGameStateTest, MiniGameStatesAreKeptInTheRecordAndWrittenToTheirFolder) {
    const std::string entry = "<lantern/>";
    // The context only borrows the parsed element, so this owner has to outlive the games built
    // from it. The element's name, "lantern", is also the name of the game's folder.
    const auto element = GameTools::XMLParser().ParseMemory(entry.data(), entry.size(), u"levels.xml");
    const Ostrel::MiniGameContext context{.variables = &variables_, .element = element.get()};
    LanternGame played(context);
    played.Set(true, 42.5f);
    state_->SaveMiniGameState(played);
    played.Set(false, 0.0f);
    // The second state of the same game replaces the first, hence one entry in the list and not
    // two.
    state_->SaveMiniGameState(played);
    ASSERT_EQ(state_->GetMiniGameStates().size(), 1u);
    // The record holds the last state until the save writes it.
    EXPECT_FALSE(fs::exists(Folder() / "lantern"));
    played.Set(true, 42.5f);
    state_->SaveMiniGameState(played);
    // The returned bytes are not needed; the call is made because Save also writes the kept mini
    // game states to their folders.
    SavedBlock();
    EXPECT_EQ(TestSupport::ReadFileBytes(Folder() / "lantern" / "base_info.mgs"),
              Byte(1) + Byte(1) + Byte(0) + LeF32(42.5f));

    // A record that has not seen the game reads its folder.
    ProfileGameState other(u"se", Engine(ProfileFolder()));
    LanternGame loaded(context);
    // The list of this record is still empty, so the state comes from the folder and then stays in
    // the list, as the count of 1 below shows.
    other.LoadMiniGameState(loaded);
    EXPECT_TRUE(loaded.IsCompleted());
    EXPECT_EQ(loaded.GetPlayTime(), 42.5f);
    EXPECT_EQ(other.GetMiniGameStates().size(), 1u);
    // No folder, no state.
    const std::string missing = "<pump/>";
    const auto pumpElement = GameTools::XMLParser().ParseMemory(missing.data(), missing.size(), u"levels.xml");
    LanternGame pump(Ostrel::MiniGameContext{.variables = &variables_, .element = pumpElement.get()});
    // With neither an entry nor a folder, the game is left as it was and no empty entry is added:
    // the count stays 1.
    other.LoadMiniGameState(pump);
    EXPECT_FALSE(pump.IsCompleted());
    EXPECT_EQ(other.GetMiniGameStates().size(), 1u);
}

TEST_F(ProfileGameStateTest, ResetDeletesOnlyAFolderInsideTheProfiles) {
    const fs::path profiles = dir_.Path() / "user" / "profiles";
    // This file and the two below are the witnesses: one in the folder to delete, one in the other
    // gameplay's folder and one above the profiles.
    WriteSide("hall.sif", "x");
    Authoring::WriteFile(ProfileFolder() / "ce" / "hall.sif", "y");
    Authoring::WriteFile(dir_.Path() / "user" / "keep.txt", "z");
    state_->AddScene("hall");
    state_->SetLevel(1, 2);

    // The first three are the folder above the profiles and the profiles folder itself, with and
    // without a closing separator. "tom\..\.." climbs back to "user", and "..\profiles_x" resolves
    // to a neighbour whose name begins with the same letters, so comparing the text of the paths
    // is not enough.
    const std::string refused[] = {
        QuestTest::Utf8(Engine(dir_.Path() / "user")),
        QuestTest::Utf8(Engine(profiles)),
        QuestTest::Utf8(Engine(profiles)) + "\\",
        QuestTest::Utf8(Engine(profiles)) + "\\tom\\..\\..",
        QuestTest::Utf8(Engine(profiles)) + "\\..\\profiles_x",
        "",
    };
    for (const std::string& folder : refused) {
        SCOPED_TRACE(folder);
        state_->Reset(Platform::FromUtf8(folder));
        EXPECT_EQ(TakeErrors().size(), 1u);
        // A refused folder must leave the record alone as well as the disk; clearing the level
        // while keeping the files would split the two.
        EXPECT_EQ(state_->GetLevelIndex(), 1u);
        EXPECT_TRUE(fs::exists(dir_.Path() / "user" / "keep.txt"));
        EXPECT_TRUE(fs::exists(Folder() / "hall.sif"));
    }

    // The one accepted call deletes the folder and clears the record together, while the "ce"
    // folder next to it stays.
    state_->Reset(Engine(Folder()));
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_TRUE(fs::exists(ProfileFolder() / "ce" / "hall.sif"));
    EXPECT_TRUE(state_->GetScenes().empty());
    EXPECT_EQ(state_->GetLevelIndex(), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
