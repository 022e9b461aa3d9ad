// The sample's hidden-object hints and glints, loaded over the built data by the managers
// the game logic makes: every listed object of the moor gate is hinted at until collected,
// and the ferry house's chest sparkles with the glint material until it is opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "platform/system/Utf8.h"
#include "quest/LocationInfo.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/SubscreenInfo.h"
#include "quest/hints/Glint.h"
#include "quest/hints/GlintManager.h"
#include "quest/hints/HiddenObjectsHintManager.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneEventManager.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace {

namespace fs = std::filesystem;

// Both tests run on a fixture that copies the built data folders into its own world's install
// folder and reads the level list from there. LoadPlace finds one place in that list, fills the
// shared location record and resource registry, and creates the place's scenes in one group. The
// hint or glint manager is then built over that state, so LoadPlace has to come first. From there
// the tests drive the managers by setting collection variables or stepping frames, and read back
// which hint is offered or whether a glint is visible.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

class SampleHintsGlintsTest : public ::testing::Test {
protected:
    SampleHintsGlintsTest() {
        for (const char* folder : {"scenes", "levels", "hint_system", "ingame_ui", "inventory"}) {
            // The target folder and its missing parents have to exist before the copy, which
            // creates only the last folder of a path itself.
            fs::create_directories(world_.Install() / "data" / folder);
            fs::copy(kInstall / "data" / folder, world_.Install() / "data" / folder, fs::copy_options::recursive);
        }
        levels_ = GameTools::XMLParser().ParseFile("data\\levels\\levels.xml");
        resources_.LoadFromFile("data\\ingame_ui\\resources.xml", true);
        // Messages logged while the shared lists load are dropped here, so the later checks count
        // only what comes after the setup.
        CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    }

    // The place's location record, its resource lists and its scenes (main scene and
    // subscreens) in the group.
    const Ostrel::LocationInfo& LoadPlace(const std::string& name) {
        // Places sit two levels down, under their level. The first one whose "place" attribute
        // equals the name wins, and a node without that attribute is skipped before its null
        // pointer could reach the string comparison.
        for (size_t l = 0; l < levels_->GetChildCount(); ++l) {
            GameTools::XMLNode<char>& level = *levels_->GetChild(l);
            for (size_t p = 0; p < level.GetChildCount(); ++p) {
                GameTools::XMLNode<char>& place = *level.GetChild(p);
                const char* placeName = place.GetAttribute("place");
                if (placeName == nullptr || name != placeName) continue;
                // Points into the tree that levels_ owns, so it is valid only while levels_ keeps
                // that tree.
                entry_ = &place;
                location_.Load(place);
                // The creator holds a pointer to resources_, so the place's own lists go in before
                // its scenes are created.
                if (GameTools::XMLNode<char>* lists = place.FindChild("resources")) {
                    for (size_t r = 0; r < lists->GetChildCount(); ++r) {
                        if (const char* list = lists->GetChild(r)->GetAttribute("file_name"))
                            resources_.LoadFromFile(list, true);
                    }
                }
                AddScene(location_.GetPlaceName(), location_.GetSceneFile());
                for (const auto& subscreen : location_.GetSubscreens())
                    AddScene(subscreen->GetName(), subscreen->GetSceneFile());
                return location_;
            }
        }
        // An unknown name ends the test with an exception, so no manager is built on an empty
        // location or a null entry_.
        throw std::runtime_error("no place " + name);
    }
    void AddScene(const std::string& name, const std::string& file) {
        group_.CreatePlayer(name, file, world_.GUI().GetMiddleLayerWindow(), nullptr);
    }

    static void ExpectNoErrors() {
        // Kinds below kError pass. The check is non-fatal, so one call reports every offending
        // message.
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
    }

    // Members are destroyed in reverse order: the group goes before the creator and events it
    // points to, those before the variables and resources, and the world last. Keep this order
    // when adding members.
    SceneTest::SceneWorld world_;
    GameTools::DataKeeper resources_;
    std::unique_ptr<GameTools::XMLNode<char>> levels_;
    GameTools::XMLNode<char>* entry_ = nullptr;
    Ostrel::LocationInfo location_;
    SceneTools::SceneVariableManager variables_;
    SceneTools::ScenePlayerCreatorBase creator_{&resources_, nullptr, nullptr, &variables_};
    SceneTools::SceneEventManager events_;
    SceneTools::ScenePlayersGroup group_{&creator_, &events_};
};

TEST_F(SampleHintsGlintsTest, TheMoorGatesObjectsAreHintedAtUntilCollected) {
    // LoadPlace runs while the arguments are evaluated, so the group already holds the scenes when
    // the constructor starts.
    Ostrel::HiddenObjectsHintManager hints(&variables_, group_, LoadPlace("moor_gate"));
    const Ostrel::HiddenObjectsHintManager::Hints& moorGate = *hints.GetHintsByScene().at("moor_gate");
    ASSERT_FALSE(moorGate.empty());
    // Each object is marked where it lies; the key, won at the card table, by the table.
    const std::map<std::string, std::string> markedLayer = {{"lantern", "lantern"},
                                                            {"quill", "quill"},
                                                            {"bell", "bell"},
                                                            {"horseshoe", "horseshoe"},
                                                            {"key", "card_table"}};
    // A condition reads like _collected-moor_gate-lantern='', true while that variable is empty.
    // Cutting the 21 characters of the prefix and the 3 of the suffix from its 31 leaves the 7 of
    // "lantern".
    const std::string prefix = "_collected-moor_gate-", suffix = "=''";
    std::vector<std::string> items;
    for (const auto& hint : moorGate) {
        ASSERT_EQ(hint.marks.size(), 1u);
        ASSERT_TRUE(hint.condition.starts_with(prefix) && hint.condition.ends_with(suffix)) << hint.condition;
        const std::string item =
            hint.condition.substr(prefix.size(), hint.condition.size() - prefix.size() - suffix.size());
        // Checked before the lookup below, so an unexpected item is reported by name instead of
        // ending in an exception from at().
        ASSERT_EQ(markedLayer.count(item), 1u) << item;
        EXPECT_EQ(hint.marks.front().name, markedLayer.at(item));
        EXPECT_GT(hint.marks.front().radius, 10.0f) << item;
        items.push_back(item);
    }
    for (const std::string& item : items) {
        // A hint must still be offered before each object is collected. Setting the variable makes
        // that object's condition false, so after the last one no hint may remain.
        ASSERT_TRUE(hints.GetHint("moor_gate").has_value());
        variables_.SetVariable(prefix + item, "1");
    }
    EXPECT_EQ(hints.GetHint("moor_gate"), std::nullopt);
    ExpectNoErrors();
}

TEST_F(SampleHintsGlintsTest, TheFerryHouseChestSparklesUntilItIsOpened) {
    LoadPlace("ferry_house");
    for (const auto& player : group_.GetPlayers()) player->Start();
    Ostrel::HintSystem hintSystem({&variables_, "data\\hint_system\\navigation_se.xml",
                                   "data\\hint_system\\quest_se.xml", "data\\hint_system\\quest_specialty_se.xml"});
    // The manager reads the place's entry through entry_, which is null until LoadPlace has run.
    Ostrel::GlintManager glints(group_, hintSystem, resources_, Ostrel::GlintTiming{}, nullptr, *entry_);
    glints.SetGlintsAllowed(true);
    ASSERT_EQ(glints.GetGlints().size(), 1u);
    const Ostrel::Glint& chest = *glints.GetGlints().front();
    EXPECT_EQ(chest.GetName(), "chest_glint");
    // This compares pointers: the glint must refer to the main graph's own quest item, not to an
    // equal one.
    EXPECT_EQ(chest.GetQuests(),
              std::vector<Ostrel::QuestItem*>{hintSystem.GetMainQuestGraph().FindQuest("open_chest")});

    bool shown = false;
    // A sparkle need not be visible in every frame, so shown remembers whether any of the 41
    // frames had it visible.
    for (int frame = 0; frame < 41; ++frame) {
        world_.Frame(125, [&] {
            group_.Update();
            glints.Update();
            shown = shown || chest.IsVisible();
        });
        // The engine empties the log when a frame starts, so a single check after the loop would
        // miss errors from earlier frames.
        ExpectNoErrors();
    }
    EXPECT_TRUE(shown);
    // More than one frame means the glint's picture is animated, not still.
    EXPECT_GT(chest.GetSprite().GetFrameAnimation()->frameCount, 1u);
}

}  // namespace
