// Arbitrary bytes as a video player's saved state, read and loaded into a player of a
// small video with an alpha video, on a whole engine; the player then runs a few updates
// and saves its state again.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "authoring/WriteFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/NativePath.h"
#include "fuzz/FuzzVideo.h"
#include "tests/support/HeadlessEngine.h"
#include "tools/VideoPlayer.h"
#include "tools/VideoPlayerState.h"

namespace {

namespace fs = std::filesystem;

// The engine and the videos, made once for the whole run.
struct World {
    TestSupport::HeadlessEngine engine{u"Video Fuzz", "800x600x32"};

    World() {
        const auto clip = FuzzVideo();
        for (const char* name : {"clip", "clip_alpha"}) {
            Authoring::WriteFile(engine.Install() / (std::string(name) + ".ogv"), clip.video);
            Authoring::WriteFile(engine.Install() / (std::string(name) + ".vkf"), clip.seekTable);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const fs::path record = world.engine.Root() / "state.bin";
    Authoring::WriteFile(record, std::string_view(reinterpret_cast<const char*>(data), size));
    GameTools::VideoPlayerState state;
    try {
        CorvaneEngine::FileBinary file(CorvaneEngine::FromNativePath(record.string()), false, 0);
        state.Read(file);
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    GameTools::VideoPlayer player(nullptr, "", "clip.ogv", "clip_alpha.ogv", "", {0, 0}, {64, 64}, nullptr);
    player.Update();
    player.LoadState(state);
    for (int frame = 0; frame < 3; ++frame) player.Update();
    player.SaveState(state);
    return 0;
}
