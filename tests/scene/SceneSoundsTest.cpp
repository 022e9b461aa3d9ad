/*
 * Checks that a scene's record of its sounds agrees with what the sound library does: starting,
 * ending, muting, saving and fading out. The fixture loads a small library from an XML list and
 * generated waves, puts a scene on top of it and gives the world a step that updates both. A sound
 * does not start inside PlaySound, so a test has to run frames before it reads a playing state or
 * a position.
 */
#include "scene/SceneSoundManager.h"
#include "scene/SceneSoundManagerState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "tests/engine/core/SoundTestWorld.h"
#include "tests/scene/SceneTestBytes.h"
#include "tools/SoundLibrary.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace AudioTest;
using GameTools::SoundLibrary;
using SceneTools::SceneSoundManager;
using SceneTools::SceneSoundManagerState;
using SoundTest::kRate;

constexpr int kPlaying = 0;
constexpr int kStopped = 2;

// long.wav serves three entries that differ only in their attributes, which lets the state test
// show that loop and save_state, not the file, decide what is saved.
const char* const kAudioXml = R"(<audio><sounds>
  <short file_name="short.wav"/>
  <long file_name="long.wav"/>
  <looped file_name="long.wav" loop="1"/>
  <kept file_name="long.wav" save_state="1"/>
</sounds></audio>)";

// The real sound library over generated WAV files, mixed on demand frame by frame.
class SceneSoundsTest : public ::testing::Test {
protected:
    SceneSoundsTest() {
        // A tenth of a second against three seconds: after 20 frames the short sound is over while
        // the long ones still play.
        world_.WriteFile("data\\audio\\short.wav", Wav16(Sine(1000, 0.5, kRate, kRate / 10), 1, kRate));
        world_.WriteFile("data\\audio\\long.wav", Wav16(Sine(500, 0.5, kRate, kRate * 3), 1, kRate));
        world_.WriteFile("data\\audio\\audio.xml", kAudioXml);
        library_ = std::make_unique<SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        library_->Load();
        scene_ = std::make_unique<SceneSoundManager>(library_.get());
        // The library goes first, so the scene sees the library's state of this frame. scene_ is
        // tested because frames also run after a test has destroyed it.
        world_.gameSteps = [this] {
            library_->Update();
            if (scene_) scene_->Update();
        };
    }
    ~SceneSoundsTest() override {
        // The scene fades its sounds out through the library as it is destroyed, so the library
        // has to outlive it.
        scene_.reset();
        library_.reset();
    }

    SoundTest::SoundWorld world_;
    std::unique_ptr<SoundLibrary> library_;
    std::unique_ptr<SceneSoundManager> scene_;
};

TEST_F(SceneSoundsTest, CompletePulsesOnceWhenASoundEnds) {
    scene_->PlaySound("sounds/short", 0);
    // The library starts the sound in the engine's sound step, after the scene's update.
    world_.Frames(2);
    EXPECT_TRUE(scene_->FindSound("sounds/short")->active);
    int pulses = 0;
    // The flag holds for a single frame, so it is counted over all 40 and not just read at the
    // end.
    for (int frame = 0; frame < 40; ++frame) {
        world_.Frame();
        if (scene_->FindSound("sounds/short")->complete) ++pulses;
    }
    EXPECT_EQ(pulses, 1);
    EXPECT_FALSE(scene_->FindSound("sounds/short")->active);
    EXPECT_EQ(library_->GetSoundState("sounds/short"), kStopped);
}

TEST_F(SceneSoundsTest, MutedGroupsAndScenesPlayNothingAndStoppingAnUnplayedNameRecordsIt) {
    scene_->SetGroupMuted(3, true);
    scene_->PlaySound("sounds/long", 3);
    world_.Frame();
    EXPECT_EQ(scene_->FindSound("sounds/long"), nullptr);
    EXPECT_EQ(library_->GetSoundState("sounds/long"), kStopped);

    // Nothing played this name, yet stopping it makes a record: group 0, not active and already
    // complete.
    scene_->StopSound("sounds/looped", 0.5f);
    const SceneSoundManager::SoundRecord* stopped = scene_->FindSound("sounds/looped");
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->group, 0u);
    EXPECT_FALSE(stopped->active);
    EXPECT_TRUE(stopped->complete);

    scene_->SetMuted(true);
    scene_->PlaySound("sounds/short", 0);
    EXPECT_EQ(scene_->FindSound("sounds/short"), nullptr);

    // A group multiplier reaches the library entry of every recorded sound of the group.
    scene_->SetMuted(false);
    scene_->PlaySound("sounds/long", 4);
    scene_->SetGroupVolumeMultiplier(4, 0.25f);
    EXPECT_EQ(library_->FindSound("sounds/long")->sceneVolume, 0.25f);
}

TEST_F(SceneSoundsTest, TheStateKeepsOnlySoundsWorthRestartingAndRestoresThemWithTheirGroupMutes) {
    scene_->PlaySound("sounds/short", 0);
    scene_->PlaySound("sounds/long", 0);
    scene_->PlaySound("sounds/looped", 1);
    scene_->PlaySound("sounds/kept", 2);
    scene_->SetGroupMuted(7, true);
    world_.Frames(20);
    EXPECT_FALSE(scene_->FindSound("sounds/short")->active);

    SceneSoundManagerState state;
    // short has ended, and long, though still playing, has neither loop nor save_state, so two of
    // four remain. They come in name order; looped is stored at position 0 and kept at the place
    // it had reached.
    scene_->SaveState(state);
    ASSERT_EQ(state.sounds.size(), 2u);
    EXPECT_EQ(state.sounds[0].name, "sounds/kept");
    EXPECT_EQ(state.sounds[0].group, 2u);
    EXPECT_GT(state.sounds[0].position, 0.2f);
    EXPECT_EQ(state.sounds[1].name, "sounds/looped");
    EXPECT_EQ(state.sounds[1].group, 1u);
    EXPECT_EQ(state.sounds[1].position, 0.0f);
    EXPECT_EQ(state.mutedGroups, (std::vector<uint32_t>{7}));

    // Through the block and into a fresh scene, once the old scene's sounds faded away.
    TestSupport::TempDir dir;
    SceneTest::WrittenBytes(dir.Path() / "sounds.bin", [&](auto& file) { state.Save(file); });
    const std::u16string path = SceneTest::EnginePath(dir.Path() / "sounds.bin");
    SceneSoundManagerState loaded;
    {
        CorvaneEngine::FileBinary file(path, false, 0);
        loaded.Load(file);
    }
    scene_.reset();
    // The fade must run out first; otherwise a sound still playing from the old scene could pass
    // for a restored one.
    world_.Frames(100);
    EXPECT_EQ(library_->GetSoundState("sounds/looped"), kStopped);

    scene_ = std::make_unique<SceneSoundManager>(library_.get());
    scene_->LoadState(loaded);
    world_.Frame();
    EXPECT_EQ(library_->GetSoundState("sounds/kept"), kPlaying);
    EXPECT_EQ(library_->GetSoundState("sounds/looped"), kPlaying);
    EXPECT_GE(library_->GetSoundPosition("sounds/kept"), state.sounds[0].position);
    EXPECT_EQ(scene_->FindSound("sounds/kept")->group, 2u);
    EXPECT_EQ(scene_->FindSound("sounds/long"), nullptr);
    scene_->PlaySound("sounds/long", 7);
    EXPECT_EQ(scene_->FindSound("sounds/long"), nullptr);
}

TEST_F(SceneSoundsTest, DestroyingTheSceneFadesOutEveryRecordedNameOverOnePointTwoSeconds) {
    SceneSoundManager other(library_.get());
    other.PlaySound("sounds/long", 0);
    scene_->PlaySound("sounds/looped", 0);
    // Stopping gives this scene a record of a sound that `other` started, and that is enough for
    // its destruction to fade it.
    scene_->StopSound("sounds/long", 0.0f);
    world_.Frames(3);
    scene_.reset();
    for (const char* name : {"sounds/long", "sounds/looped"}) {
        const SoundLibrary::Entry* entry = library_->FindSound(name);
        EXPECT_TRUE(entry->fading) << name;
        EXPECT_TRUE(entry->stopAtFadeEnd) << name;
        EXPECT_EQ(entry->fadeDuration, 1.2f) << name;
    }
    EXPECT_FALSE(library_->FindSound("sounds/kept")->fading);
}

TEST_F(SceneSoundsTest, ABlockWithoutALibraryHoldsTwoZeroCountsAndDamagedBlocksFail) {
    SceneSoundManager silent(nullptr);
    silent.PlaySound("sounds/long", 0);
    EXPECT_EQ(silent.FindSound("sounds/long"), nullptr);
    SceneSoundManagerState state;
    silent.SaveState(state);
    TestSupport::TempDir dir;
    EXPECT_EQ(SceneTest::WrittenBytes(dir.Path() / "sounds.bin", [&](auto& file) { state.Save(file); }),
              std::string(9, '\0'));

    // The first block promises sounds that do not follow. In the second, 0x40000000 groups of four
    // bytes come to 2^32 bytes, which is 0 in 32-bit arithmetic, so a size worked out that way
    // would look small enough. The third has both counts but lacks the flag byte.
    for (const std::string& block : {U32(0xFFFFFFFF), U32(0) + U32(0x40000000) + U32(1), U32(0) + U32(0)}) {
        dir.Write("bad.bin", block);
        CorvaneEngine::FileBinary file(CorvaneEngine::FromNativePath((dir.Path() / "bad.bin").string()), false, 0);
        SceneSoundManagerState damaged;
        EXPECT_THROW(damaged.Load(file), CorvaneEngine::FileError);
    }
}

}  // namespace
