// The sample's sounds through the engine: the sound library and the music box load the
// sample's lists from the built install folder, and the playlist of the first place
// sounds in the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/MessageManager.h"
#include "engine/core/Sound.h"
#include "platform/system/Utf8.h"
#include "tests/engine/core/SoundTestWorld.h"
#include "tools/MusicBox.h"
#include "tools/SoundLibrary.h"

namespace {

class SampleSoundTest : public ::testing::Test {
protected:
    SampleSoundTest() {
        library_ = std::make_unique<GameTools::SoundLibrary>(0.7f, 0.7f, 0.7f, 0.7f);
        library_->Load();
        music_ = std::make_unique<GameTools::MusicBox>(*library_);
        music_->Load();
        world_.gameSteps = [this] {
            library_->Update();
            if (auto* playlist = music_->GetCurrent()) playlist->Update();
        };
    }
    ~SampleSoundTest() override {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
        world_.gameSteps = nullptr;
        music_.reset();
        library_.reset();
    }

    // One game frame (timers, the library and the playlist, the engine's sound steps, then
    // the frame's sound mixed); returns the peak of its sound.
    float Frame() {
        const size_t before = world_.output.size();
        world_.Frame();
        float peak = 0.0f;
        for (size_t i = before; i < world_.output.size(); ++i) peak = std::max(peak, std::abs(world_.output[i]));
        return peak;
    }

    // The built install folder, with the sample's data.
    SoundTest::SoundWorld world_{Platform::AudioOutput::OnDemand,
                                 std::filesystem::path(CORVANE_BINARY_DIR) / "install"};
    std::unique_ptr<GameTools::SoundLibrary> library_;
    std::unique_ptr<GameTools::MusicBox> music_;
};

TEST_F(SampleSoundTest, TheListsLoadAndThePlaceMusicFadesIn) {
    EXPECT_EQ(library_->GetEntryCount(), 33u);  // two copies of the click
    ASSERT_NE(music_->FindPlaylist("moor_gate"), nullptr);
    ASSERT_NE(music_->FindPlaylist("bonus_chapter"), nullptr);

    music_->Play("moor_gate");
    float early = 0.0f;
    for (int i = 0; i < 10; ++i) early = std::max(early, Frame());
    float later = 0.0f;
    for (int i = 0; i < 300; ++i) later = std::max(later, Frame());  // five seconds of the ten-second fade
    EXPECT_EQ(library_->GetSoundState("music/moor_theme"), CorvaneEngine::Sound::kPlaying);
    EXPECT_GT(later, 0.02f);
    EXPECT_LT(early, later);
}

TEST_F(SampleSoundTest, EveryEffectPlays) {
    for (const char* name :
         {"sounds/click", "sounds/pickup", "sounds/wrong", "sounds/ho_item_cross_out", "sounds/ho_good_click",
          "sounds/ho_bad_click", "sounds/ho_item_fly", "sounds/ho_item_land", "sounds/ho_puzzle_solved",
          "sounds/rapid_click_penalty", "sounds/flint_strike", "sounds/music_volume_slider",
          "sounds/environment_volume_slider", "sounds/volume_slider", "sounds/voice_volume_slider", "environment/wind",
          "sounds/mini_games/ho_puzzle/pick", "sounds/mini_games/ho_puzzle/apply"}) {
        library_->PlaySound(name, false, 0.0f);
        float peak = 0.0f;
        for (int i = 0; i < 5; ++i) peak = std::max(peak, Frame());
        EXPECT_GT(peak, 0.01f) << name;
        library_->StopSound(name, false, 0.0f);
        Frame();
    }
}

}  // namespace
