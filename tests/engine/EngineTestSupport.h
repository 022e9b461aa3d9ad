#pragma once

#include "engine/Engine.h"
#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/SoundManager.h"
#include "engine/core/SoundSystem.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"

#include "platform/system/ManualClock.h"
#include "platform/window/EventInjector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace TestSupport {

// Empties every engine holder, in the order the process end would: the log last.
inline void ResetEngineManagers() { CorvaneEngine::Engine::ReleaseManagers(); }

// A native absolute path as the engine writes it.
inline std::u16string EnginePath(const std::filesystem::path& native) {
    return CorvaneEngine::FromNativePath(native.string());
}

// A private world for one engine run: the user's data, configuration and runtime folders
// and the machine's configuration folder in a temporary folder, an install folder with
// nothing in it, fatal-error lines kept in the temporary folder, and a manual clock that
// moves 1 ms at every reading, and SDL's dummy sound driver. The engine's managers are emptied at the end.
class EngineEnvironment {
public:
    EngineEnvironment() {
        std::filesystem::create_directories(RuntimeFolder());
        std::filesystem::create_directories(InstallFolder());
        clock_.SetAutoStep(1);
        CorvaneEngine::MessageManager::SetFatalErrorFolder(EnginePath(root_.Path()));
    }
    ~EngineEnvironment() {
        ResetEngineManagers();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }
    EngineEnvironment(const EngineEnvironment&) = delete;
    EngineEnvironment& operator=(const EngineEnvironment&) = delete;

    const std::filesystem::path& Root() const { return root_.Path(); }
    std::filesystem::path DataHome() const { return root_.Path() / "data-home"; }
    std::filesystem::path ConfigHome() const { return root_.Path() / "config-home"; }
    std::filesystem::path MachineConfig() const { return root_.Path() / "etc"; }
    std::filesystem::path RuntimeFolder() const { return root_.Path() / "run"; }
    std::filesystem::path InstallFolder() const { return root_.Path() / "install"; }
    Platform::ManualClock& Clock() { return clock_; }

    // Writes a line into the user's (or the machine's) registry file of maker and title.
    void WriteRegistry(bool machine, const std::string& maker, const std::string& title, const std::string& value,
                       const std::string& text) const {
        const std::filesystem::path folder = (machine ? MachineConfig() : ConfigHome()) / maker;
        std::filesystem::create_directories(folder);
        std::FILE* file = std::fopen((folder / (title + ".registry")).c_str(), "ab");
        const std::string line = "SOFTWARE\\" + maker + "\\" + title + "\\" + value + "=" + text + "\n";
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }

    // The engine's start settings for a run in this world.
    CorvaneEngine::EngineSettings Settings(std::u16string title = u"Engine Test") const {
        CorvaneEngine::EngineSettings settings;
        settings.title = std::move(title);
        settings.version = 205;
        settings.baseFolder = EnginePath(InstallFolder());
        settings.configurationName = u"Engine Test";
        settings.logEnabled = true;
        settings.logFolder = EnginePath(Root());
        settings.logName = u"Engine Test";
        settings.userFolder = EnginePath(Root());
        settings.configurationFolder = EnginePath(Root());
        settings.videoMode = "1366x768x32";
        return settings;
    }

private:
    TempDir root_;
    ScopedEnv dataHome_{"XDG_DATA_HOME", DataHome().string()};
    ScopedEnv configHome_{"XDG_CONFIG_HOME", ConfigHome().string()};
    ScopedEnv machineConfig_{"XDG_CONFIG_DIRS", MachineConfig().string()};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", RuntimeFolder().string()};
    ScopedEnv audioDriver_{"SDL_AUDIODRIVER", "dummy"};  // never a real sound card
    Platform::ManualClock clock_;
    Platform::ScopedClock scopedClock_{clock_};
};

// The engine window's event queue, for headless input.
inline Platform::EventInjector InjectorForEngineWindow() {
    auto* window = static_cast<CorvaneEngine::Window_WinOS*>(CorvaneEngine::Window::Instance());
    return Platform::EventInjector(*window->GetPlatformWindow());
}

// Where each text first appears in the text, in the order given; npos for a missing one.
// Used to check that log lines come in order.
inline bool AppearInOrder(std::string_view text, std::initializer_list<std::string_view> parts) {
    size_t from = 0;
    for (std::string_view part : parts) {
        size_t at = text.find(part, from);
        if (at == std::string_view::npos) return false;
        from = at + part.size();
    }
    return true;
}

}  // namespace TestSupport
