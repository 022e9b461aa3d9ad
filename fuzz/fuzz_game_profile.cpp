// Arbitrary bytes as a game profile file (".upf"), beside the folder a fresh profile saved:
// the load must end in a FileError or give a profile whose game block saves and loads back
// the same. With CORVANE_PROFILE_SEED_FOLDER set, the fresh profile's own file is written
// there first, as a seed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "fuzz/FuzzProfiles.h"
#include "game/shell/Profile.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::ProfileBase;

void WriteText(const fs::path& path, const std::string& text) {
    WriteFuzzFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The quest files both gameplays' hint systems read.
void WriteQuestFiles() {
    const fs::path folder = FuzzBase() / "data" / "hint_system";
    for (const char* part : {"se", "ce"}) {
        WriteText(folder / (std::string("quest_") + part + ".xml"),
                  "<quests final_quest=\"take_lamp\"><hall><take_lamp type=\"inventory_item\" "
                  "inventory_item=\"lamp\"/></hall></quests>");
        WriteText(folder / (std::string("navigation_") + part + ".xml"),
                  "<navigation start_location=\"hall\"><hall/></navigation>");
        WriteText(folder / (std::string("quest_specialty_") + part + ".xml"), "<quest_specialty active=\"0\"/>");
    }
    WriteText(FuzzBase() / "data" / "levels" / "cross_gameplay_vars.xml",
              "<cross_gameplay_vars><var name=\"_met_ferryman\"/></cross_gameplay_vars>");
}

// A fresh profile saved once; its folder is laid beside every input. Gives its base name.
std::string MakeTemplate() {
    WriteQuestFiles();
    const fs::path user = FuzzBase() / "template";
    std::string baseName;
    {
        TheGame::Profile profile(FuzzEnginePath(user), ProfileBase::kCreateNew, u"Fuzz", false);
        profile.Reset(true);
        profile.Save();
        const std::u16string fileName = profile.GetFileName();
        baseName = std::string(fileName.begin(), fileName.end() - 4);
    }
    if (const char* seeds = std::getenv("CORVANE_PROFILE_SEED_FOLDER")) {
        fs::copy_file(user / "profiles" / (baseName + ".upf"), fs::path(seeds) / "fresh.upf",
                      fs::copy_options::overwrite_existing);
    }
    return baseName;
}

std::string GameBlock(const TheGame::Profile& profile, const fs::path& path) {
    {
        CorvaneEngine::FileBinary file(FuzzEnginePath(path), true, 0);
        profile.WriteGameBlock(file);
        file.Flush();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string baseName = MakeTemplate();
    const fs::path user = FuzzBase() / "user";
    fs::remove_all(user);
    fs::create_directories(user / "profiles");
    fs::copy(FuzzBase() / "template" / "profiles" / baseName, user / "profiles" / baseName,
             fs::copy_options::recursive);
    WriteFuzzFile(user / "profiles" / (baseName + ".upf"), data, size);
    const std::u16string fileName = CorvaneEngine::ToWideString(baseName + ".upf");
    TheGame::Profile profile(FuzzEnginePath(user), ProfileBase::kOpenExisting, fileName, false);
    profile.Reset(false);
    try {
        profile.Load();
    } catch (const CorvaneEngine::FileError&) {
        return 0;
    }
    if (!profile.Save()) std::abort();
    TheGame::Profile again(FuzzEnginePath(user), ProfileBase::kOpenExisting, fileName, false);
    again.Reset(false);
    again.Load();
    if (GameBlock(profile, FuzzBase() / "first.bin") != GameBlock(again, FuzzBase() / "second.bin")) std::abort();
    return 0;
}
