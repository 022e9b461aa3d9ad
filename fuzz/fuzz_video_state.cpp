// Arbitrary bytes as a video player's saved state, read and loaded into a player of a
// small video with an alpha video, on a whole engine; the player then runs a few updates
// and saves its state again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "authoring/WriteFile.h"
#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/NativePath.h"
#include "fuzz/FuzzVideo.h"
#include "tools/VideoPlayer.h"
#include "tools/VideoPlayerState.h"

namespace {

namespace fs = std::filesystem;

// The engine and the videos, made once for the whole run.
struct World {
    World() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string pattern = (fs::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        fs::create_directories(root / "install");
        setenv("XDG_DATA_HOME", (root / "data-home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config-home").c_str(), 1);
        CorvaneEngine::EngineSettings settings;
        settings.title = u"Video Fuzz";
        settings.baseFolder = CorvaneEngine::FromNativePath((root / "install").string());
        settings.userFolder = CorvaneEngine::FromNativePath(root.string());
        settings.configurationFolder = settings.userFolder;
        settings.logFolder = settings.userFolder;
        settings.logEnabled = false;
        settings.videoMode = "800x600x32";
        settings.fullScreenDefault = false;
        engine = std::make_unique<CorvaneEngine::Engine>(settings);
        const auto clip = FuzzVideo();
        for (const char* name : {"clip", "clip_alpha"}) {
            Authoring::WriteFile(root / "install" / (std::string(name) + ".ogv"), clip.video);
            Authoring::WriteFile(root / "install" / (std::string(name) + ".vkf"), clip.seekTable);
        }
    }
    ~World() {
        engine.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::unique_ptr<CorvaneEngine::Engine> engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const fs::path record = world.root / "state.bin";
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
