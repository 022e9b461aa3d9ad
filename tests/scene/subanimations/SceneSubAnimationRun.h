#pragma once

// Running sub-animations on the scene test world: a scene of named animations and layers,
// changes applied as events apply them, fixed frames on the manual clock, the block a kind
// writes, and a save of every layer restored into another scene of the same file.

#include "engine/core/FileBinary.h"
#include "scene/SceneAnimationState.h"
#include "scene/subanimations/SceneSubAnimationState.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace SceneTest {

inline std::string Scene(const std::string& animations, const std::string& layers) {
    return "<s><animations>" + animations + "</animations><layers>" + layers + "</layers><maps/></s>";
}

// The common block of a sub-animation that runs: not inactive, playing, seen playing.
inline std::string RunningBlock(uint32_t kind) { return LeU32(kind) + std::string("\x00\x01\x01\x00", 4); }

class SubAnimationRun : public ::testing::Test {
protected:
    // The world's first frame also counts the time before it; later frames last exactly
    // their length.
    void SetUp() override { world_.Frame(125); }

    // Applies the named animation as an event does, on the layer's clock.
    static void Play(const TestScene& scene, std::string_view path, std::string_view animation, float timeOffset = 0.0f,
                     float delay = 0.0f) {
        SceneTools::SceneLayer& layer = scene.Layer(path);
        layer.GetAnimation()->Change(*scene.animations->Find(animation), layer.GetClock(), timeOffset, delay);
    }
    void Frames(const TestScene& scene, int count, uint32_t milliseconds) {
        for (int i = 0; i < count; ++i) world_.Frame(milliseconds, [&] { scene.Step(); });
    }
    // Frames of 125 ms for that many seconds.
    void Run(const TestScene& scene, float seconds) { Frames(scene, static_cast<int>(seconds / 0.125f + 0.5f), 125); }
    static bool Playing(const TestScene& scene, std::string_view path, uint32_t kind) {
        return scene.Layer(path).GetAnimation()->IsPlayingSubAnimation(kind);
    }
    static bool Complete(const TestScene& scene, std::string_view path, uint32_t kind) {
        return scene.Layer(path).GetAnimation()->IsSubAnimationComplete(kind);
    }
    static GameTools::Sprite2D& Sprite(const TestScene& scene, std::string_view path) {
        return *scene.Layer(path).GetSprite();
    }

    // The block the layer's sub-animation of the kind writes now.
    std::string SavedBlock(const TestScene& scene, std::string_view path, uint32_t kind) {
        SceneTools::SceneAnimation& animation = *scene.Layer(path).GetAnimation();
        auto state = animation.CreateState();
        animation.SaveState(*state);
        return WrittenBytes(dir_.Path() / "block.bin",
                            [&](CorvaneEngine::FileBinary& file) { state->entries[kind]->Save(file); });
    }
    // Saves every layer of `from` into a file and restores it into `into`.
    void SaveAndRestore(const TestScene& from, const TestScene& into) {
        auto state = from.layers->CreateState();
        from.layers->SaveState(*state);
        const std::filesystem::path file = dir_.Path() / "layers.bin";
        WrittenBytes(file, [&](CorvaneEngine::FileBinary& out) { state->Save(out); });
        auto loaded = into.layers->CreateState();
        CorvaneEngine::FileBinary in(EnginePath(file), false, 0);
        loaded->Load(in);
        into.layers->LoadState(*loaded);
    }

    SceneWorld world_;
    TestSupport::TempDir dir_;
};

}  // namespace SceneTest
