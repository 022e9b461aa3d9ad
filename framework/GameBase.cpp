#include "framework/GameBase.h"

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Folders.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/SoundManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "framework/ExitDeadline.h"
#include "framework/GameHandlerBase.h"
#include "framework/GameLogicBase.h"
#include "framework/LevelManagerBase.h"
#include "framework/ProfileManagerBase.h"
#include "platform/system/Utf8.h"
#include "tools/CursorHitArea.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/ScriptLimits.h"
#include "tools/ScriptWatchdog.h"
#include "tools/SoundLibrary.h"
#include "tools/SpriteManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace GameFramework {
namespace {

constexpr int kMegabyteShift = 20;

void Log(const std::string& text) { CorvaneEngine::LogMessage(CorvaneEngine::ToWideString(text)); }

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

bool IsExitAsked() {
    if (CorvaneEngine::Config::Instance() != nullptr && CorvaneEngine::Engine::IsExiting()) return true;
    const CorvaneEngine::Window* window = CorvaneEngine::Window::Instance();
    return window != nullptr && window->HasCloseRequest();
}

// Asked by a script call that runs long: "exit" has fired, or a close request waits in the
// window's queue (a termination signal becomes one there). The watchdog hears of it too,
// for a call that the limits cannot end.
bool IsExitRequested() {
    if (!IsExitAsked()) return false;
    GameTools::ScriptWatchdog::NoteExitRequest();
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
    if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance()) gui->DeleteTextLabel(statisticsLabel_);
    statisticsLabel_ = nullptr;
    handlers_.clear();
    SaveProfileList();
    profileManager_.reset();
    levelManager_.reset();
    textTool_.reset();
    fontTool_.reset();
    soundLibrary_.reset();
    // Before the window goes: its signal handling is put back behind the watchdog's.
    GameTools::ScriptWatchdog::Stop();
    engine_.reset();
    GameTools::ScriptLimits::SetExitRequestPoll(nullptr);
}

void GameBase::Init() {
    userFolder_ += u"\\" + CorvaneEngine::ToWideString(distributor_);
    // The log, the .ini file and a crash report go here; the log makes no folders, so
    // without this the first run would have no log.
    CorvaneEngine::CreateFolderPath(userFolder_ + u"\\");

    CorvaneEngine::EngineSettings settings;
    GetEngineSettings(settings);
    engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
    engineReadyTime_ = std::chrono::steady_clock::now();
    GameTools::ScriptLimits::SetExitRequestPoll(IsExitRequested);
    if (const CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) {
        const std::string logPath = CorvaneEngine::ToNativePath(log->GetLogPath());
        const std::string programName = Platform::ToUtf8(log->GetTitle());
        GameTools::ScriptWatchdog::Start(logPath, programName);
        ExitDeadline::SetLog(logPath, programName);
    }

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
    levelManager_ = CreateLevelManager();
    profileManager_ = CreateProfileManager();
    LoadGUISounds();
    Configuration().SetValue("d_show_statistics", "0");
    CreateStatisticsLabel();
}

std::unique_ptr<LevelManagerBase> GameBase::CreateLevelManager() { return nullptr; }

std::unique_ptr<ProfileManagerBase> GameBase::CreateProfileManager() { return nullptr; }

// The current profile is looked up again by its name, so the list names one it still holds.
void GameBase::SaveProfileList() {
    if (profileManager_ == nullptr) return;
    if (const ProfileBase* current = profileManager_->GetCurrentProfile()) {
        profileManager_->SetCurrentProfile(profileManager_->FindProfile(current->GetDisplayName()));
        profileManager_->Save();
    }
}

// Its text hangs from its top-left corner, 10 units from the left and the top of the GUI.
void GameBase::CreateStatisticsLabel() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    const CorvaneEngine::Camera& camera = *gui.GetCamera();
    const float width = camera.viewWidth;
    const float height = camera.viewHeight;
    statisticsLabel_ = gui.CreateTextLabel({10.0f, height - 10.0f}, {width - 10.0f, 0.0f}, nullptr, nullptr,
                                           gui.GetMiddleLayerWindow());
    statisticsLabel_->visible = false;
    statisticsLabel_->UpdateVisible();
    statisticsLabel_->SetFont("console", statisticsLabel_->GetBaseRule());
    statisticsLabel_->SetAlignment(CorvaneEngine::GUITextLabel::kTop | CorvaneEngine::GUITextLabel::kLeft);
    statisticsLabel_->SetMultiLine(true);
    statisticsLabel_->SetLayer(kStatisticsLayer);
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
    const uint32_t cacheMegabytes = textureManager_ != nullptr ? textureManager_->GetCacheSize() >> kMegabyteShift : 0;
    config.RegisterInt(texturesCacheMegabytes_, std::to_string(cacheMegabytes), "d_set_textures_cache", false);
    config.RegisterBool(showStatistics_, "0", "d_show_statistics", true, false);
    config.RegisterBool(showLayers_, "0", "d_show_layers", true, false);
    config.RegisterBool(pauseOnNoFocus_, "1", "d_pause_on_no_focus", true, false);
    config.RegisterCommand("g_update_video_mode");
    config.RegisterBool(printFrameScriptsMemory_, "0", "d_print_frame_scripts_memory", false, false);
}

void GameBase::HandleDebugCommands() {
    if (TakeCommand("d_get_used_video_memory_size")) LogVideoMemory();
    if (TakeCommand("d_get_manages_occupation")) LogManagerCounts();
    if (TakeCommand("d_get_loaded_textures")) LogLoadedTextures();
    ApplyTextureCacheSize();
}

void GameBase::LogVideoMemory() const {
    if (textureManager_ == nullptr) return;
    char megabytes[64];
    std::snprintf(megabytes, sizeof megabytes, "%.2f",
                  static_cast<double>(textureManager_->GetUsedMemory()) * (1.0 / 1048576.0));
    Log("Video Memory Used: " + std::string(megabytes) + " Mb");
}

void GameBase::LogManagerCounts() const {
    const CorvaneEngine::ShaderManager* shaders = CorvaneEngine::ShaderManager::Instance();
    const CorvaneEngine::ModelManager* models = CorvaneEngine::ModelManager::Instance();
    const CorvaneEngine::SoundManager* sounds = CorvaneEngine::SoundManager::Instance();
    const auto count = [](size_t value) { return std::to_string(value); };
    Log("Shader count: " + count(shaders != nullptr ? shaders->GetShaderCount() : 0));
    Log("Textures count: " + count(textureManager_ != nullptr ? textureManager_->GetTextureCount() : 0));
    Log("Models count: " + count(models != nullptr ? models->GetStatistics().visibleModels : 0));
    Log("Sounds count: " + count(sounds != nullptr ? sounds->GetSlotCount() : 0));
}

void GameBase::LogLoadedTextures() const {
    if (textureManager_ == nullptr) return;
    std::vector<CorvaneEngine::Texture2D*> textures;
    textureManager_->GetTextureList(textures);
    std::stable_sort(textures.begin(), textures.end(),
                     [](const CorvaneEngine::Texture2D* a, const CorvaneEngine::Texture2D* b) {
                         return a->GetMemorySize() < b->GetMemorySize();
                     });
    for (size_t i = 0; i < textures.size(); ++i) {
        char position[32];
        std::snprintf(position, sizeof position, "%05zu", i);
        Log("Texture " + std::string(position) + ": " + textures[i]->GetName() +
            " (used memory: " + std::to_string(textures[i]->GetMemorySize()) + ")");
    }
}

// The megabytes are turned into bytes in 64 bits and held to the largest cache size, so a
// large value never wraps round to a tiny cache.
void GameBase::ApplyTextureCacheSize() {
    if (textureManager_ == nullptr || texturesCacheMegabytes_ == nullptr || *texturesCacheMegabytes_ <= 0) return;
    const uint64_t wanted = static_cast<uint64_t>(*texturesCacheMegabytes_) << kMegabyteShift;
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(wanted, std::numeric_limits<uint32_t>::max()));
    if (bytes != textureManager_->GetCacheSize()) textureManager_->SetCacheSize(bytes);
}

void GameBase::AddHandler(std::unique_ptr<GameHandlerBase> handler) { handlers_.push_back(std::move(handler)); }

void GameBase::UpdateHandlers() {
    soundLibrary_->Update();
    // By index, reading the size again: a handler added during the pass is updated in it.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (GameHandlerBase* handler = handlers_[i].get()) handler->Update();
    }
    // The variable's own storage: no text is built every frame.
    if (statisticsLabel_ == nullptr || showStatistics_ == nullptr) return;
    const bool shown = *showStatistics_;
    if (statisticsLabel_->visible != shown) {
        statisticsLabel_->visible = shown;
        statisticsLabel_->UpdateVisible();
    }
    if (shown) UpdateStatistics();
}

void GameBase::UpdateStatistics() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    const CorvaneEngine::ModelManager* models = CorvaneEngine::ModelManager::Instance();
    const int32_t fps = timers != nullptr ? timers->GetFramesPerSecond() : 0;
    const uint32_t drawnModels = models != nullptr ? models->GetStatistics().drawnModels : 0;
    const uint32_t drawnTriangles = models != nullptr ? models->GetStatistics().drawnPrimitives : 0;
    const std::string text = "FPS: " + std::to_string(fps) + "\nModel count: " + std::to_string(drawnModels) +
                             "\nTriangle count: " + std::to_string(drawnTriangles) + "\n";
    statisticsLabel_->SetText(CorvaneEngine::ToWideString(text));
    const float left = CorvaneEngine::GUIManager::Instance()->GetVisibleLeft();
    statisticsLabel_->SetPosition({left, statisticsLabel_->GetPosition().y});
}

void GameBase::CreateConsole() {
    CorvaneEngine::Console::Instance(
        new CorvaneEngine::Console("data\\console\\console", "console", engine_->GetTitle(), 0.95f, 308.0f, 1000.0f));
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
    // A close request or the system's request to end is answered at once, as "Quit" is:
    // the main loop ends after this frame and the shutdown saves the place and the profile.
    if (CorvaneEngine::Engine::IsExiting()) {
        CorvaneEngine::MessageManager::Instance()->Print(u"\nExiting...\n", CorvaneEngine::MessageManager::kMessage);
        return true;
    }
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
