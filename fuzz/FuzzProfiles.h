#pragma once

// Shared parts of the profile and level fuzz targets: the process's install and per-user
// folders, and the smallest profile and profile list a game could derive.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/NativePath.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "fuzz/FuzzFile.h"

class FuzzProfile : public GameFramework::ProfileBase {
public:
    using ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void KeepSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*, std::u16string_view) override {}
    void WriteKeptSceneStates() override {}
};

class FuzzProfileManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> NewProfile(int mode, std::u16string_view name, bool restore) override {
        return std::make_unique<FuzzProfile>(GetUserFolder(), mode, name, restore);
    }
};

// The install folder of this process's runs; the per-user folder is its "user".
inline const FuzzFolder& ProfileFuzzFolder() {
    static const FuzzFolder folder;
    return folder;
}

inline std::filesystem::path FuzzBase() { return ProfileFuzzFolder().Native(); }

inline std::u16string FuzzEnginePath(const std::filesystem::path& path) {
    return CorvaneEngine::FromNativePath(path.string());
}

inline void WriteFuzzFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
