#pragma once

// The profiles of a per-user folder read back with the game's own readers, as a start reads
// them, while no game runs: the install folder's file system and a log of their own live as
// long as this does.
#include <filesystem>
#include <optional>

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "tests/engine/EngineTestSupport.h"

namespace GameRunTest {

class SavedProfiles {
public:
    SavedProfiles(const std::filesystem::path& install, const std::filesystem::path& userFolder,
                  const std::filesystem::path& logFolder) {
        CorvaneEngine::MessageManager::SetFatalErrorFolder(TestSupport::EnginePath(logFolder));
        CorvaneEngine::MessageManager::Instance(
            new CorvaneEngine::MessageManager(u"Test", u"", false, false, TestSupport::EnginePath(logFolder)));
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            TestSupport::EnginePath(install), TestSupport::EnginePath(userFolder), false));
        manager_.emplace(TestSupport::EnginePath(userFolder));
    }
    ~SavedProfiles() {
        manager_.reset();
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }
    SavedProfiles(const SavedProfiles&) = delete;
    SavedProfiles& operator=(const SavedProfiles&) = delete;

    TheGame::ProfileManager& Manager() { return *manager_; }
    // The profile the list names as current, or null.
    TheGame::Profile* Current() const { return static_cast<TheGame::Profile*>(manager_->GetCurrentProfile()); }

private:
    std::optional<TheGame::ProfileManager> manager_;
};

}  // namespace GameRunTest
