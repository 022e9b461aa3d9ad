#pragma once

// Profiles of the quest library in tests: the quest files both gameplays need, bytes of
// the save files spelled out field by field, and the log's error lines.
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/core/MessageManager.h"
#include "platform/system/Utf8.h"
#include "tests/scene/SceneTestBytes.h"

namespace ProfileTest {

using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::ShortText;

// Two quests in one scene, "a" (a click) and "b" (a dialog, the final quest).
constexpr const char* kQuests =
    R"(<q final_quest="b"><hall><a type="click" click_layer="x"/><b type="dialog" dialog="d"/></hall></q>)";

// The quest, specialty and navigation files of both gameplays under `install`.
inline void WriteQuestFiles(const std::filesystem::path& install) {
    const std::filesystem::path folder = install / "data" / "hint_system";
    for (const std::string part : {"se", "ce"}) {
        Authoring::WriteFile(folder / ("quest_" + part + ".xml"), kQuests);
        Authoring::WriteFile(folder / ("quest_specialty_" + part + ".xml"), "<s active=\"0\"/>");
        Authoring::WriteFile(folder / ("navigation_" + part + ".xml"),
                             "<navigation start_location=\"hall\"><hall/></navigation>");
    }
}

// A u32 count and the short strings.
inline std::string StringList(const std::vector<std::string>& list) {
    std::string bytes = LeU32(static_cast<uint32_t>(list.size()));
    for (const std::string& text : list) bytes += ShortText(text);
    return bytes;
}

inline std::string Byte(uint8_t value) { return std::string(1, static_cast<char>(value)); }

// The error lines of the log, in UTF-8 and without their frame, and an empty log afterwards.
inline std::vector<std::string> TakeErrors() {
    std::vector<std::string> errors;
    auto* log = CorvaneEngine::MessageManager::Instance();
    for (const auto& message : log->GetMessages()) {
        if (message.kind != CorvaneEngine::MessageManager::kError) continue;
        std::string text = Platform::ToUtf8(message.text);
        if (text.starts_with("\n")) text.erase(0, 1);
        if (text.ends_with("!")) text.pop_back();
        errors.push_back(text);
    }
    log->ClearMessageList();
    return errors;
}

inline bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace ProfileTest
