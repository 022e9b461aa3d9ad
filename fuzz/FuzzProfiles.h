#pragma once

// Shared parts of the profile fuzz targets: a scratch per-user folder for the process,
// and the smallest profile and profile list a game could derive.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/NativePath.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"

class FuzzProfile : public GameFramework::ProfileBase {
public:
    using ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*) override {}
    void LoadSceneState(SceneTools::ScenePlayer*) override {}
    void KeepSceneState(SceneTools::ScenePlayer*) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*) override {}
    void WriteKeptSceneStates() override {}
};

class FuzzProfileManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> NewProfile(int mode, std::u16string_view name, bool restore) override {
        return std::make_unique<FuzzProfile>(GetUserFolder(), mode, name, restore);
    }
};

// A folder of its own under the temporary folder, removed when the process ends.
inline const std::filesystem::path& FuzzFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(FuzzFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline std::u16string FuzzEnginePath(const std::filesystem::path& path) {
    return CorvaneEngine::FromNativePath(path.string());
}

inline void WriteFuzzFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}
