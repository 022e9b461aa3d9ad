#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "platform/system/Utf8.h"

namespace TestSupport {

// A profile with a game block of its own: a counter, also kept in a state file of the
// profile folder ("state.dat", its decimal text), as the game's profiles keep their
// per-profile files. The state file can be put in a subfolder, so that a test can block it.
class TestProfile : public GameFramework::ProfileBase {
public:
    using ProfileBase::ProfileBase;

    void SaveSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void KeepSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void WriteKeptSceneStates() override {}

    void WriteHeader(CorvaneEngine::FileBinary& file) override {
        CorvaneEngine::SaveBytes(StatePath(), CorvaneEngine::UIntToString(counter));
        CorvaneEngine::WriteU32(file, counter);
        ProfileBase::WriteHeader(file);
    }

    void ReadHeader(CorvaneEngine::FileBinary& file) override {
        counter = CorvaneEngine::ReadU32(file);
        ProfileBase::ReadHeader(file);
    }

    std::u16string StatePath() const { return GetProfileFolder() + u"\\" + stateFolder + u"state.dat"; }

    uint32_t counter = 0;
    // Empty, or a folder name and a backslash.
    std::u16string stateFolder;
};

class TestProfileManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;

    std::unique_ptr<GameFramework::ProfileBase> NewProfile(int mode, std::u16string_view name, bool restore) override {
        return std::make_unique<TestProfile>(GetUserFolder(), mode, name, restore);
    }

    TestProfile* Profile(size_t index) const { return static_cast<TestProfile*>(GetProfile(index)); }
    TestProfile* Current() const { return static_cast<TestProfile*>(GetCurrentProfile()); }
};

// A u32 as its four little-endian bytes.
inline std::string U32(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

inline std::u16string EnginePath(const std::filesystem::path& path) {
    return CorvaneEngine::FromNativePath(path.string());
}

inline std::string Utf8(std::u16string_view text) { return Platform::ToUtf8(text); }

// The texts of the log's messages, in UTF-8.
inline std::vector<std::string> LoggedTexts() {
    std::vector<std::string> texts;
    if (auto* log = CorvaneEngine::MessageManager::Instance()) {
        for (const auto& message : log->GetMessages()) texts.push_back(Platform::ToUtf8(message.text));
    }
    return texts;
}

// A log that keeps its messages in memory only, and takes fatal lines in `folder`.
class ScopedTestLog {
public:
    explicit ScopedTestLog(const std::filesystem::path& folder) {
        CorvaneEngine::MessageManager::SetFatalErrorFolder(EnginePath(folder));
        CorvaneEngine::MessageManager::Instance(
            new CorvaneEngine::MessageManager(u"Test", u"", false, false, EnginePath(folder)));
    }
    ~ScopedTestLog() {
        CorvaneEngine::MessageManager::Reset();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }
    ScopedTestLog(const ScopedTestLog&) = delete;
    ScopedTestLog& operator=(const ScopedTestLog&) = delete;
};

}  // namespace TestSupport
