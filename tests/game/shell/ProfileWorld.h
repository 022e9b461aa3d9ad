#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/FileManager.h"
#include "tests/framework/TestProfiles.h"
#include "tests/support/TempDir.h"

namespace ShellTest {

// An install folder with the sample's quest files (every profile's gameplays build their
// hint systems from them) and, when given, a "data\levels\cross_gameplay_vars.xml"; the
// per-user folder is its "user" folder. The file manager and a memory log live as long.
class ProfileWorld {
public:
    explicit ProfileWorld(const std::optional<std::string>& crossGameplayVars) : log_(dir_.Path()) {
        const std::filesystem::path hints =
            std::filesystem::path(CORVANE_SOURCE_DIR) / "sample" / "data" / "hint_system";
        std::filesystem::create_directories(Install() / "data" / "hint_system");
        for (const auto& entry : std::filesystem::directory_iterator(hints)) {
            std::filesystem::copy_file(entry.path(), Install() / "data" / "hint_system" / entry.path().filename());
        }
        if (crossGameplayVars) dir_.Write("install/data/levels/cross_gameplay_vars.xml", *crossGameplayVars);
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(TestSupport::EnginePath(Install()), User(), false));
    }
    ~ProfileWorld() { CorvaneEngine::FileManager::Reset(); }
    ProfileWorld(const ProfileWorld&) = delete;
    ProfileWorld& operator=(const ProfileWorld&) = delete;

    std::filesystem::path Install() const { return dir_.Path() / "install"; }
    std::filesystem::path UserPath() const { return dir_.Path() / "user"; }
    std::u16string User() const { return TestSupport::EnginePath(UserPath()); }
    const TestSupport::TempDir& Dir() const { return dir_; }

private:
    TestSupport::TempDir dir_;
    TestSupport::ScopedTestLog log_;
};

}  // namespace ShellTest
