// Engine sounds on the real output path: SDL's audio thread mixes and the device's own
// thread decodes streams through the engine's files while the game thread creates, plays,
// suspends, stops and destroys sounds. Run under ThreadSanitizer (the tsan preset) it
// shows that the stream files are touched by one thread at a time.
#include "engine/core/Sound.h"

#include "tests/engine/core/SoundTestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace AudioTest;
using CorvaneEngine::Sound;
using SoundTest::kRate;
using SoundTest::SoundWorld;

constexpr int kRounds = 60;

TEST(SoundStress, EngineSoundsChangeWhileTheDeviceMixesAndDecodes) {
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundWorld world(Platform::AudioOutput::DefaultDevice);
    ASSERT_NE(CorvaneEngine::SoundManager::Instance(), nullptr);
    const std::string tone = Wav16(Sine(1000, 0.5, kRate, kRate / 4), 1, kRate);
    world.WriteFile("data\\audio\\tone.wav", tone);
    // Beyond the load threshold: read from disk on demand, on the decoding thread.
    world.WriteFile("data\\audio\\long.wav", Wav16(Sine(440, 0.5, kRate, 1200000), 2, kRate));
    Authoring::PackWriter pack;
    pack.AddFile("audio\\packed.wav", tone);
    world.WritePack("data/sounds.pak", pack);

    CorvaneEngine::SoundManager& manager = world.Manager();
    const std::vector<std::pair<const char*, bool>> files = {{"data\\audio\\tone.wav", false},
                                                             {"data\\audio\\long.wav", false},
                                                             {"data\\audio\\packed.wav", false},
                                                             {"data\\audio\\packed.wav", true}};
    std::vector<Sound*> previous;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<Sound*> current;
        for (const auto& [path, sample] : files) {
            Sound* sound = manager.CreateSound(path, sample, false);
            sound->SetLoop(round % 2 == 0);
            sound->SetVolume(0.2f);
            manager.Play(sound, round % 3 != 0);
            current.push_back(sound);
        }
        manager.SetActive(round % 4 != 1);
        current[1]->SetStartTime(0.5f);
        manager.Play(current[1], true);
        current[0]->GetCurrentTime();
        current[2]->GetLength();
        manager.Pause(current[2]);
        manager.Stop(current[3]);
        for (Sound* sound : previous) manager.DestroySound(sound);
        previous = current;
        manager.SetActive(true);
    }
    EXPECT_EQ(manager.GetSoundCount(), files.size());
    EXPECT_EQ(manager.GetSlotCount(), 2 * files.size());
}

}  // namespace
