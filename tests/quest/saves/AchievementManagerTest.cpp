// Achievements: counting by keys, receiving, the state text and the body of the
// achievements file.
#include "quest/saves/AchievementManager.h"

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "tests/quest/QuestTestSupport.h"
#include "tests/quest/saves/ProfileTestSupport.h"

namespace {

using namespace ProfileTest;
using Ostrel::Achievement;
using Ostrel::AchievementManager;

class AchievementManagerTest : public QuestTest::QuestFixture {
protected:
    // The inner block closes the file before its bytes are read back. The path is shared with
    // LoadBody, so each call replaces what the one before it wrote.
    std::string SavedBody(const AchievementManager& manager) {
        const std::filesystem::path path = dir_.Path() / "body.bin";
        {
            CorvaneEngine::FileBinary file(Engine(path), true, 0);
            manager.Save(file);
            file.Flush();
        }
        return TestSupport::ReadFileBytes(path);
    }

    // Errors thrown by Load pass through to the caller, which the test of damaged bodies relies
    // on.
    void LoadBody(AchievementManager& manager, const std::string& bytes) {
        const std::filesystem::path path = dir_.Path() / "body.bin";
        Authoring::WriteFile(path, bytes);
        CorvaneEngine::FileBinary file(Engine(path), false, 1 << 20);
        manager.Load(file);
    }

    AchievementManager manager_;
};

TEST_F(AchievementManagerTest, CountingTakesEachKeyOnce) {
    struct Step {
        const char* key;
        int32_t progress;
        bool received;
    };
    struct Case {
        const char* what;
        int32_t target;
        std::vector<Step> steps;
    };
    // With target 3, the keys a and b give 1 and 2, a second a changes nothing, c reaches 3 and
    // receives the achievement, and d no longer counts. With target -1 the progress reads -1 and
    // the first key is enough.
    const Case cases[] = {
        {"target 3", 3, {{"a", 1, false}, {"b", 2, false}, {"a", 2, false}, {"c", 3, true}, {"d", 3, true}}},
        {"an empty key counts once too", 2, {{"", 1, false}, {"", 1, false}, {"x", 2, true}}},
        {"no counter: received at the first key", -1, {{"a", -1, true}, {"b", -1, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a manager of its own, because progress and keys would carry over.
        AchievementManager manager;
        manager.AddAchievement("counted", c.target);
        for (const Step& step : c.steps) {
            manager.IncrementProgress("counted", step.key);
            EXPECT_EQ(manager.FindAchievement("counted")->progress, step.progress) << step.key;
            EXPECT_EQ(manager.FindAchievement("counted")->received, step.received) << step.key;
        }
    }
}

TEST_F(AchievementManagerTest, ReceivingSetsTheTargetAndTakesANonEmptyKeyOnce) {
    // The first reference is still used after the second registration, so adding an achievement
    // must not move those already held.
    Achievement& counted = manager_.AddAchievement("counted", 5);
    Achievement& single = manager_.AddAchievement("single", -1);
    manager_.ReceiveAchievement("counted", "k");
    manager_.ReceiveAchievement("counted", "k");
    // One call takes the progress straight to the target, and the repeated key is not stored
    // again.
    EXPECT_EQ(counted.progress, 5);
    EXPECT_TRUE(counted.received);
    EXPECT_EQ(counted.keys, std::vector<std::string>{"k"});
    manager_.ReceiveAchievement("single", "");
    manager_.ReceiveAchievement("single", "");
    // Receiving leaves the progress of an achievement without a counter at 0, whereas counting a
    // key sets it to -1. An empty key is added on every call here, while IncrementProgress takes
    // it only once.
    EXPECT_EQ(single.progress, 0);
    EXPECT_EQ(single.keys, (std::vector<std::string>{"", ""}));
}

TEST_F(AchievementManagerTest, UnknownNamesAndRepeatedRegistration) {
    Achievement& first = manager_.AddAchievement("a", 3);
    Achievement& again = manager_.AddAchievement("a", 9);
    // A repeated registration logs an error and hands back the first entry, whose target stays 3
    // and not 9.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(first.target, 3);
    EXPECT_EQ(manager_.GetAchievements().size(), 1u);
    manager_.IncrementProgress("zz", "k");
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Achievement 'a' is already received!",
                                                      "Can't find achievement 'zz' to set progress!"}));
    // The same unknown name is only logged when counting but is fatal when receiving.
    EXPECT_EQ(FatalText([&] { manager_.ReceiveAchievement("zz", "k"); }),
              "ReceiveAchievement: Cannot find achievement 'zz'");
}

TEST_F(AchievementManagerTest, TheStateTextFollowsTheRegistrationOrder) {
    EXPECT_EQ(manager_.GetStateText(), "");
    manager_.AddAchievement("single", -1);
    manager_.AddAchievement("counted", 24);
    manager_.AddAchievement("untouched", 33);
    manager_.AddAchievement("negative unreceived", -1);
    manager_.ReceiveAchievement("single", "x");
    // Five different keys against a target of 24 give "5/24". A counter that has not started reads
    // "locked" and not "0/33".
    for (const char* key : {"1", "2", "3", "4", "5"}) manager_.IncrementProgress("counted", key);
    EXPECT_EQ(manager_.GetStateText(), "unlocked|5/24|locked|locked");
}

TEST_F(AchievementManagerTest, TheBodyHoldsOneEntryPerAchievementWithoutACount) {
    manager_.AddAchievement("achievment_02", 3);
    manager_.AddAchievement("achievment_01", -1);
    manager_.IncrementProgress("achievment_02", "a");
    manager_.IncrementProgress("achievment_02", "b");
    // An entry is the name, the received byte, the progress, the target and the list of keys. A
    // target of -1 is written as 0xFFFFFFFF. Entries follow the order of registration, not of
    // name.
    const std::string expected = ShortText("achievment_02") + Byte(0) + LeU32(2) + LeU32(3) + StringList({"a", "b"}) +
                                 ShortText("achievment_01") + Byte(0) + LeU32(0) + LeU32(0xFFFFFFFFu) + StringList({});
    EXPECT_EQ(SavedBody(manager_), expected);

    // Read into the same registrations: a key count of 0 keeps the keys held.
    AchievementManager loaded;
    loaded.AddAchievement("achievment_02", 3);
    // This key is set directly, so that it can be seen to survive a body that lists none for the
    // entry.
    loaded.AddAchievement("achievment_01", -1).keys = {"kept"};
    LoadBody(loaded, ShortText("achievment_02") + Byte(1) + LeU32(3) + LeU32(3) + StringList({"x", "y", "z"}) +
                         ShortText("achievment_01") + Byte(1) + LeU32(0) + LeU32(0xFFFFFFFFu) + StringList({}));
    EXPECT_EQ(loaded.FindAchievement("achievment_02")->keys, (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_TRUE(loaded.FindAchievement("achievment_01")->received);
    EXPECT_EQ(loaded.FindAchievement("achievment_01")->keys, std::vector<std::string>{"kept"});
    EXPECT_EQ(loaded.GetStateText(), "unlocked|unlocked");
}

TEST_F(AchievementManagerTest, AShortOrOverlongBodyChangesNothing) {
    manager_.AddAchievement("a", 3);
    manager_.AddAchievement("b", 3);
    manager_.IncrementProgress("a", "k");
    // A complete entry that would turn "a" into a received achievement if it were applied on its
    // own.
    const std::string one = ShortText("a") + Byte(1) + LeU32(3) + LeU32(3) + StringList({});
    const std::string bodies[] = {
        one,                                                                        // fewer entries than registered
        one + ShortText("b") + Byte(1) + LeU32(3) + LeU32(3) + LeU32(0x7FFFFFFFu),  // a key count past the end
    };
    for (const std::string& body : bodies) {
        EXPECT_THROW(LoadBody(manager_, body), CorvaneEngine::FileError);
        // "1/3" is the state from before the load, so the entry for "a" was not applied although
        // it was read without error before the failure in "b".
        EXPECT_EQ(manager_.GetStateText(), "1/3|locked");
    }
}

}  // namespace
