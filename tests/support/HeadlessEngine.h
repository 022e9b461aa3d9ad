#pragma once

// A whole engine for programs that are not tests (fuzz targets, benchmarks): SDL's dummy
// drivers, a private temporary folder with an empty install folder, no log. Header only,
// so that programs without the test support library can use it.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/Engine.h"
#include "engine/core/NativePath.h"

namespace TestSupport {

class HeadlessEngine {
public:
    HeadlessEngine(std::u16string title, std::string videoMode) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-engine-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(Install());
        setenv("XDG_DATA_HOME", (root_ / "data-home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config-home").c_str(), 1);
        CorvaneEngine::EngineSettings settings;
        settings.title = std::move(title);
        settings.baseFolder = CorvaneEngine::FromNativePath(Install().string());
        settings.userFolder = CorvaneEngine::FromNativePath(root_.string());
        settings.configurationFolder = settings.userFolder;
        settings.logFolder = settings.userFolder;
        settings.logEnabled = false;
        settings.videoMode = std::move(videoMode);
        settings.fullScreenDefault = false;
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
    }
    ~HeadlessEngine() {
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Install() const { return root_ / "install"; }
    CorvaneEngine::Engine& GetEngine() const { return *engine_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<CorvaneEngine::Engine> engine_;
};

}  // namespace TestSupport
