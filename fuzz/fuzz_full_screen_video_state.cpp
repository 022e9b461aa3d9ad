// Arbitrary bytes as a place's full-screen video record (".fvs"), read and resumed in a
// video manager on a whole engine (always on a small clip, whatever file the record
// names); the video then runs a few frames and is saved again.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "authoring/WriteFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/NativePath.h"
#include "engine/gui/GUIManager.h"
#include "fuzz/FuzzVideo.h"
#include "game/shell/VideoManager.h"
#include "game/shell/VideoManagerState.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/HeadlessEngine.h"

namespace {

namespace fs = std::filesystem;

// The engine and the clip, made once for the whole run.
struct World {
    TestSupport::HeadlessEngine engine{u"Full Screen Video Fuzz", "800x600x32"};

    World() {
        const auto clip = FuzzVideo();
        Authoring::WriteFile(engine.Install() / "clip.ogv", clip.video);
        Authoring::WriteFile(engine.Install() / "clip.vkf", clip.seekTable);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const fs::path record = world.engine.Root() / "state.fvs";
    Authoring::WriteFile(record, std::string_view(reinterpret_cast<const char*>(data), size));
    TheGame::VideoManagerState state;
    try {
        CorvaneEngine::FileBinary file(CorvaneEngine::FromNativePath(record.string()), false, 0);
        state.Load(file);
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    state.fileName = "clip.ogv";
    SceneTools::SceneVariableManager variables;
    TheGame::VideoManager manager(nullptr, CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow());
    manager.RestoreState(state, variables);
    for (int frame = 0; frame < 3; ++frame) manager.UpdateFade();
    TheGame::VideoManagerState saved;
    manager.SaveState(saved, variables);
    return 0;
}
