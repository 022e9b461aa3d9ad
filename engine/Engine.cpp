#include "engine/Engine.h"
#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/Controls_DI8.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/core/SoundManager.h"
#include "engine/core/SoundStartup.h"
#include "engine/core/SoundSystem.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "engine/graphics/TextureInfoBox.h"
#include "engine/gui/GUIManager.h"

namespace CorvaneEngine {
namespace {

constexpr char16_t kDefaultTitle[] = u"Corvane Engine";
constexpr int32_t kDefaultVersion = 74;

// Holders delete their objects at process exit in the reverse order of their first use.
// Using them all here, in the order of creation, keeps the log last and the input and
// graphics first, whatever the managers' constructors look up of each other.
void ClaimHoldersInCreationOrder() {
    MessageManager::Instance();
    TimerManager::Instance();
    FileManager::Instance();
    Config::Instance();
    TextureInfoBox::Instance();
    Window::Instance();
    RenderSystem::Instance();
    CameraManager::Instance();
    LightManager::Instance();
    ShaderManager::Instance();
    ModelManager::Instance();
    SpriteGroupManager::Instance();
    ParticleSystemManager::Instance();
    Controls::Instance();
    SoundSystem::Instance();
    SoundManager::Instance();
    GUIManager::Instance();
}

Config& Configuration() { return *Config::Instance(); }

}  // namespace

Engine::Engine(const EngineSettings& settings) : settings_(settings) {
    if (settings_.title.empty()) {
        settings_.title = kDefaultTitle;
        settings_.version = kDefaultVersion;
    }
    ClaimHoldersInCreationOrder();
    CreateManagers();
    SetRandomSeed(kEngineRandomSeed);
}

void Engine::ReleaseManagers() {
    // Where no engine was made before, the resets below would be the holders' first use and
    // register their exit handlers in the reverse order.
    ClaimHoldersInCreationOrder();
    GUIManager::Reset();
    SoundManager::Reset();
    SoundSystem::Reset();
    Controls::Reset();
    ParticleSystemManager::Reset();
    SpriteGroupManager::Reset();
    ModelManager::Reset();
    ShaderManager::Reset();
    LightManager::Reset();
    CameraManager::Reset();
    RenderSystem::Reset();
    Window::Reset();
    TextureInfoBox::Reset();
    Config::Reset();
    FileManager::Reset();
    TimerManager::Reset();
    MessageManager::Reset();
}

void Engine::CreateManagers() {
    const EngineSettings& s = settings_;
    // From here on every step can log.
    MessageManager::Instance(new MessageManager(s.title, s.logName, s.logEnabled, s.reopenLogPerMessage, s.logFolder));
    TimerManager::Instance(new TimerManager());
    FileManager::Instance(new FileManager(s.baseFolder, s.userFolder, s.mountPacks != 0));
    Config::Instance(new Config(s.configurationFolder, s.configurationName, s.fixVideoMode, s.videoMode,
                                s.fixFullScreen, s.fullScreenDefault));
    // The stored values of the engine's variables are in place from here on.
    Configuration().Load();

    uint32_t gameWidth = 0;
    uint32_t gameHeight = 0;
    Config::ParseVideoMode(s.videoMode, gameWidth, gameHeight);

    try {
        TextureInfoBox::Instance(new TextureInfoBox());
    } catch (const Error&) {
        // The engine runs on without the table.
    }

    Window::Instance(new Window_WinOS(GetTitle(), gameWidth, gameHeight,
                                      *Configuration().GetEngineVariables()->fullScreen, s.windowX, s.windowY,
                                      s.hostWindow, s.windowIconResource, s.restoreMessage, s.centreWindow));

    // It makes the device for the window, or ends the program.
    RenderSystem::Instance(new RenderSystem_D3D8(s.renderFlag1, s.renderFlag2));
    CameraManager::Instance(new CameraManager());
    LightManager::Instance(new LightManager());
    // The shader manager owns the texture manager.
    ShaderManager::Instance(new ShaderManager());
    ModelManager::Instance(new ModelManager());
    SpriteGroupManager::Instance(new SpriteGroupManager());
    ParticleSystemManager::Instance(new ParticleSystemManager());

    Controls::Instance(new Controls_DI8());

    // Without a working sound device the engine runs on silently, the holders not filled empty.
    CreateSoundSystems();
    // Last of all: it makes its camera, models and sound sets through the managers above.
    GUIManager::Instance(new GUIManager());
}

Engine::~Engine() {
    if (Window* window = Window::Instance()) {
        window->SetClosing();
    }
    if (settings_.saveConfigurationAtEnd) {
        if (Config* config = Config::Instance()) {
            config->Save();
        }
    }
}

void Engine::BeginFrame() {
    Configuration().Update();
    TimerManager::Instance()->Update();
    Window::Instance()->PumpMessages();
    Controls::Instance()->Update();
    GUIManager::Instance()->Update();
    if (Console* console = Console::Instance()) console->Update();
    MessageManager::Instance()->ClearMessageList();
}

void Engine::UpdateSystems() {
    RenderSystem::Instance()->CheckDeviceState();
    CameraManager::Instance()->UpdateScreenSize();
    ParticleSystemManager::Instance()->Update();
    SpriteGroupManager::Instance()->Update();
    LightManager::Instance()->Apply();
    // Material frames, then the texture cache's ageing and trimming.
    ShaderManager::Instance()->Update();
    // Carries out the sound requests of the frame and resumes what the paused frames suspended.
    UpdateSoundSystems();
}

void Engine::Render() {
    GUIManager::Instance()->UpdateVisuals();
    // The model manager begins and ends the scene itself.
    ModelManager* models = ModelManager::Instance();
    models->BuildRenderLists();
    models->Render();
}

void Engine::EndFrame() {
    RenderSystem::Instance()->SwapBuffers();
    Controls* controls = Controls::Instance();
    if (controls->IsKeyPressed("PRINTSCRN")) {
        Configuration().SetCommandState("sc_take_screenshot", 0);
    }
    controls->ClearPressed();
    Configuration().ClearChangedFlags();
    if (IsExiting()) {
        MessageManager::Instance()->Print(u"\nExiting...\n", MessageManager::kMessage);
    }
}

void Engine::RequestExit() {
    if (Config* config = Config::Instance()) {
        config->SetCommandState("exit", 0);
    }
}

bool Engine::IsExiting() {
    const Config* config = Config::Instance();
    return config == nullptr || config->GetCommandState("exit") == 0 || config->HasFiredOnce("exit");
}

std::u16string Engine::GetTitle() const {
    return settings_.title + u" v" + IntToWString(settings_.version / 100) + u"." +
           IntToWString(settings_.version % 100, 2);
}

}  // namespace CorvaneEngine
