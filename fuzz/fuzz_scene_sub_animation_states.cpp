// Arbitrary bytes as the fade, movement, follow-mouse, scale and text label blocks of a layer's sub-animation state:
// reading ends in a FileError (or the wrong-kind fatal error) or gives states that save
// the same bytes again after a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "fuzz/FuzzFile.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneFadeSubAnimationState.h"
#include "scene/SceneFollowMouseSubAnimationState.h"
#include "scene/SceneMovementSubAnimationState.h"
#include "scene/SceneScaleSubAnimationState.h"
#include "scene/SceneTextLabelSubAnimationState.h"

namespace {

template <typename State>
void Add(SceneTools::SceneAnimationState& holder, uint32_t kind) {
    auto state = std::make_unique<State>();
    state->kind = static_cast<int32_t>(kind);
    holder.entries[kind] = std::move(state);
}

void Fill(SceneTools::SceneAnimationState& holder) {
    Add<SceneTools::SceneFadeSubAnimationState>(holder, SceneTools::kFadeKind);
    Add<SceneTools::SceneMovementSubAnimationState>(holder, SceneTools::kMovementKind);
    Add<SceneTools::SceneFollowMouseSubAnimationState>(holder, SceneTools::kFollowMouseKind);
    Add<SceneTools::SceneScaleSubAnimationState>(holder, SceneTools::kScaleKind);
    Add<SceneTools::SceneTextLabelSubAnimationState>(holder, SceneTools::kTextLabelKind);
}

std::string SavedBytes(const FuzzFolder& folder, const SceneTools::SceneAnimationState& holder,
                       std::u16string& path) {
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    SceneTools::SceneAnimationState holder;
    Fill(holder);
    try {
        CorvaneEngine::FileBinary file(folder.Write("blocks.bin", data, size), false, 0);
        holder.Load(file);
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    } catch (const CorvaneEngine::FatalError&) {
        return 0;
    }
    std::u16string path;
    const std::string saved = SavedBytes(folder, holder, path);
    SceneTools::SceneAnimationState again;
    Fill(again);
    {
        CorvaneEngine::FileBinary file(path, false, 0);
        again.Load(file);
    }
    if (SavedBytes(folder, again, path) != saved) std::abort();
    return 0;
}
