#pragma once

// The world the sample game's benchmarks run in: private per-user folders under a
// temporary folder of the given name, the registry's install path pointing at the built
// install folder (or another one), and SDL's dummy drivers.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace BenchSupport {

inline void PrepareSampleGameWorld(const char* folderName,
                                   const std::filesystem::path& install = CORVANE_BINARY_DIR "/install") {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / folderName;
    fs::remove_all(root);
    fs::create_directories(root / "config" / "Brantwell Games");
    fs::create_directories(root / "run");
    std::ofstream(root / "config" / "Brantwell Games" / "Quillmoor 5 CE.registry")
        << "SOFTWARE\\Brantwell Games\\Quillmoor 5 CE\\InstallPath=" << install.string() << "\n";
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "etc").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace BenchSupport
