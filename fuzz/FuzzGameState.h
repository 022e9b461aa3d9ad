#pragma once

// Shared body of the game-state side-file fuzz targets: a private install folder with the
// quest files of the main game, and a main-game record whose folder lies in a profile
// folder below it ("user\profiles\fuzz\se").
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/NativePath.h"
#include "fuzz/FuzzFile.h"
#include "quest/saves/ProfileGameState.h"

class FuzzGameState {
public:
    FuzzGameState() {
        const std::filesystem::path hints = std::filesystem::path(folder_.Native()) / "data" / "hint_system";
        std::filesystem::create_directories(hints);
        WriteText(
            hints / "quest_se.xml",
            R"(<q final_quest="b"><hall><a type="click" click_layer="x"/><b type="dialog" dialog="d"/></hall></q>)");
        WriteText(hints / "quest_specialty_se.xml", R"(<s active="0"/>)");
        WriteText(hints / "navigation_se.xml", R"(<navigation start_location="hall"><hall/></navigation>)");
        std::filesystem::create_directories(SideFolder());
        state_ =
            std::make_unique<Ostrel::ProfileGameState>(u"se", CorvaneEngine::FromNativePath(ProfileFolder().string()));
        state_->Init();
    }

    Ostrel::ProfileGameState& State() { return *state_; }

    // Writes the bytes as a side file of the record's folder.
    void WriteSideFile(const std::string& name, const uint8_t* data, size_t size) const {
        std::ofstream out(SideFolder() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    std::filesystem::path ProfileFolder() const {
        return std::filesystem::path(folder_.Native()) / "user" / "profiles" / "fuzz";
    }
    std::filesystem::path SideFolder() const { return ProfileFolder() / "se"; }
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    FuzzFolder folder_;
    std::unique_ptr<Ostrel::ProfileGameState> state_;
};
