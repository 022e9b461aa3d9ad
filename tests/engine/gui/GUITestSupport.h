#pragma once

// The GUI as tests see it: a whole engine on the manual clock with the GUI manager at 800 ×
// 600 units, frame times chosen by the test, and one input step of a widget at a time.

#include "engine/Engine.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GUITest {

using CorvaneEngine::Vector2;

class GUIFixture : public ::testing::Test {
protected:
    explicit GUIFixture(std::string videoMode = "800x600x32") : videoMode_(std::move(videoMode)) {}

    void SetUp() override {
        CorvaneEngine::EngineSettings settings = world_.Settings();
        settings.videoMode = videoMode_;
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        gui_ = CorvaneEngine::GUIManager::Instance();
        gui_->SetVirtualResolution(800.0f, 600.0f);
        world_.Clock().SetAutoStep(0);
    }

    void TearDown() override { engine_.reset(); }

    // The timers' next update gives this frame time (one clock millisecond, scaled).
    void UpdateTimers(float seconds) {
        CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
        timers->GetMainTimer()->speed = seconds * 1000.0f;
        world_.Clock().Advance(1);
        timers->Update();
    }

    // One engine frame.
    void RunFrame() {
        world_.Clock().Advance(16);
        engine_->BeginFrame();
        engine_->UpdateSystems();
        engine_->Render();
        engine_->EndFrame();
    }

    static bool Step(CorvaneEngine::GUIWindow& widget, Vector2 pointer, bool held = false, bool pressed = false) {
        return widget.UpdateInput(pointer, held, pressed);
    }

    // Whether the log holds an error line of this text.
    static bool LoggedError(std::u16string_view text) {
        const std::u16string line = u"\n" + std::u16string(text) + u"!";
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.text == line && message.kind == CorvaneEngine::MessageManager::kError) return true;
        }
        return false;
    }

    TestSupport::EngineEnvironment world_;
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    CorvaneEngine::GUIManager* gui_ = nullptr;

private:
    std::string videoMode_;
};

}  // namespace GUITest
