#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FatalError.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/Utf8.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintResult.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/TempDir.h"

namespace QuestTest {

inline std::string Utf8(std::u16string_view text) { return Platform::ToUtf8(text); }

// The hand-written gameplay of tests/quest/data.
inline std::string FixtureText(const std::string& name) {
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "quest" / "data" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The hint at a location once the listed quests of the main graph are done. The record
// held "old" texts and kind 0 before the search.
struct HintCase {
    std::vector<std::string> done;
    const char* location;
    const char* layers;
    int kind;
    const char* item;
};

inline void ExpectHint(Ostrel::HintSystem& hints, const HintCase& c) {
    SCOPED_TRACE(std::string(c.location) + " after " + std::to_string(c.done.size()) + " done");
    for (const std::string& name : c.done) hints.GetMainQuestGraph().FindQuest(name)->SetDone(true);
    Ostrel::HintResult hint{"old", 0, "old", "old", "old"};
    hints.GetHint(c.location, hint);
    EXPECT_EQ(hint.layers, c.layers);
    EXPECT_EQ(hint.kind, c.kind);
    EXPECT_EQ(hint.inventoryItem, c.item);
}

// An install folder with the files a test writes, a file manager over it and a log that
// keeps its messages in memory.
class QuestFixture : public ::testing::Test {
protected:
    static constexpr const char* kQuestPath = "data\\hint_system\\quest_se.xml";
    static constexpr const char* kSpecialtyPath = "data\\hint_system\\quest_specialty_se.xml";
    static constexpr const char* kNavigationPath = "data\\hint_system\\navigation_se.xml";

    QuestFixture() {
        CorvaneEngine::MessageManager::SetFatalErrorFolder(Engine(dir_.Path()));
        CorvaneEngine::MessageManager::Instance(
            new CorvaneEngine::MessageManager(u"Test", u"", false, false, Engine(dir_.Path())));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(Engine(dir_.Path()), Engine(dir_.Path() / "user"), false));
        TakeLog();
    }
    ~QuestFixture() override {
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }

    static std::u16string Engine(const std::filesystem::path& path) {
        return CorvaneEngine::FromNativePath(path.string());
    }

    // Writes a file under data\hint_system.
    void WriteData(const std::string& name, const std::string& text) { dir_.Write("data/hint_system/" + name, text); }
    void WriteFixture() {
        for (const char* name : {"quest_se.xml", "quest_specialty_se.xml", "navigation_se.xml"}) {
            WriteData(name, FixtureText(name));
        }
    }

    // The log's messages so far, in UTF-8, and an empty log afterwards.
    static std::vector<std::string> TakeLog() {
        std::vector<std::string> texts;
        auto* log = CorvaneEngine::MessageManager::Instance();
        for (const auto& message : log->GetMessages()) texts.push_back(Utf8(message.text));
        log->ClearMessageList();
        return texts;
    }

    // The message of the fatal error the action raises, or "<no fatal error>".
    static std::string FatalText(const std::function<void()>& action) {
        try {
            action();
        } catch (const CorvaneEngine::FatalError& error) {
            return Utf8(error.GetMessage());
        }
        return "<no fatal error>";
    }

    TestSupport::TempDir dir_;
    SceneTools::SceneVariableManager variables_;
};

}  // namespace QuestTest
