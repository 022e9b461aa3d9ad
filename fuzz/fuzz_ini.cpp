// Arbitrary bytes as the .ini file: loaded before and after the later parts register
// their variables, run through a frame, saved and loaded again. Nothing may crash, every
// variable must hold a valid value of its kind (a bool byte 0 or 1, a finite float), and
// a saved file must load back to the same values.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/NativePath.h"

namespace {

using CorvaneEngine::Config;

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_ini_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

bool ValidBool(const bool* value) {
    unsigned char byte = 0;
    std::memcpy(&byte, value, 1);
    return byte <= 1;
}

// The variables that the game base, the sound library, the cursor and the console
// register once the engine is up.
struct LaterVariables {
    std::vector<bool*> bools;
    std::vector<float*> floats;
    int32_t* textureCache = nullptr;
    std::string* consoleKey = nullptr;

    explicit LaterVariables(Config& config) {
        for (const char* name : {"d_show_statistics", "d_show_layers", "d_pause_on_no_focus"}) {
            config.RegisterBool(bools.emplace_back(), "0", name, true, false);
        }
        config.RegisterBool(bools.emplace_back(), "0", "d_print_frame_scripts_memory", false, false);
        config.RegisterBool(bools.emplace_back(), "1", "ui_custom_cursors", true, true);
        config.RegisterInt(textureCache, "32", "d_set_textures_cache", false);
        for (const char* name : {"g_music_volume", "g_environment_volume", "g_sound_volume", "g_voice_volume",
                                 "ui_console_alpha", "ui_console_size", "ui_console_speed"}) {
            config.RegisterFloat(floats.emplace_back(), "0.700000", name);
        }
        config.RegisterString(consoleKey, "ui_console_key");
        for (const char* command : {"d_get_used_video_memory_size", "d_get_manages_occupation", "d_get_loaded_textures",
                                    "g_update_video_mode"}) {
            config.RegisterCommand(command);
        }
    }

    void Check(const Config& config) const {
        const Config::EngineVariables& engine = *config.GetEngineVariables();
        for (const bool* value :
             {engine.fullScreen, engine.verticalSync, engine.useMipMapping, engine.showOctreeNodes,
              engine.showFacesEdges, engine.showFacesNormals, engine.showMipMaps, engine.invertMouse}) {
            Require(ValidBool(value));
        }
        for (const float* value : {engine.brightness, engine.contrast, engine.gamma}) Require(std::isfinite(*value));
        for (const bool* value : bools) Require(ValidBool(value));
        for (const float* value : floats) Require(std::isfinite(*value));
    }
};

// Loads the file, registers the later variables and runs one frame.
struct Session {
    Config config{CorvaneEngine::FromNativePath(Folder().string()), u"Fuzz", false, "", false, true};
    std::unique_ptr<LaterVariables> later;

    Session() {
        config.Load();
        later = std::make_unique<LaterVariables>(config);
        config.Update();
        later->Check(config);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / "Fuzz.ini";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Session first;
    first.config.UnbindVariable("g_voice_volume");
    Require(first.config.Save());

    Session second;
    std::vector<std::string> names;
    first.config.GetNames(names);
    names.push_back("g_voice_volume");
    for (const std::string& name : names) {
        if (name == "d_set_textures_cache" || name == "d_print_frame_scripts_memory") continue;  // not saved
        Require(first.config.GetValueAsString(name) == second.config.GetValueAsString(name));
    }
    return 0;
}
