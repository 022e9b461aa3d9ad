#pragma once

// What scene players need in the fuzz targets: a headless engine on a clock that moves
// 125 ms a frame, the sprite manager, an empty resource registry and a log. Scene files are
// written below the engine's install folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/ManualClock.h"
#include "tests/support/HeadlessEngine.h"
#include "tools/DataKeeper.h"
#include "tools/SpriteManager.h"

// The window under which the GUI's middle layer hangs, where screens put their scenes.
inline CorvaneEngine::GUIWindow* MiddleWindow() {
    return CorvaneEngine::GUIManager::Instance()->GetMiddleLayerWindow();
}

class FuzzSceneWorld {
public:
    FuzzSceneWorld() {
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Fuzz", u"", false, false, u""));
        GameTools::SpriteManager::Instance(new GameTools::SpriteManager);
        resources = std::make_unique<GameTools::DataKeeper>();
    }
    ~FuzzSceneWorld() {
        resources.reset();
        GameTools::SpriteManager::Reset();
    }
    FuzzSceneWorld(const FuzzSceneWorld&) = delete;
    FuzzSceneWorld& operator=(const FuzzSceneWorld&) = delete;

    // One frame of 125 ms of game time; the log keeps only this frame's lines.
    void Frame() {
        clock_.Advance(125);
        CorvaneEngine::TimerManager::Instance()->Update();
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }

    // Writes the bytes below the install folder (the name is an engine path relative to it)
    // and gives the file's full engine path.
    std::u16string Write(const std::string& enginePath, std::string_view bytes) const {
        const std::filesystem::path file = engine_.Install() / CorvaneEngine::ToNativePath(enginePath);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return CorvaneEngine::FromNativePath(file.string());
    }

    // The bytes of a file below the install folder.
    std::string Read(const std::string& enginePath) const {
        std::ifstream in(engine_.Install() / CorvaneEngine::ToNativePath(enginePath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<GameTools::DataKeeper> resources;

private:
    Platform::ManualClock clock_{1000};
    Platform::ScopedClock scopedClock_{clock_};
    TestSupport::HeadlessEngine engine_{u"Scene Fuzz", "800x600x32"};
};
