#include "framework/GameBase.h"

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/Folders.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "framework/GameLogicBase.h"
#include "tools/GUIFontTool.h"
#include "tools/CursorHitArea.h"
#include "tools/GUITextTool.h"
#include "tools/SpriteManager.h"
#include "tools/SoundLibrary.h"

namespace GameFramework {
namespace {

CorvaneEngine::Config& Configuration() { return *CorvaneEngine::Config::Instance(); }

CorvaneEngine::Window& EngineWindow() { return *CorvaneEngine::Window::Instance(); }

CorvaneEngine::RenderSystem& Renderer() { return *CorvaneEngine::RenderSystem::Instance(); }

// A fired command is re-armed before it is answered.
bool TakeCommand(std::string_view command) {
    CorvaneEngine::Config& config = Configuration();
    if (config.GetCommandState(command) != 0) return false;
    config.SetCommandState(command, 1);
    return true;
}

}  // namespace

std::unique_ptr<GameTools::CursorHitArea>& GameBase::CursorHitAreaSlot() {
    // Deleted at exit with the other static objects.
    static std::unique_ptr<GameTools::CursorHitArea> area;
    return area;
}

GameBase::GameBase(std::u16string makerName, std::u16string registryKey, std::u16string title, int32_t version,
                   std::u16string installFolder, std::string distributor, uint32_t restoreMessage)
    : makerName_(std::move(makerName)),
      title_(std::move(title)),
      version_(version),
      distributor_(std::move(distributor)),
      registryKey_(std::move(registryKey)),
      restoreMessage_(restoreMessage),
      installFolder_(std::move(installFolder)),
      userFolder_(CorvaneEngine::GetAppDataFolder() + u"\\" + makerName_ + u"\\" + title_) {}

GameBase::~GameBase() {
    // LATER(text labels): the statistics label is deleted through the GUI manager.
    // LATER(screen handlers): every handler is deleted and the list emptied.
    // LATER(profiles): with a current profile, it is looked up again by name and the
    // profile list is saved; then the profile manager and the level manager are deleted.
    textTool_.reset();
    fontTool_.reset();
    soundLibrary_.reset();
    engine_.reset();
}

void GameBase::Init() {
    userFolder_ += u"\\" + CorvaneEngine::ToWideString(distributor_);
    // The log, the .ini file and a crash report go here; the log makes no folders, so
    // without this the first run would have no log.
    CorvaneEngine::CreateFolderPath(userFolder_ + u"\\");

    CorvaneEngine::EngineSettings settings;
    GetEngineSettings(settings);
    engine_ = std::make_unique<CorvaneEngine::Engine>(settings);

    textureManager_ = CorvaneEngine::ShaderManager::Instance()->GetTextureManager();
    guiSoundManager_ = CorvaneEngine::GUIManager::Instance()->GetSoundManager();
    RegisterDebugVariables();
    textTool_ = std::make_unique<GUITools::GUITextTool>();
    fontTool_ = std::make_unique<GUITools::GUIFontTool>();
    // Its holder is first used after the GUI manager's, so at exit it goes first: its sprites
    // delete their GUI controls.
    GameTools::SpriteManager::Instance(new GameTools::SpriteManager());
    CursorHitAreaSlot().reset(new GameTools::CursorHitArea());
    if (CorvaneEngine::Window* window = CorvaneEngine::Window::Instance()) {
        window->SetTitle(textTool_->GetText("game_title"));
    }
    SetupGUI();
    soundLibrary_ = std::make_unique<GameTools::SoundLibrary>(GetDefaultMusicVolume(), GetDefaultSoundVolume(),
                                                              GetDefaultVoiceVolume(), GetDefaultEnvironmentVolume());
    // LATER(profiles): CreateLevelManager, then CreateProfileManager.
    LoadGUISounds();
    Configuration().SetValue("d_show_statistics", "0");
    // LATER(text labels): the statistics label, hidden, font "console", layer 10000.
}

void GameBase::GetEngineSettings(CorvaneEngine::EngineSettings& settings) {
    settings.title = title_;
    settings.version = version_;
    settings.baseFolder = installFolder_;
    settings.saveConfigurationAtEnd = true;
    settings.configurationName = title_;
    settings.logEnabled = true;
    settings.reopenLogPerMessage = false;
    settings.logFolder = userFolder_;
    settings.logName = title_;
    settings.userFolder = userFolder_;
    settings.configurationFolder = userFolder_;
    settings.mountPacks = 1;
    settings.hostWindow = 0;
    settings.windowIconResource = 0;
    settings.fixVideoMode = false;
    settings.videoMode = "1024x768x32";
    settings.fixFullScreen = false;
    settings.fullScreenDefault = true;
    settings.renderFlag1 = false;
    settings.renderFlag2 = false;
    settings.centreWindow = true;
    settings.windowX = 0;
    settings.windowY = 0;
    settings.restoreMessage = restoreMessage_;
    settings.spareFlag = false;
}

void GameBase::SetupGUI() { CorvaneEngine::GUIManager::Instance()->SetVirtualResolution(800.0f, 600.0f); }

void GameBase::RegisterDebugVariables() {
    CorvaneEngine::Config& config = Configuration();
    config.RegisterCommand("d_get_used_video_memory_size");
    config.RegisterCommand("d_get_manages_occupation");
    config.RegisterCommand("d_get_loaded_textures");
    // LATER(textures): "d_set_textures_cache", an integer not saved, whose default is the
    // texture cache size in megabytes at registration.
    config.RegisterBool(showStatistics_, "0", "d_show_statistics", true, false);
    config.RegisterBool(showLayers_, "0", "d_show_layers", true, false);
    config.RegisterBool(pauseOnNoFocus_, "1", "d_pause_on_no_focus", true, false);
    config.RegisterCommand("g_update_video_mode");
    config.RegisterBool(printFrameScriptsMemory_, "0", "d_print_frame_scripts_memory", false, false);
}

void GameBase::HandleDebugCommands() {
    if (TakeCommand("d_get_used_video_memory_size")) {
        // LATER(textures): "Video Memory Used: " + the texture memory in megabytes + " Mb".
    }
    if (TakeCommand("d_get_manages_occupation")) {
        // LATER(shaders, textures, models, sound): the four counts.
    }
    if (TakeCommand("d_get_loaded_textures")) {
        // LATER(textures): the cached textures by memory size, smallest first.
    }
    // LATER(textures): a positive "d_set_textures_cache" that differs from the cache size
    // becomes the cache size.
}

void GameBase::UpdateHandlers() {
    soundLibrary_->Update();
    // LATER(screen handlers): Update of every handler in list order, skipping empty
    // entries and reading the list's size again after each.
    // LATER(text labels): "d_show_statistics" shows or hides the statistics label, and a shown
    // label gets the frames per second and the model and triangle counts.
}

void GameBase::ResetRenderDevice() { Renderer().ResetDevice(1); }

void GameBase::Frame() {
    CorvaneEngine::Window& window = EngineWindow();
    // While the system sleeps only the first frame runs; later calls wait for a message.
    if (window.IsSuspended()) {
        if (suspendedFrames_ != 0) {
            window.WaitMessage();
            window.PumpMessages();
            return;
        }
        suspendedFrames_ = 1;
    } else {
        suspendedFrames_ = 0;
    }

    if (*pauseOnNoFocus_ && ShouldPause()) {
        if (currentGameLogic_ != nullptr && currentGameLogic_->GetPaused() == 0) {
            currentGameLogic_->SetPaused(1);
        }
        if (!paused_) {
            paused_ = true;  // the first paused frame is a full frame
        } else if (PausedFrame()) {
            return;
        }
    } else {
        paused_ = false;
    }
    RunFrame();
}

bool GameBase::ShouldPause() const {
    const CorvaneEngine::Window& window = EngineWindow();
    const CorvaneEngine::RenderSystem& renderer = Renderer();
    const bool deviceAwaitsReset = !renderer.IsDeviceReady() && renderer.IsResetPossible();
    return !window.HasFocus() || window.IsMinimised() || window.IsSuspended() || deviceAwaitsReset;
}

bool GameBase::PausedFrame() {
    CorvaneEngine::Window& window = EngineWindow();
    const bool wasMinimised = window.IsMinimised();
    window.PumpMessages();
    // A window restored from the task bar draws in the same call.
    if (wasMinimised && !window.IsMinimised()) return false;
    Renderer().CheckDeviceState();
    CorvaneEngine::TimerManager::Instance()->Update();
    if (CorvaneEngine::SoundManager* sounds = CorvaneEngine::SoundManager::Instance()) sounds->SetActive(false);
    window.WaitMessage();
    return true;
}

void GameBase::RunFrame() {
    if (TakeCommand("g_update_video_mode")) Renderer().RequestModeChange();
    if (Renderer().IsResetPending()) {
        ResetRenderDevice();
        CorvaneEngine::Controls::Instance()->SetInputPause();
    }
    engine_->BeginFrame();
    FrameHookFirst();
    FrameHookSecond();
    HandleDebugCommands();
    GameTools::SpriteManager::Instance()->UpdateHitTests();
    CursorHitAreaSlot()->Update();
    UpdateHandlers();
    engine_->UpdateSystems();
    GameTools::SpriteManager::Instance()->Update();
    engine_->Render();
    engine_->EndFrame();
    CountWindowModeFrames();
}

// A mode change fired in frame N is seen by frames N and N+1; the end of N+1 hands it to
// "g_update_video_mode", which the render system applies at the start of N+2.
void GameBase::CountWindowModeFrames() {
    CorvaneEngine::Config& config = Configuration();
    if (config.GetCommandState("v_window_change_mode") != 0) return;
    if (++windowModeFrames_ < 2) return;
    windowModeFrames_ = 0;
    config.SetCommandState("v_window_change_mode", 1);
    config.SetCommandState("g_update_video_mode", 0);
}

}  // namespace GameFramework
