#pragma once

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "framework/GameBase.h"
#include "framework/GameLoaderBase.h"
#include "tests/engine/EngineTestSupport.h"

#include "platform/system/SingleInstance.h"
#include "platform/system/Utf8.h"

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace TestSupport {

constexpr char16_t kTestMaker[] = u"Test Maker";

// A title of this test process only: the single-instance names come from the title, and
// other test processes run at the same time.
inline std::u16string UniqueTitle(std::u16string_view name) {
    return std::u16string(name) + u" " + Platform::FromUtf8(std::to_string(getpid()));
}

// A game that counts its full frames (its first hook runs once in each) and lets the
// test act inside them.
class TestGame : public GameFramework::GameBase {
public:
    struct Options {
        std::function<void(TestGame&)> onFrame;
        bool fullScreen = false;
        bool failAfterInit = false;
        // An error thrown (not raised through the log) once the engine is up.
        bool throwAfterInit = false;
    };

    TestGame(std::u16string title, std::u16string installFolder, Options options, uint32_t restoreMessage = 0)
        : GameBase(kTestMaker, u"SOFTWARE\\Test Maker\\" + title, title, 1, std::move(installFolder), "default",
                   restoreMessage),
          options_(std::move(options)) {
        Init();
        if (options_.failAfterInit) CorvaneEngine::RaiseFatalError(u"Test failure while the game is made");
        if (options_.throwAfterInit) throw CorvaneEngine::FileError(u"Incorrect + 'data\\leaves.gtp' file format");
    }

    void GetEngineSettings(CorvaneEngine::EngineSettings& settings) override {
        GameBase::GetEngineSettings(settings);
        settings.fullScreenDefault = options_.fullScreen;
    }

    void FrameHookFirst() override {
        ++fullFrames;
        if (options_.onFrame) options_.onFrame(*this);
    }

    int fullFrames = 0;

private:
    Options options_;
};

// A loader of TestGame; the install folder comes from the registry the test writes.
class TestLoader : public GameFramework::GameLoaderBase {
public:
    explicit TestLoader(std::u16string title, TestGame::Options options = {})
        : GameLoaderBase(kTestMaker, std::move(title), "--test"), options_(std::move(options)) {}

    GameFramework::GameBase* CreateGame() override {
        ++createGameCalls;
        game_ = new TestGame(GetTitle(), GetInstallFolder(), options_, GetRestoreMessage());
        gameCreated_ = true;
        return game_;
    }

    int createGameCalls = 0;

private:
    TestGame::Options options_;
};

// Whether no copy holds the single-instance lock of the title in the per-user folder.
inline bool InstanceLockIsFree(std::u16string_view title, const std::filesystem::path& userFolder) {
    Platform::SingleInstance probe(Platform::ToUtf8(GameFramework::GameLoaderBase::LockName(title)),
                                   Platform::ToUtf8(GameFramework::GameLoaderBase::RestoreName(title)),
                                   {userFolder.string()});
    return probe.Acquire();
}

}  // namespace TestSupport
