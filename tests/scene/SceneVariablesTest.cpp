/*
 * Checks the scene's store of named text variables and the files it is saved in. Capture copies a
 * store into a state object as a flat list of names and values, SaveToFile and LoadFromFile move
 * that list to and from disk, and Apply sets the pairs in a store. The tests also pin down two
 * promises to callers: a reference from GetOrCreateVariable stays valid while the store grows, and
 * the count of held bytes follows the sizes that were set. Most comparisons go through a set of
 * pairs, because the order of the variables carries no meaning.
 */
#include "scene/SceneVariableManager.h"
#include "scene/SceneVariableManagerState.h"

#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <type_traits>
#include <utility>

namespace {

using SceneTools::SceneVariableManager;
using SceneTools::SceneVariableManagerState;
using Pairs = std::set<std::pair<std::string, std::string>>;

// Texts alternate between name and value, so the loop takes two at a time. A set would silently
// swallow a repeated pair, and the loop skips a name without a value; the size check reports both.
Pairs CapturedPairs(const SceneVariableManager& store) {
    SceneVariableManagerState state;
    state.Capture(store);
    Pairs pairs;
    for (size_t i = 0; i + 1 < state.GetTexts().size(); i += 2)
        pairs.emplace(state.GetTexts()[i], state.GetTexts()[i + 1]);
    EXPECT_EQ(state.GetTexts().size(), pairs.size() * 2);
    return pairs;
}

using SceneTest::LeU32;

// The length leaves out the closing zero byte, unlike ShortText, whose length byte counts it:
// "name" is stored with length 4 and takes 9 bytes.
std::string Text(const std::string& text) { return LeU32(static_cast<uint32_t>(text.size())) + text + '\0'; }

// The leading size covers the whole file, itself included: 4 bytes of size, 5 letters and 4 bytes
// of number make 13. A body that is only a zero count gives 17.
std::string SvmsfFile(const std::string& body) {
    return LeU32(static_cast<uint32_t>(13 + body.size())) + "SVMSF" + LeU32(100) + body;
}

class SceneVariablesTest : public ::testing::Test {
protected:
    std::u16string Path(const std::string& name) const {
        return CorvaneEngine::FromNativePath((dir_.Path() / name).string());
    }

    SceneTest::LogAndClock world_;
    TestSupport::TempDir dir_;
};

TEST_F(SceneVariablesTest, GetVariableCreatesNothingAndGivesASharedConstEmptyValue) {
    SceneVariableManager store;
    // The result must be a const reference, because unknown names share one empty string and a
    // write through it would show up under all of them.
    static_assert(std::is_same_v<decltype(store.GetVariable("x")), const std::string&>);
    EXPECT_EQ(store.GetVariable("never_set"), "");
    EXPECT_EQ(&store.GetVariable("never_set"), &store.GetVariable("other"));
    EXPECT_TRUE(CapturedPairs(store).empty());

    // Unlike GetVariable, this call does add the name, with an empty value.
    store.GetOrCreateVariable("created");
    EXPECT_EQ(CapturedPairs(store), (Pairs{{"created", ""}}));
}

TEST_F(SceneVariablesTest, AHeldReferenceSeesLaterSetsAfterManyInsertions) {
    SceneVariableManager store;
    // Game code may keep such a reference, so neither 10000 insertions nor a later SetVariable may
    // move the string; the set has to write into the same object.
    std::string& held = store.GetOrCreateVariable("score");
    for (int i = 0; i < 10000; ++i) store.SetVariable("v" + std::to_string(i), std::to_string(i));
    store.SetVariable("score", "42");
    EXPECT_EQ(held, "42");
    EXPECT_EQ(&store.GetVariable("score"), &held);
    EXPECT_EQ(store.GetVariable("v9999"), "9999");
    // Names are case-sensitive.
    EXPECT_EQ(store.GetVariable("Score"), "");
}

// A request a script sets and the game empties through its reference, again and again, holds
// one share of the count: the value counts with the size it was set to until it is set again.
TEST_F(SceneVariablesTest, AValueEmptiedThroughAReferenceCountsOnceAcrossRepeatedSets) {
    SceneVariableManager store;
    std::string& request = store.GetOrCreateVariable("request");
    // The count with the name present and its value empty, the base for the sums below.
    const size_t empty = store.GetHeldBytes();
    const std::string text(1000, 'r');
    for (int i = 0; i < 100; ++i) {
        // From the second round on the string is empty, yet still counts as 1000 bytes. If a set
        // took off the string's current size, 0, the total would grow by 1000 each round.
        EXPECT_EQ(store.GetHeldBytesAfterSetting("request", text.size()), empty + text.size());
        store.SetVariable("request", text);
        request.clear();
    }
    EXPECT_EQ(store.GetHeldBytes(), empty + text.size());
    // The string is already empty, but only this set gives back the 1000 bytes still counted for
    // it.
    store.SetVariable("request", "");
    EXPECT_EQ(store.GetHeldBytes(), empty);
}

TEST_F(SceneVariablesTest, ApplySetsThePairsAndKeepsTheStoresOtherVariables) {
    SceneVariableManager source;
    source.SetVariable("a", "1");
    source.SetVariable("b", "");
    SceneVariableManagerState state;
    state.Capture(source);

    SceneVariableManager target;
    target.SetVariable("a", "old");
    target.SetVariable("kept", "yes");
    // "a" is overwritten, "b" arrives although its value is empty, and "kept", which the state
    // doesn't mention, stays.
    state.Apply(target);
    EXPECT_EQ(CapturedPairs(target), (Pairs{{"a", "1"}, {"b", ""}, {"kept", "yes"}}));
}

TEST_F(SceneVariablesTest, FilesAreByteExactAndReadBack) {
    SceneVariableManager empty;
    SceneVariableManagerState emptyState;
    emptyState.Capture(empty);
    emptyState.SaveToFile(Path("empty.svm"));
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "empty.svm"), SvmsfFile(LeU32(0)));

    SceneVariableManager store;
    store.SetVariable("name", "Ann");
    store.SetVariable("blank", "");
    SceneVariableManagerState state;
    state.Capture(store);
    state.SaveToFile(Path("two.svm"));
    // The table's order carries no meaning: either order of the pairs is right.
    const std::string first = Text("name") + Text("Ann"), second = Text("blank") + Text("");
    EXPECT_THAT(TestSupport::ReadFileBytes(dir_.Path() / "two.svm"),
                ::testing::AnyOf(SvmsfFile(LeU32(2) + first + second), SvmsfFile(LeU32(2) + second + first)));
    // The save goes through a temporary file beside the target, which must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "two.svm.tmp"));

    SceneVariableManagerState loaded;
    loaded.LoadFromFile(Path("two.svm"));
    SceneVariableManager restored;
    loaded.Apply(restored);
    EXPECT_EQ(CapturedPairs(restored), (Pairs{{"name", "Ann"}, {"blank", ""}}));

    // Loading into a state that already holds pairs replaces them, so an empty file leaves no
    // texts.
    loaded.LoadFromFile(Path("empty.svm"));
    EXPECT_TRUE(loaded.GetTexts().empty());
}

TEST_F(SceneVariablesTest, AFailedSaveIsLoggedAndKeepsTheOldFile) {
    const std::string old = SvmsfFile(LeU32(0));
    dir_.Write("kept.svm", old);
    // A folder where the temporary file would go makes the save fail.
    std::filesystem::create_directories(dir_.Path() / "kept.svm.tmp");
    SceneVariableManager store;
    store.SetVariable("lost", "value");
    SceneVariableManagerState state;
    state.Capture(store);
    // The failure doesn't reach the caller as an exception; it shows only in the log, whose last
    // line must name the file.
    state.SaveToFile(Path("kept.svm"));
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "kept.svm"), old);
    const auto log = world_.Log();
    // Stops the test here on an empty log, since back() needs at least one line.
    ASSERT_FALSE(log.empty());
    EXPECT_THAT(CorvaneEngine::ToNativePath(log.back()), ::testing::HasSubstr("kept.svm"));
}

TEST_F(SceneVariablesTest, DamagedFilesFailWithTheFormatErrorAndReserveNothingHuge) {
    // The outer size field is right in each case, so the reader has to notice the wrong length or
    // count inside the body. Counts are in pairs: a count of 2 needs four texts, and the last case
    // has two.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"a length of 0xFFFFFFFF", LeU32(1) + LeU32(0xFFFFFFFF) + "a"},
        {"a length past the end", LeU32(1) + Text("name") + LeU32(100) + "short"},
        {"a count of 0xFFFFFFFF", LeU32(0xFFFFFFFF) + Text("a") + Text("b")},
        {"a count of two pairs with one present", LeU32(2) + Text("a") + Text("b")},
    };
    for (const auto& c : cases) {
        dir_.Write("bad.svm", SvmsfFile(c.body));
        SceneVariableManagerState state;
        try {
            state.LoadFromFile(Path("bad.svm"));
            // Reached only if the load didn't throw.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const CorvaneEngine::FileError& error) {
            EXPECT_EQ(error.GetMessage(), u"Incorrect '" + Path("bad.svm") + u"' file format") << c.what;
        }
    }
    // A text is taken up to its first zero byte.
    dir_.Write("zero.svm", SvmsfFile(LeU32(1) + LeU32(3) + std::string("a\0b", 3) + '\0' + Text("v")));
    // The first text is stored with length 3 and holds a zero in the middle. Only "a" is kept, but
    // the reader still has to step over all 3 bytes to find "v".
    SceneVariableManagerState state;
    state.LoadFromFile(Path("zero.svm"));
    EXPECT_EQ(state.GetTexts(), (std::vector<std::string>{"a", "v"}));
}

}  // namespace
