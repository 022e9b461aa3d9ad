// Scene state files: the bytes of a small scene's state, a scene saved in the middle of its
// animations and restored into a fresh player, and damaged files that must leave a scene
// as it was built.
#include "scene/SceneState.h"

#include "engine/core/FileBinary.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneTimerManager.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/TempDir.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::ShortText;
using SceneTools::ScenePlayer;

// The fade runs for 2 seconds and the walk covers 200 units at 40 a second, thus 5 seconds, so
// both are still under way after the tests' few 125 ms frames.
const char* const kLampScene = R"(<hall>
  <animations><glow><fade alpha="1 0" time="2"/></glow>
    <walk><movement speed="40" loop="0"><points><p>0,0</p><p>100,0</p><p>100,100</p></points></movement></walk></animations>
  <layers><lamp shader="scene/white" position="10 20" size="8 8"/><cart shader="scene/white" position="0 0" size="8 8"/></layers>
  <maps/></hall>)";

// The bytes with the first `from` replaced by `to`, which is as long.
std::string Garbled(std::string bytes, const std::string& from, const std::string& to) {
    // The equal length keeps the size in the header and all later offsets right, so a load fails
    // for the changed field alone. A text that is not found fails the test and leaves the bytes as
    // they were, where replace would throw.
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

class SceneStateTest : public ::testing::Test {
protected:
    SceneStateTest() {
        world_.Write("data\\scenes\\one.xml",
                     R"(<one><layers><lamp shader="scene/white" position="10 20" size="8 8"/></layers><maps/></one>)");
        world_.Write("data\\scenes\\hall.xml", kLampScene);
    }

    std::u16string Path(const std::string& name) const { return SceneTest::EnginePath(dir_.Path() / name); }
    std::string Bytes(const std::string& name) const { return TestSupport::ReadFileBytes(dir_.Path() / name); }
    // The player's state as its file holds it.
    std::string StateBytes(const ScenePlayer& player, const std::string& name) {
        // CreateState builds a state that fits this player and FillState copies the current values
        // into it. The bytes are read back from disk, so comparisons cover the written form.
        auto state = player.CreateState();
        player.FillState(*state);
        EXPECT_TRUE(state->Save(Path(name)));
        return Bytes(name);
    }

    SceneTest::ScenePlayerWorld world_;
    TestSupport::TempDir dir_;
};

TEST_F(SceneStateTest, AOneLayerScenesFileHoldsItsFieldsInOrder) {
    auto player = world_.Make("data\\scenes\\one.xml");
    player->GetTimerManager()->AddTimer("t", 2.0f, 2.0f);
    player->GetVariables()->SetVariable("x", "yes");
    // The sub-animation blocks of the layer, as its animation writes them.
    SceneTools::SceneAnimation& animation = *player->GetLayer("lamp")->GetAnimation();
    auto animationState = animation.CreateState();
    animation.SaveState(*animationState);
    // The animation writes these bytes itself, so this test fixes where the blocks stand in the
    // file but not what is in them.
    const std::string subAnimations = SceneTest::WrittenBytes(
        dir_.Path() / "blocks.bin", [&](CorvaneEngine::FileBinary& file) { animationState->Save(file); });

    const std::string one = "\x01";
    // Built from a count and a character, since a literal holding only a null would make an empty
    // string.
    const std::string zero = std::string(1, '\0');
    const std::string body = ShortText("one") +
                             // The layer: name, clock, opacity, visible, enabled, position, scale, cursor, colour,
                             // draw-order offset, flipped, rotation, pivot, scene-player state, sub-animations.
                             ShortText("lamp") + LeF32(0) + LeF32(1) + one + one + LeF32(10) + LeF32(20) + LeF32(1) +
                             LeF32(1) + ShortText("") + LeF32(1) + LeF32(1) + LeF32(1) + LeF32(1) + LeU32(0) + zero +
                             LeF32(0) + LeF32(0) + LeF32(0) + ShortText("close") + subAnimations +
                             // Timers, variables, sounds (no sounds, no muted groups, the flag), time, run state.
                             LeU32(1) + ShortText("t") + LeF32(0) + LeF32(2) + LeU32(1) + LeU32(1) + "x" + zero +
                             LeU32(3) + "yes" + zero + LeU32(0) + LeU32(0) + zero + LeF32(0) + LeU32(0);
    // The header is 13 bytes: a four-byte size that counts the header too, the five-letter tag and
    // a four-byte version.
    const std::string header = LeU32(static_cast<uint32_t>(13 + body.size())) + "SCSTF" + LeU32(114);
    EXPECT_EQ(StateBytes(*player, "one.scf"), header + body);

    // A scene on a shared store writes no variables block (nor, here, the timer).
    SceneTools::SceneVariableManager shared;
    auto sharing = world_.Make("data\\scenes\\one.xml", &shared);
    EXPECT_EQ(sharing->CreateState()->variables, nullptr);
    // The count takes 4 bytes, the name x 4 + 1 + 1 and the value yes 4 + 3 + 1, with a length
    // before and a null after each text. The whole block goes, count included.
    const size_t variablesBlock = 4 + 6 + 8;
    // Only the record goes, 3 bytes of name and two floats; the timer count stays in the file as
    // 0.
    const size_t timerRecord = 3 + 8;
    EXPECT_EQ(StateBytes(*sharing, "shared.scf").size(), header.size() + body.size() - variablesBlock - timerRecord);
}

TEST_F(SceneStateTest, ASceneSavedMidAnimationRunsOnIdenticallyInAFreshPlayer) {
    auto original = world_.Make("data\\scenes\\hall.xml");
    original->Start();
    world_.Frames(2, *original);
    original->PlayAnimationOnLayer("glow", "lamp");
    original->PlayAnimationOnLayer("walk", "cart");
    original->GetTimerManager()->AddTimer("door", 3.0f, 3.0f);
    original->GetVariables()->SetVariable("_got_key", "1");
    world_.Frames(5, *original);
    const std::string saved = StateBytes(*original, "saved.scf");

    auto restored = world_.Make("data\\scenes\\hall.xml");
    auto state = restored->CreateState();
    ASSERT_TRUE(state->Load(Path("saved.scf")));
    // Restoring comes before Start here, and the comparison below shows that Start then changes
    // nothing of what was restored.
    restored->RestoreState(*state);
    restored->Start();
    EXPECT_EQ(StateBytes(*restored, "restored.scf"), saved);
    EXPECT_EQ(restored->GetVariable("_got_key"), "1");
    EXPECT_EQ(restored->GetRunState(), ScenePlayer::kRunning);

    // Both players update in the same frames, so they get equal time steps and even the floats
    // must match exactly.
    world_.Frames(6, [&] {
        original->Update();
        restored->Update();
    });
    EXPECT_EQ(StateBytes(*restored, "restored.scf"), StateBytes(*original, "original.scf"));
    const GameTools::Sprite2D& cart = *restored->GetLayer("cart")->GetSprite();
    EXPECT_EQ(cart.GetPosition().x, original->GetLayer("cart")->GetSprite()->GetPosition().x);
    EXPECT_GT(cart.GetPosition().x, 0.0f);
    // Eleven frames after the animation began, 1.375 of its 2 seconds have passed, which puts
    // alpha at about 0.31.
    EXPECT_LT(restored->GetLayer("lamp")->GetSprite()->GetAlpha(), 0.5f);
    EXPECT_NE(restored->GetTimerManager()->FindTimer("door"), nullptr);
}

TEST_F(SceneStateTest, DamagedFilesAreReportedAndLeaveTheSceneAsBuilt) {
    auto original = world_.Make("data\\scenes\\hall.xml");
    original->Start();
    original->PlayAnimationOnLayer("walk", "cart");
    original->GetTimerManager()->AddTimer("door", 3.0f, 3.0f);
    world_.Frames(3, *original);
    const std::string good = StateBytes(*original, "good.scf");

    std::string wrongVersion = good;
    // Four bytes of size and five of tag put the low byte of the version at index 9, so 114
    // becomes 113.
    wrongVersion[9] = 113;
    std::string longer = good + "x";
    // The size is corrected, so that the extra byte itself is what has to be noticed, not a wrong
    // length.
    longer.replace(0, 4, LeU32(static_cast<uint32_t>(longer.size())));
    // Cutting at 40 leaves the 13 bytes of header, 6 of scene name, 6 of layer name and 15 of
    // fields, which ends one byte into the layer's second position value. Cutting 2 bytes from the
    // end halves the four-byte run state.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"header only", good.substr(0, 13)},
        {"cut in the first layer", good.substr(0, 40)},
        {"cut before the run state", good.substr(0, good.size() - 2)},
        {"wrong version", wrongVersion},
        {"trailing bytes", longer},
        {"a layer's name garbled", Garbled(good, "cart", "cxrt")},
        {"a sub-animation's kind garbled", Garbled(good, LeU32(SceneTools::kMovementKind), LeU32(77))},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        dir_.Write("bad.scf", entry.bytes);
        auto fresh = world_.Make("data\\scenes\\hall.xml");
        // Taken before the failed load as the baseline. The saved scene had been started and had a
        // timer and a walking cart, so even a partial restore would change these bytes or the run
        // state.
        const std::string built = StateBytes(*fresh, "built.scf");
        auto state = fresh->CreateState();
        EXPECT_FALSE(state->Load(Path("bad.scf")));
        EXPECT_FALSE(state->IsComplete());
        fresh->RestoreState(*state);
        EXPECT_EQ(StateBytes(*fresh, "after.scf"), built);
        EXPECT_EQ(fresh->GetRunState(), ScenePlayer::kNew);
    }
    auto missing = world_.Make("data\\scenes\\hall.xml")->CreateState();
    EXPECT_FALSE(missing->Load(Path("no such file.scf")));
}

TEST_F(SceneStateTest, AnotherScenesNameIsLoggedAndReadingGoesOn) {
    std::string annexXml = kLampScene;
    // The first and last hall are the root's opening and closing tags. The layers stay the same,
    // so only the name can disagree.
    annexXml.replace(annexXml.find("hall"), 4, "annex");
    annexXml.replace(annexXml.rfind("hall"), 4, "annex");
    world_.Write("data\\scenes\\annex.xml", annexXml);
    auto annex = world_.Make("data\\scenes\\annex.xml");
    ASSERT_EQ(annex->GetName(), "annex");
    annex->GetVariables()->SetVariable("v", "w");
    StateBytes(*annex, "annex.scf");

    auto hall = world_.Make("data\\scenes\\hall.xml");
    auto state = hall->CreateState();
    EXPECT_TRUE(state->Load(Path("annex.scf")));
    const std::u16string line = u"\nLoading scene state from file '" + Path("annex.scf") +
                                u"' filed: wrong scene name'annex', expected - 'hall'!";
    EXPECT_EQ(SceneTest::SceneWorld::Log().back(), line);
    hall->RestoreState(*state);
    EXPECT_EQ(hall->GetVariable("v"), "w");
}

TEST_F(SceneStateTest, ASaveThatCannotBeWrittenIsLoggedAndReportsFailure) {
    auto player = world_.Make("data\\scenes\\one.xml");
    auto state = player->CreateState();
    player->FillState(*state);
    dir_.Write("kept.scf", "old bytes");
    // A text too long for a short string fails the write half-way.
    state->name = std::string(300, 'n');
    // The write fails part of the way through, yet the file already there must keep its old bytes,
    // so Save cannot write straight over its target.
    EXPECT_FALSE(state->Save(Path("kept.scf")));
    EXPECT_EQ(Bytes("kept.scf"), "old bytes");
    EXPECT_EQ(SceneTest::SceneWorld::Log().back().substr(0, 1), u"\n");
}

}  // namespace
