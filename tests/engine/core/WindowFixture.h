#pragma once

#include "engine/core/Config.h"
#include "engine/core/Controls_DI8.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Window_WinOS.h"

#include "platform/system/Utf8.h"
#include "platform/window/EventInjector.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport {

// The engine's window and input on SDL's dummy video driver, with a log that keeps its
// messages and the configuration registry. Frame() runs the window's and the input's
// part of an engine frame: pump, input update, then the callback (the frame's
// queries), then the end-of-frame clear.
class EngineWindowTest : public testing::Test {
protected:
    EngineWindowTest() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(EnginePath(folder.Native()), EnginePath(folder.Native()), false));
        // The configuration saves through the file manager; its start-up line is not the window's.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
        config = new CorvaneEngine::Config(EnginePath(folder.Native()), u"Test", false, "640x480x32", false, false);
        CorvaneEngine::Config::Instance(config);
        window = new CorvaneEngine::Window_WinOS(u"Test window", 640, 480, false, 0, 0, 0, 0, 0, true);
        CorvaneEngine::Window::Instance(window);
        controls = new CorvaneEngine::Controls_DI8();
        CorvaneEngine::Controls::Instance(controls);
        inject = std::make_unique<Platform::EventInjector>(*window->GetPlatformWindow());
    }

    ~EngineWindowTest() override {
        inject.reset();
        CorvaneEngine::Controls::Reset();
        CorvaneEngine::Window::Reset();
        CorvaneEngine::Config::Reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
    }

    template <typename Queries>
    void Frame(Queries queries) {
        window->PumpMessages();
        controls->Update();
        queries();
        controls->ClearPressed();
    }
    void Frame() {
        Frame([] {});
    }

    bool Fired(const char* command) const { return config->GetCommandState(command) == 0; }
    bool FullScreenSetting() const { return *config->GetEngineVariables()->fullScreen; }
    void SetFullScreenSetting(bool on) { *config->GetEngineVariables()->fullScreen = on; }
    // The .ini file as saved, or "" before any save.
    std::string SavedConfiguration() const { return TestSupport::ReadFileBytes(folder.Path() / "Test.ini"); }

    // A native absolute path as the engine writes it: '/' becomes '\'.
    static std::u16string EnginePath(std::string native) {
        for (char& c : native) {
            if (c == '/') {
                c = '\\';
            }
        }
        return Platform::FromUtf8(native);
    }

    std::vector<std::u16string> LoggedTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    TestSupport::TempDir folder;
    CorvaneEngine::Config* config = nullptr;
    CorvaneEngine::Window_WinOS* window = nullptr;
    CorvaneEngine::Controls_DI8* controls = nullptr;
    std::unique_ptr<Platform::EventInjector> inject;
};

}  // namespace TestSupport
