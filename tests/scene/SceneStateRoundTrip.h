#pragma once

// Saving a layer's sub-animation blocks and restoring a whole layer tree through a file, for
// the tests of the sub-animation kinds.

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationState.h"
#include "scene/subanimations/SceneSubAnimationState.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/SceneWorld.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace SceneTest {

// The block the layer's sub-animation of the kind writes now, through the file.
inline std::string SavedSubAnimationBlock(const TestScene& scene, std::string_view path, uint32_t kind,
                                          const std::filesystem::path& file) {
    SceneTools::SceneAnimation& animation = *scene.Layer(path).GetAnimation();
    auto state = animation.CreateState();
    animation.SaveState(*state);
    return WrittenBytes(file, [&](CorvaneEngine::FileBinary& out) { state->entries[kind]->Save(out); });
}

// Saves every layer of `from` into the file and restores it into `into`.
inline void SaveAndRestoreLayers(const TestScene& from, const TestScene& into, const std::filesystem::path& file) {
    auto state = from.layers->CreateState();
    from.layers->SaveState(*state);
    WrittenBytes(file, [&](CorvaneEngine::FileBinary& out) { state->Save(out); });
    auto loaded = into.layers->CreateState();
    CorvaneEngine::FileBinary in(EnginePath(file), false, 0);
    loaded->Load(in);
    into.layers->LoadState(*loaded);
}

// The FileError message reading the file into the state ends with, or the empty text.
inline std::u16string LoadError(const std::filesystem::path& file, SceneTools::SceneSubAnimationState& state) {
    try {
        CorvaneEngine::FileBinary in(EnginePath(file), false, 0);
        state.Load(in);
    } catch (const CorvaneEngine::FileError& fault) {
        return fault.GetMessage();
    }
    return u"";
}

}  // namespace SceneTest
