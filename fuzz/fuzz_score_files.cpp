// Arbitrary bytes as the two score files: up to the first zero byte the score table
// ("data\score_system\score.xml"), after it the settings ("score_settings.xml"; without a
// zero byte a fixed valid one). Loading gives a score manager or ends in the fatal error of
// broken data; every item is then looked up and redefined.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FatalError.h"
#include "fuzz/FuzzFile.h"
#include "game/play/hud/ScoreManager.h"

namespace {

constexpr std::string_view kSettings = R"(<settings><popup_displacement value="0 -30"/></settings>)";

void Write(const FuzzFolder& folder, const std::string& name, std::string_view bytes) {
    folder.Write("data/score_system/" + name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Use(TheGame::ScoreManager& scores) {
    const auto items = scores.GetItems();
    for (const auto& [name, item] : items) {
        scores.DefineItem(name, "7", item.isPlate ? "item" : "plate", "icon", "0");
        if (scores.GetItem(name).points != 7 || scores.GetItem(name).addScore) std::abort();
    }
    scores.DefineItem("fuzz_new", "", "", "", "");
    if (!scores.GetItem("fuzz_new").isPlate) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    static const bool made = std::filesystem::create_directories(folder.Native() + "/data/score_system");
    (void)made;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    Write(folder, "score.xml", input.substr(0, split));
    Write(folder, "score_settings.xml", split == std::string_view::npos ? kSettings : input.substr(split + 1));
    try {
        TheGame::ScoreManager scores;
        Use(scores);
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
