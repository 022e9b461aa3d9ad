// The sub-animation framework: the kinds table, the attribute readers with variable
// references, the change, update and complete pulse, the start time rule and the state block.
#include "scene/SceneAnimationState.h"
#include "scene/SceneVariableManager.h"
#include "scene/SceneVariableReaders.h"
#include "scene/subanimations/SceneSubAnimation.h"
#include "scene/subanimations/SceneSubAnimationDescription.h"
#include "scene/subanimations/SceneSubAnimationKinds.h"
#include "scene/subanimations/SceneSubAnimationState.h"

#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/core/Random.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SceneTest::FatalText;
using SceneTest::FileErrorText;

using SceneTools::SceneSubAnimation;
using SceneTools::SceneSubAnimationState;
using SceneTools::SceneVariableManager;
using Node = GameTools::XMLNode<char>;

// A kind that plays until the test stops it, and shows the framework's start time rule.
class ProbeSubAnimation : public SceneSubAnimation {
public:
    using SceneSubAnimation::SceneSubAnimation;
    // The element is ignored, so tests can pass any node. BeginChange marks the probe as playing,
    // and StartTime gets 2 as the span within which a random start may fall.
    void Change(Node&, float layerClock, float timeOffset, float delay) override {
        BeginChange();
        start = StartTime(layerClock, timeOffset, delay, 2.0f);
    }
    // Ends playing without reporting completion. The next driven frame notices the difference.
    void Stop() { SetPlaying(false); }
    float start = 0.0f;
};

// The layer container's per-frame driving of one active sub-animation.
void DriveFrame(SceneSubAnimation& subAnimation, float clock) {
    if (subAnimation.IsInactive()) return;
    // Clearing must come before the update. Update raises the flag when playing has ended since
    // the last frame, so clearing afterwards would wipe the pulse before a test could read it, and
    // not clearing would make it last.
    subAnimation.ClearComplete();
    subAnimation.Update(clock);
}

TEST(SceneSubAnimationKinds, TagsMatchExactlyAndWidgetTypesGateTheWidgetKinds) {
    // A kind's number is also the first field of its saved block, so reordering the table would
    // make older saved states fail to load.
    EXPECT_EQ(SceneTools::FindSubAnimationKind("fade"), 0u);
    EXPECT_EQ(SceneTools::FindSubAnimationKind("follow_mouse"), 6u);
    EXPECT_EQ(SceneTools::FindSubAnimationKind("edit_box"), 15u);
    EXPECT_EQ(SceneTools::FindSubAnimationKind("Fade"), SceneTools::kNoSubAnimationKind);
    EXPECT_EQ(SceneTools::SubAnimationWidgetType(SceneTools::kWindowKind), 0);
    EXPECT_EQ(SceneTools::SubAnimationWidgetType(SceneTools::kCheckBoxKind), 2);
    EXPECT_EQ(SceneTools::SubAnimationWidgetType(SceneTools::kScaleKind), 16);
}

TEST(SceneSubAnimationDescription, ATagThatDiffersOnlyInCaseEndsTheProgram) {
    SceneTest::LogAndClock world;
    // The tag differs from a known one only in its first letter. The lower-case tag further down
    // shows that the constructor accepts an exact match.
    Node fade("Fade", "");
    EXPECT_EQ(FatalText([&] { SceneTools::SceneSubAnimationDescription description(fade); }),
              u"SceneSubAnimationDescription: Unknown 'Fade' animation type");
    Node scale("scale", "");
    EXPECT_EQ(SceneTools::SceneSubAnimationDescription(scale).GetKind(), SceneTools::kScaleKind);
}

// Every reader against the same store: "v" holds "7.5 -2 3 0.25", "flag" holds "1".
TEST(SceneVariableReaders, ReferencesResolveOnlyWhenBothEndsArePercentSigns) {
    SceneVariableManager store;
    store.SetVariable("v", "7.5 -2 3 0.25");
    store.SetVariable("flag", "1");
    // An empty name is a valid key in the store. It is set so that "%%" can be told from an unset
    // variable, which would read as empty text.
    store.SetVariable("", "4");
    // One row holds the expected result of every reader for the same attribute text, so a rule
    // about references can't hold in one reader and fail in another.
    struct Case {
        const char* value;
        std::string text;
        float number;
        bool flag;
        uint32_t unsignedNumber;
        CorvaneEngine::Vector2 pair;
        std::array<int32_t, 2> intPair;
        CorvaneEngine::Color color;
    };
    // The first row shows the conversions: "7.5 -2 3 0.25" is 7.5 as a float, true as a flag, 7 as
    // an unsigned number and (7, -2) as whole numbers, since fractions are cut off. Numbers that
    // the text lacks are read as 0, and a semicolon separates as well as a space.
    const Case cases[] = {
        {"%v%", "7.5 -2 3 0.25", 7.5f, true, 7, {7.5f, -2.0f}, {7, -2}, {7.5f, -2.0f, 3.0f, 0.25f}},
        {"%flag%", "1", 1.0f, true, 1, {1.0f, 0.0f}, {1, 0}, {1.0f, 0.0f, 0.0f, 0.0f}},
        // Unset: the empty text, read as 0, false and an empty colour.
        {"%unset%", "", 0.0f, false, 0, {0.0f, 0.0f}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
        // "%" alone is literal; "%%" names the variable with the empty name.
        {"%", "%", 0.0f, false, 0, {0.0f, 0.0f}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"%%", "4", 4.0f, true, 4, {4.0f, 0.0f}, {4, 0}, {4.0f, 0.0f, 0.0f, 0.0f}},
        // One sign at one end only: used as written.
        {"%v", "%v", 0.0f, false, 0, {0.0f, 0.0f}, {0, 0}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"2.5;6", "2.5;6", 2.5f, true, 2, {2.5f, 6.0f}, {2, 6}, {2.5f, 6.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The resolved text is checked first, because the number readers below work on the same
        // references and a wrong text would explain their failures.
        EXPECT_EQ(SceneTools::ResolveVariableText(&store, c.value), c.text);
        EXPECT_FLOAT_EQ(SceneTools::ParseFloatValue(&store, c.value), c.number);
        EXPECT_EQ(SceneTools::ParseBoolValue(&store, c.value), c.flag);
        EXPECT_EQ(SceneTools::ParseUIntValue(&store, c.value), c.unsignedNumber);
        const CorvaneEngine::Vector2 pair = SceneTools::ParseFloatPairValue(&store, c.value);
        EXPECT_FLOAT_EQ(pair.x, c.pair.x);
        EXPECT_FLOAT_EQ(pair.y, c.pair.y);
        EXPECT_EQ(SceneTools::ParseIntPairValue(&store, c.value), c.intPair);
        const CorvaneEngine::Color color = SceneTools::ParseColorValue(&store, c.value);
        EXPECT_FLOAT_EQ(color.r, c.color.r);
        EXPECT_FLOAT_EQ(color.g, c.color.g);
        EXPECT_FLOAT_EQ(color.b, c.color.b);
        EXPECT_FLOAT_EQ(color.a, c.color.a);
    }
    // Without a store nothing is a reference.
    EXPECT_EQ(SceneTools::ResolveVariableText(nullptr, "%v%"), "%v%");
}

TEST(SceneSubAnimation, ChangeOverwritesOnlyTheAttributesTheElementGives) {
    SceneVariableManager store;
    store.SetVariable("where", "3 4");
    // Adds two fields with start values that no element gives, so a field that was left alone can
    // be told from one that was reset.
    struct Reader : ProbeSubAnimation {
        using ProbeSubAnimation::ProbeSubAnimation;
        void Read(Node& element) {
            // Each reader writes to its field only if the element has the attribute. Fields
            // therefore keep their values from one change to the next.
            ReadText(element, "name", name);
            ReadFloatPair(element, "position", position);
        }
        std::string name = "initial";
        CorvaneEngine::Vector2 position{9.0f, 9.0f};
    } reader(nullptr, nullptr, &store);
    Node first("window", "");
    // The pair comes from a variable, so this also checks that the attribute readers use the store
    // given to the constructor.
    first.SetAttribute("position", "%where%", true);
    reader.Read(first);
    EXPECT_EQ(reader.name, "initial");
    EXPECT_FLOAT_EQ(reader.position.x, 3.0f);
    // This element has no position, so y must still be 4 from the first read and not the initial
    // 9.
    Node second("window", "");
    second.SetAttribute("name", "door", true);
    reader.Read(second);
    EXPECT_EQ(reader.name, "door");
    EXPECT_FLOAT_EQ(reader.position.y, 4.0f);
}

TEST(SceneSubAnimation, CompletePulsesForExactlyOneFrameAfterPlayingStops) {
    ProbeSubAnimation probe(nullptr, nullptr, nullptr);
    // A new sub-animation is inactive until its first change, and DriveFrame skips it as long as
    // it is.
    EXPECT_TRUE(probe.IsInactive());
    Node element("fade", "");
    probe.Change(element, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(probe.IsInactive());
    EXPECT_TRUE(probe.IsPlaying());

    // This frame is needed for the pulse: the update records that the probe was seen playing, and
    // only then can a later stop count as completion.
    DriveFrame(probe, 0.1f);
    EXPECT_FALSE(probe.IsComplete());
    probe.Stop();
    DriveFrame(probe, 0.2f);
    // The stop itself reported nothing. The first frame after it raises the flag, and the next one
    // clears it for good.
    EXPECT_TRUE(probe.IsComplete());
    DriveFrame(probe, 0.3f);
    EXPECT_FALSE(probe.IsComplete());
    DriveFrame(probe, 0.4f);
    EXPECT_FALSE(probe.IsComplete());

    // A change while playing, or one that leaves it stopped, gives no pulse.
    probe.Change(element, 0.5f, 0.0f, 0.0f);
    // The stop comes before any frame has seen the probe playing, so there is no change from
    // playing to stopped for the update to notice.
    probe.Stop();
    DriveFrame(probe, 0.6f);
    EXPECT_FALSE(probe.IsComplete());
}

TEST(SceneSubAnimation, OnlyADelayBelowMinusOneTenThousandthDrawsARandomStart) {
    struct Case {
        float delay;
        bool draws;
    };
    // The two small negative delays lie on either side of the limit. Exactly -0.0001 is still used
    // as a plain delay, while -0.00011 already asks for a random start.
    for (const Case c : {Case{-0.0001f, false}, Case{0.25f, false}, Case{-0.00011f, true}, Case{-1.0f, true}}) {
        SCOPED_TRACE(c.delay);
        CorvaneEngine::SetRandomSeed(1235);
        ProbeSubAnimation probe(nullptr, nullptr, nullptr);
        Node element("fade", "");
        // Clock 5 and offset 1 give a base of 5 - 1 = 4. A plain delay is added to it, so 0.25
        // starts at 4.25.
        probe.Change(element, 5.0f, 1.0f, c.delay);
        if (c.draws) {
            // Seeding again repeats the draw the probe has just made. The random start lies
            // between 4 and 6, as the span is 2, and the negative delay itself is not added.
            CorvaneEngine::SetRandomSeed(1235);
            EXPECT_FLOAT_EQ(probe.start, 4.0f + CorvaneEngine::RandomFloat() * 2.0f);
        } else {
            // A draw would have moved the seed on, so an unchanged seed proves that none was made.
            EXPECT_EQ(CorvaneEngine::GetRandomSeed(), 1235u);
            EXPECT_FLOAT_EQ(probe.start, 4.0f + c.delay);
        }
    }
}

class SceneSubAnimationStateTest : public ::testing::Test {
protected:
    // Saves the state to a file and returns the file's bytes, so that tests can compare the exact
    // layout and not just a round trip.
    std::string Written(const SceneTools::SceneAnimationState& state) {
        return SceneTest::WrittenBytes(dir_.Path() / "state.bin",
                                       [&](CorvaneEngine::FileBinary& file) { state.Save(file); });
    }
    // Reads the bytes into the state; the fatal text, or empty.
    std::u16string Read(SceneTools::SceneAnimationState& state, const std::string& bytes) {
        dir_.Write("read.bin", bytes);
        // FileErrorText returns the text of the error thrown in the callback. A load that succeeds
        // throws nothing, so the callback ends by throwing an error with empty text, and an empty
        // result means success.
        return FileErrorText([&] {
            CorvaneEngine::FileBinary file(SceneTest::EnginePath(dir_.Path() / "read.bin"), false, 0);
            state.Load(file);
            throw CorvaneEngine::FileError(u"");
        });
    }

    SceneTest::LogAndClock world_;
    TestSupport::TempDir dir_;
};

TEST_F(SceneSubAnimationStateTest, PlainBlocksWriteWasPlayingBeforeCompleteAndReadBack) {
    ProbeSubAnimation probe(nullptr, nullptr, nullptr);
    Node element("window", "");
    probe.Change(element, 0.0f, 0.0f, 0.0f);
    DriveFrame(probe, 0.1f);  // playing, was playing, not complete

    SceneTools::SceneAnimationState state;
    // This entry is created but never filled by SaveState, so it is written with its initial
    // values: inactive 1, the other flags 0.
    state.entries[SceneTools::kScenePlayerKind] = probe.CreateState(SceneTools::kScenePlayerKind);
    state.entries[SceneTools::kWindowKind] = probe.CreateState(SceneTools::kWindowKind);
    probe.SaveState(*state.entries[SceneTools::kWindowKind]);
    // Blocks come in the order of their kinds, 7 before 9, and kinds without an entry write
    // nothing. The four flags are inactive, playing, was playing and complete.
    EXPECT_EQ(Written(state), SceneTest::LeU32(7) + std::string("\x01\x00\x00\x00", 4) +  //
                                  SceneTest::LeU32(9) + std::string("\x00\x01\x01\x00", 4));

    // The entries must exist before the load, since reading fills the blocks of the entries
    // present and checks each kind against them.
    SceneTools::SceneAnimationState back;
    back.entries[SceneTools::kScenePlayerKind] = probe.CreateState(SceneTools::kScenePlayerKind);
    back.entries[SceneTools::kWindowKind] = probe.CreateState(SceneTools::kWindowKind);
    // Any byte but 0 reads as true.
    EXPECT_EQ(Read(back, SceneTest::LeU32(7) + std::string("\x01\x00\x00\x00", 4) + SceneTest::LeU32(9) +
                             std::string("\x00\x05\x00\x02", 4)),
              u"");
    // The bytes 0, 5, 0, 2 give the last two flags different values, so swapping was playing and
    // complete on reading would be caught here.
    const SceneSubAnimationState& window = *back.entries[SceneTools::kWindowKind];
    EXPECT_FALSE(window.inactive);
    EXPECT_TRUE(window.playing);
    EXPECT_FALSE(window.wasPlaying);
    EXPECT_TRUE(window.complete);
}

TEST_F(SceneSubAnimationStateTest, ABlockOfAnotherKindFailsTheReadNamingTheKindRead) {
    SceneTools::SceneAnimationState state;
    state.entries[SceneTools::kFadeKind] = std::make_unique<SceneSubAnimationState>();
    // The state is made directly and not through CreateState, so the test has to set the kind that
    // the read compares with.
    state.entries[SceneTools::kFadeKind]->kind = SceneTools::kFadeKind;
    // The first field is the wrong kind, followed by four zero flags. The message must name the
    // number found in the file, printed unsigned as 4294967295, and not the expected 0.
    const std::u16string text = Read(state, SceneTest::LeU32(0xFFFFFFFFu) + std::string(4, '\0'));
    EXPECT_EQ(text, u"Error reading sub animation state from file " + SceneTest::EnginePath(dir_.Path() / "read.bin") +
                        u": Wrong sub animation type '4294967295'!");
}

}  // namespace
