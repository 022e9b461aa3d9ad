#pragma once

#include "authoring/PackWriter.h"
#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/Random.h"
#include "engine/core/SoundManager.h"
#include "engine/core/SoundStartup.h"
#include "engine/core/SoundSystem_BASS.h"
#include "engine/core/TimerManager.h"
#include "platform/system/ManualClock.h"
#include "tests/platform/audio/AudioTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The engine's sound as a test sees it: log, timers on a manual clock, a file manager over
// an install folder (a temporary one unless given), the configuration registry, and the
// sound system mixing on demand, so the output of every frame can be read back.
namespace SoundTest {

constexpr uint32_t kRate = 44100;
// One frame of a 60 Hz game.
constexpr uint32_t kFrameMilliseconds = 16;

class SoundWorld {
public:
    // Tests that read the output mix on demand; a test of the real output thread asks for
    // the default device (SDL's dummy driver in tests).
    explicit SoundWorld(Platform::AudioOutput output = Platform::AudioOutput::OnDemand,
                        std::filesystem::path installFolder = {})
        : install_(installFolder.empty() ? dir_.Path() / "base" : std::move(installFolder)) {
        std::filesystem::create_directories(install_);
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
        CorvaneEngine::TimerManager::Instance(new CorvaneEngine::TimerManager());
        Mount();
        CorvaneEngine::Config::Instance(new CorvaneEngine::Config(u"", u"test", false, "", false, false));
        CorvaneEngine::SetRandomSeed(CorvaneEngine::kEngineRandomSeed);
        EXPECT_TRUE(CorvaneEngine::CreateSoundSystems(output));
    }

    ~SoundWorld() {
        CorvaneEngine::SoundManager::Reset();
        CorvaneEngine::SoundSystem::Reset();
        CorvaneEngine::Config::Reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::TimerManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    SoundWorld(const SoundWorld&) = delete;
    SoundWorld& operator=(const SoundWorld&) = delete;

    // A file under the install folder, by its engine path ("data\audio\a.wav").
    void WriteFile(const std::string& enginePath, const std::string& bytes) {
        const std::filesystem::path file = install_ / CorvaneEngine::ToNativePath(enginePath);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void RemoveFile(const std::string& enginePath) {
        std::filesystem::remove(install_ / CorvaneEngine::ToNativePath(enginePath));
    }
    // A pack under the install folder; the file manager is made again to mount it.
    void WritePack(const std::string& nativePath, const Authoring::PackWriter& pack) {
        std::filesystem::path file = install_ / nativePath;
        std::filesystem::create_directories(file.parent_path());
        pack.WriteTo(file);
        Mount();
    }

    // One frame of the engine: the clock moves on, the timers update, the game's steps
    // run, then the engine's sound steps; the sound of the frame is mixed after it.
    void Frame(uint32_t milliseconds = kFrameMilliseconds) {
        clock_.Advance(milliseconds);
        CorvaneEngine::TimerManager::Instance()->Update();
        if (gameSteps) gameSteps();
        CorvaneEngine::UpdateSoundSystems();
        MixMilliseconds(milliseconds);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // Mixes that much sound onto the end of the output.
    void MixMilliseconds(uint32_t milliseconds) {
        std::vector<float> part(size_t{milliseconds} * kRate / 1000 * 2);
        if (CorvaneEngine::SoundSystem::Instance() != nullptr) Device().Mix(part);
        output.insert(output.end(), part.begin(), part.end());
    }
    size_t OutputFrames() const { return output.size() / 2; }

    Platform::AudioDevice& Device() {
        return static_cast<CorvaneEngine::SoundSystem_BASS*>(CorvaneEngine::SoundSystem::Instance())->GetDevice();
    }
    CorvaneEngine::SoundManager& Manager() { return *CorvaneEngine::SoundManager::Instance(); }
    Platform::ManualClock& Clock() { return clock_; }

    // The texts logged so far.
    std::vector<std::u16string> Log() const {
        std::vector<std::u16string> lines;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages())
            lines.push_back(message.text);
        return lines;
    }
    bool Logged(const std::u16string& text) const {
        for (const auto& line : Log()) {
            if (line == text) return true;
        }
        return false;
    }

    // What the game does in each frame before the engine's sound steps.
    std::function<void()> gameSteps;
    std::vector<float> output;

private:
    void Mount() {
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(CorvaneEngine::FromNativePath(install_.string()),
                                           CorvaneEngine::FromNativePath((dir_.Path() / "user").string()), true));
    }

    TestSupport::TempDir dir_;
    std::filesystem::path install_;
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
};

}  // namespace SoundTest
