/*
 * Runs a real Engine in a temporary world and checks its start, its frames, its exit requests and
 * its shutdown. A test that starts an engine declares an EngineEnvironment first: folders, clock
 * and sound driver are then set before the constructor runs, and the environment, destroyed after
 * the engine object, empties the manager holders for the next test. The managers are reached
 * through static Instance() holders, shared by the whole process. Results are read from them, or
 * from the log and .ini files in the world's root folder.
 */
#include "engine/Engine.h"

#include "engine/core/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "tests/engine/EngineTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using CorvaneEngine::Config;
using CorvaneEngine::Engine;
using CorvaneEngine::MessageManager;
using TestSupport::AppearInOrder;
using TestSupport::EngineEnvironment;

// Reads the log file that Settings() names through logFolder and logName. Its closing line is
// there only once the MessageManager is gone, so callers that look for it must read after that.
std::string LogText(const EngineEnvironment& world) {
    return TestSupport::ReadFileBytes(world.Root() / "Engine Test.html");
}

// Compares the whole text, line breaks included: "\nExiting...\n" is found, "Exiting..." alone
// would not be. It needs a live MessageManager, so it cannot be used once the holders are emptied.
bool Logged(std::u16string_view text) {
    for (const MessageManager::Message& message : MessageManager::Instance()->GetMessages()) {
        if (message.text == text) return true;
    }
    return false;
}

void RunFrame(Engine& engine) {
    engine.BeginFrame();
    engine.UpdateSystems();
    engine.Render();
    engine.EndFrame();
}

TEST(Engine, CreatesItsManagersInOrderIntoTheirHolders) {
    EngineEnvironment world;
    CorvaneEngine::SetRandomSeed(7);
    auto engine = std::make_unique<Engine>(world.Settings());

    ASSERT_NE(MessageManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::TimerManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::FileManager::Instance(), nullptr);
    ASSERT_NE(Config::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::Window::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::RenderSystem::Instance(), nullptr);
    EXPECT_TRUE(CorvaneEngine::RenderSystem::Instance()->IsDeviceReady());
    ASSERT_NE(CorvaneEngine::CameraManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::LightManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::ShaderManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::ShaderManager::Instance()->GetFallbackShader(), nullptr);
    ASSERT_NE(CorvaneEngine::ModelManager::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::Controls::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::SoundSystem::Instance(), nullptr);
    ASSERT_NE(CorvaneEngine::SoundManager::Instance(), nullptr);
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), CorvaneEngine::kEngineRandomSeed);

    // An install folder without data: no pack, an empty texture table, a window all the same.
    EXPECT_EQ(CorvaneEngine::FileManager::Instance()->GetPackCount(), 0u);
    ASSERT_NE(CorvaneEngine::TextureInfoBox::Instance(), nullptr);
    EXPECT_TRUE(CorvaneEngine::TextureInfoBox::Instance()->GetRecords().empty());

    const CorvaneEngine::Window& window = *CorvaneEngine::Window::Instance();
    EXPECT_EQ(window.GetTitle(), u"Engine Test v2.05");
    EXPECT_EQ(window.GetGameWidth(), 1366u);
    EXPECT_EQ(window.GetGameHeight(), 768u);

    engine.reset();
    // The engine object deletes no manager.
    EXPECT_NE(CorvaneEngine::Controls::Instance(), nullptr);
    EXPECT_NE(MessageManager::Instance(), nullptr);
    // Deleting the managers here gives the log its closing line before it is read. The destructor
    // of world releases them again, so a release has to work on empty holders.
    TestSupport::ResetEngineManagers();
    EXPECT_TRUE(AppearInOrder(LogText(world), {"Engine Test Log: ", "Initialization of File Manager...",
                                               "Window creation:", "Initialization of Direct3D subsystem...",
                                               "Initialization of DirectInput devices...",
                                               "Initialization of BASS Subsystem:", "Engine Test Log end: "}));
}

// Registered models are updated, sorted and drawn by the frame's render step, from the
// second frame on; the material frames advance in the update step.
TEST(Engine, TheFrameDrawsTheRegisteredModels) {
    EngineEnvironment world;
    auto engine = std::make_unique<Engine>(world.Settings());
    CorvaneEngine::ModelManager& models = *CorvaneEngine::ModelManager::Instance();
    // The test owns this box, which is destroyed before world and so before the ModelManager goes.
    // Only the copy made from it is drawn, which is why one model is counted below and not two.
    std::unique_ptr<CorvaneEngine::Model> box(models.NewBoxModel({-1, -1, -1}, {1, 1, 1}, 0));
    CorvaneEngine::Model* drawn = models.CreateModelCopy(*box, nullptr, 0);
    drawn->worldMatrix = CorvaneEngine::MakeTranslationMatrix({0, 0, -10});
    // The bounds have a placement of their own. Moving the model through worldMatrix alone would
    // leave them where they were, so it is set too, and Update() follows.
    drawn->bounds.placement = drawn->worldMatrix;
    drawn->bounds.Update(true);
    CorvaneEngine::ShaderDescriptor frames;
    frames.AddFrameSequenceStage("flame00", 4, 1000.0f, false, true);
    drawn->SetMaterial(frames);

    RunFrame(*engine);
    EXPECT_EQ(models.GetStatistics().drawnModels, 1u);
    EXPECT_EQ(models.GetStatistics().drawnPrimitives, 12u);
    EXPECT_EQ(models.GetFirstRenderList(), std::vector<CorvaneEngine::Model*>{drawn});
    RunFrame(*engine);
    EXPECT_EQ(models.GetStatistics().drawnModels, 1u);
    // The manual clock moves 1 ms at every reading, so time passes between the frames without any
    // waiting and the animation has left 0.
    EXPECT_NE(drawn->GetMaterial()->GetStageStates()[0].animation->time, 0.0f);
    engine.reset();
}

// The version is split at 100 and the remainder gets two digits: 1 gives 0.01, 105 gives 1.05 and
// 1230 gives 12.30.
TEST(Engine, TitleGivesTheVersionInHundreds) {
    struct Case {
        std::u16string title;
        int32_t version;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"", 205, u"Corvane Engine v0.74"},  // an empty title takes the engine's name and version
        {u"Quill", 1, u"Quill v0.01"},        // the loader's version when the registry holds none
        {u"Quill", 105, u"Quill v1.05"},
        {u"Quill", 1230, u"Quill v12.30"},
    };
    for (const Case& c : cases) {
        EngineEnvironment world;
        CorvaneEngine::EngineSettings settings = world.Settings(c.title);
        settings.version = c.version;
        Engine engine(settings);
        EXPECT_EQ(engine.GetTitle(), c.expected);
        EXPECT_EQ(CorvaneEngine::Window::Instance()->GetTitle(), c.expected);
    }
}

TEST(Engine, ExitEndsTheFrameWithTheNotice) {
    EngineEnvironment world;
    Engine engine(world.Settings());
    EXPECT_FALSE(Engine::IsExiting());

    RunFrame(engine);
    EXPECT_FALSE(Logged(u"\nExiting...\n"));

    // Closing the window fires "exit" in the frame's message pump.
    TestSupport::InjectorForEngineWindow().Close();
    // The close event waits in the queue until BeginFrame() pumps it. IsExiting() is true from
    // then on, yet the rest of the frame still runs, and the notice is in the log by its end.
    engine.BeginFrame();
    EXPECT_TRUE(Engine::IsExiting());
    EXPECT_FALSE(Logged(u"\nExiting...\n"));
    engine.UpdateSystems();
    engine.Render();
    engine.EndFrame();
    EXPECT_TRUE(Logged(u"\nExiting...\n"));
}

// Whatever asked for the end, and whatever re-arms the command afterwards (its consumer's
// step, a reset of every variable), the engine stays exiting.
TEST(Engine, AnExitRequestIsNeverTakenBack) {
    struct Case {
        const char* what;
        // Brings about the exit. Closing the window needs a frame as well, because the event takes
        // effect only when it is pumped; the other two requests count at once.
        std::function<void(Engine&)> ask;
    };
    const Case cases[] = {
        {"the window closed",
         [](Engine& engine) {
             TestSupport::InjectorForEngineWindow().Close();
             RunFrame(engine);
         }},
        {"the game's request", [](Engine&) { Engine::RequestExit(); }},
        {"a console line", [](Engine&) { Config::Instance()->ParseLine("exit"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineEnvironment world;
        Engine engine(world.Settings());
        c.ask(engine);
        ASSERT_TRUE(Engine::IsExiting());
        // State 0 means that the command has fired, 1 that it is armed again. Here and after
        // reset_config the command reads 1 while IsExiting() stays true, so the answer cannot rest
        // on the command's state alone.
        Config::Instance()->SetCommandState("exit", 1);
        EXPECT_TRUE(Engine::IsExiting());
        Config::Instance()->ParseLine("reset_config");
        RunFrame(engine);
        EXPECT_EQ(Config::Instance()->GetCommandState("exit"), 1);
        EXPECT_TRUE(Engine::IsExiting());
    }
}

TEST(Engine, SoundRequestsOfAFrameAreCarriedOutInItsSystemUpdate) {
    EngineEnvironment world;
    Engine engine(world.Settings());
    CorvaneEngine::SoundManager& sounds = *CorvaneEngine::SoundManager::Instance();
    CorvaneEngine::Sound* sound = sounds.CreateSound("data\\audio\\none.wav", false, false);
    engine.BeginFrame();
    sounds.SetActive(false);  // as a paused frame leaves it
    // Play() only queues a request, even while the manager is inactive. UpdateSystems() makes the
    // manager active again and works off the queue, so the count goes from 1 to 0.
    sounds.Play(sound, false);
    EXPECT_EQ(sounds.GetPendingRequestCount(), 1u);
    engine.UpdateSystems();
    EXPECT_TRUE(sounds.IsActive());
    EXPECT_EQ(sounds.GetPendingRequestCount(), 0u);
    engine.Render();
    engine.EndFrame();
}

TEST(Engine, RunsOnWithoutSoundWhenTheDeviceCannotStart) {
    EngineEnvironment world;
    // Declared after world to override its "dummy" driver, and before the engine, whose
    // constructor starts the sound.
    TestSupport::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    Engine engine(world.Settings());
    EXPECT_EQ(CorvaneEngine::SoundSystem::Instance(), nullptr);
    EXPECT_EQ(CorvaneEngine::SoundManager::Instance(), nullptr);
    EXPECT_NE(CorvaneEngine::Controls::Instance(), nullptr);
    EXPECT_TRUE(Logged(u"BASS Subsystem destroying:"));
    RunFrame(engine);
    RunFrame(engine);
    EXPECT_FALSE(Engine::IsExiting());
}

TEST(Engine, WithoutConfigurationEveryoneIsExiting) {
    // There is no environment here, so the Config holder must be empty, as earlier tests leave it.
    // IsExiting() then answers true, which ends a loop that asks it instead of letting it run on.
    EXPECT_TRUE(Engine::IsExiting());
    Engine::RequestExit();  // nothing to fire, nothing breaks
}

TEST(Engine, PrintScreenFiresTheScreenshotCommandOnly) {
    EngineEnvironment world;
    Engine engine(world.Settings());
    Config& config = *Config::Instance();
    TestSupport::InjectorForEngineWindow().Tap(SDL_SCANCODE_PRINTSCREEN);
    RunFrame(engine);
    EXPECT_EQ(config.GetCommandState("sc_take_screenshot"), 0);
    EXPECT_FALSE(CorvaneEngine::Controls::Instance()->IsKeyPressed("PRINTSCRN"));  // cleared at the frame's end
    EXPECT_FALSE(Engine::IsExiting());
}

TEST(Engine, SavesTheConfigurationAtTheEndOnlyWhenAsked) {
    for (bool save : {false, true}) {
        EngineEnvironment world;
        CorvaneEngine::EngineSettings settings = world.Settings();
        settings.saveConfigurationAtEnd = save;
        auto engine = std::make_unique<Engine>(settings);
        *Config::Instance()->GetEngineVariables()->verticalSync = false;
        // Destroying the engine marks the window as closing and, when the setting asks for it,
        // writes the .ini file. Config and Window stay in their holders, so they can still be used
        // afterwards.
        engine.reset();
        EXPECT_TRUE(CorvaneEngine::Window::Instance()->IsClosing());
        const std::string ini = TestSupport::ReadFileBytes(world.Root() / "Engine Test.ini");
        if (save) {
            EXPECT_THAT(ini, testing::HasSubstr("v_vsync 0\r\n"));
        } else {
            EXPECT_EQ(ini, "");
        }
    }
}

TEST(Engine, StoredFullScreenSettingMakesTheWindow) {
    EngineEnvironment world;
    std::FILE* file = std::fopen((world.Root() / "Engine Test.ini").c_str(), "wb");
    std::fputs("v_fullscreen 1\r\n", file);
    std::fclose(file);
    Engine engine(world.Settings());
    EXPECT_TRUE(CorvaneEngine::Window::Instance()->IsFullScreen());
}

// The holders delete the managers when the process ends, in the reverse order of their
// creation, so the log, written to its end, is the last to go. Seen in a child process.
TEST(EngineShutdown, ManagersGoAtProcessExitTheLogLast) {
    EngineEnvironment world;
    // std::exit() destroys static objects, and with them the managers, but no locals. The child's
    // world therefore neither empties the holders itself nor removes the folder, and the parent
    // can read the log. Exit code 3 would mean that the MessageManager went with the engine
    // object.
    EXPECT_EXIT(
        {
            auto engine = std::make_unique<Engine>(world.Settings());
            RunFrame(*engine);
            engine.reset();
            std::exit(MessageManager::Instance() != nullptr ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(AppearInOrder(LogText(world),
                              {"Initialization of DirectInput devices...", "Initialization of BASS Subsystem:",
                               "BASS Subsystem destroying:", "DirectInput devices destroying:",
                               "Direct3D Subsystem destroying:", "Window destroying:", "Engine Test Log end: "}));
}

}  // namespace
