// The sample's sounds through the engine: the sound library and the music box load the
// sample's lists from the built install folder, and the playlist of the first place
// sounds in the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Random.h"
#include "engine/core/Sound.h"
#include "engine/core/SoundManager.h"
#include "engine/core/SoundStartup.h"
#include "engine/core/SoundSystem_BASS.h"
#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"
#include "tools/MusicBox.h"
#include "tools/SoundLibrary.h"

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::FromNativePath;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrameMilliseconds = 16;

class SampleSoundTest : public ::testing::Test {
protected:
    SampleSoundTest() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
        CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager());
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            FromNativePath((fs::path(CORVANE_BINARY_DIR) / "install").string()), FromNativePath(user_.Native()), true));
        CorvaneEngine::Config::Instance(new CorvaneEngine::Config(u"", u"test", false, "", false, false));
        CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
        EXPECT_TRUE(CorvaneEngine::CreateSoundSystems(Platform::AudioOutput::OnDemand));
        library_ = std::make_unique<GameTools::SoundLibrary>(0.7f, 0.7f, 0.7f, 0.7f);
        library_->Load();
        music_ = std::make_unique<GameTools::MusicBox>(*library_);
        music_->Load();
    }
    ~SampleSoundTest() override {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
        music_.reset();
        library_.reset();
        CorvaneEngine::SoundManager::Reset();
        CorvaneEngine::SoundSystem::Reset();
        CorvaneEngine::Config::Reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::TimerManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    // One game frame: timers, the library and the playlist, the engine's sound steps,
    // then the frame's sound mixed; returns its peak.
    float Frame() {
        clock_.Advance(kFrameMilliseconds);
        CorvaneEngine::TimerManager::Instance()->Update();
        library_->Update();
        if (auto* playlist = music_->GetCurrent()) playlist->Update();
        CorvaneEngine::UpdateSoundSystems();
        std::vector<float> mix(size_t{kFrameMilliseconds} * kRate / 1000 * 2);
        static_cast<CorvaneEngine::SoundSystem_BASS*>(CorvaneEngine::SoundSystem::Instance())->GetDevice().Mix(mix);
        float peak = 0.0f;
        for (float sample : mix) peak = std::max(peak, std::abs(sample));
        return peak;
    }

    TestSupport::TempDir user_;
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
    std::unique_ptr<GameTools::SoundLibrary> library_;
    std::unique_ptr<GameTools::MusicBox> music_;
};

TEST_F(SampleSoundTest, TheListsLoadAndThePlaceMusicFadesIn) {
    EXPECT_EQ(library_->GetEntryCount(), 6u);  // two copies of the click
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
    for (const char* name : {"sounds/click", "sounds/pickup", "sounds/wrong", "environment/wind"}) {
        library_->PlaySound(name, false, 0.0f);
        float peak = 0.0f;
        for (int i = 0; i < 5; ++i) peak = std::max(peak, Frame());
        EXPECT_GT(peak, 0.01f) << name;
        library_->StopSound(name, false, 0.0f);
        Frame();
    }
}

}  // namespace
