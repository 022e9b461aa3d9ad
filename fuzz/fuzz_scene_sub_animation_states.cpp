// Arbitrary bytes as the blocks of a layer's sub-animation state, read once as fade,
// movement, follow-mouse, scale and text label blocks and once as model, shader and video
// blocks (with the player's record): reading ends in a FileError (or the wrong-kind fatal
// error) or gives states that save the same bytes again after a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneAnimationState.h"
#include "scene/subanimations/SceneFadeSubAnimationState.h"
#include "scene/subanimations/SceneFollowMouseSubAnimationState.h"
#include "scene/subanimations/SceneModelSubAnimationState.h"
#include "scene/subanimations/SceneMovementSubAnimationState.h"
#include "scene/subanimations/SceneScaleSubAnimationState.h"
#include "scene/subanimations/SceneShaderSubAnimationState.h"
#include "scene/subanimations/SceneTextLabelSubAnimationState.h"
#include "scene/subanimations/SceneVideoSubAnimationState.h"
#include "tools/VideoPlayerState.h"

namespace {

template <typename State>
void Add(SceneTools::SceneAnimationState& holder, uint32_t kind) {
    auto state = std::make_unique<State>();
    state->kind = static_cast<int32_t>(kind);
    holder.entries[kind] = std::move(state);
}

void FillWalks(SceneTools::SceneAnimationState& holder) {
    Add<SceneTools::SceneFadeSubAnimationState>(holder, SceneTools::kFadeKind);
    Add<SceneTools::SceneMovementSubAnimationState>(holder, SceneTools::kMovementKind);
    Add<SceneTools::SceneFollowMouseSubAnimationState>(holder, SceneTools::kFollowMouseKind);
    Add<SceneTools::SceneScaleSubAnimationState>(holder, SceneTools::kScaleKind);
    Add<SceneTools::SceneTextLabelSubAnimationState>(holder, SceneTools::kTextLabelKind);
}

void FillMedia(SceneTools::SceneAnimationState& holder) {
    Add<SceneTools::SceneModelSubAnimationState>(holder, SceneTools::kModelKind);
    Add<SceneTools::SceneShaderSubAnimationState>(holder, SceneTools::kShaderKind);
    auto video = std::make_unique<SceneTools::SceneVideoSubAnimationState>();
    video->kind = static_cast<int32_t>(SceneTools::kVideoKind);
    video->player = std::make_unique<GameTools::VideoPlayerState>();
    holder.entries[SceneTools::kVideoKind] = std::move(video);
}

std::string SavedBytes(const FuzzFolder& folder, const SceneTools::SceneAnimationState& holder, std::u16string& path) {
    path = folder.FreshPath("saved.bin");
    {
        CorvaneEngine::FileBinary file(path, true, 0);
        holder.Save(file);
        file.Flush();
    }
    CorvaneEngine::FileBinary file(path, false, 0);
    std::string bytes(file.GetSize(), '\0');
    if (!bytes.empty()) file.Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

}  // namespace

// Reads the bytes into a holder filled by `fill` and checks that a second read of what it
// saves saves the same bytes.
void ReadAndResave(const FuzzFolder& folder, const std::u16string& input,
                   void (*fill)(SceneTools::SceneAnimationState&)) {
    SceneTools::SceneAnimationState holder;
    fill(holder);
    try {
        CorvaneEngine::FileBinary file(input, false, 0);
        holder.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        return;
    } catch (const CorvaneEngine::FatalError&) {
        return;
    }
    std::u16string path;
    const std::string saved = SavedBytes(folder, holder, path);
    SceneTools::SceneAnimationState again;
    fill(again);
    {
        CorvaneEngine::FileBinary file(path, false, 0);
        again.Load(file);
    }
    if (SavedBytes(folder, again, path) != saved) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const std::u16string input = folder.Write("blocks.bin", data, size);
    ReadAndResave(folder, input, FillWalks);
    ReadAndResave(folder, input, FillMedia);
    return 0;
}
