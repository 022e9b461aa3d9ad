// The hidden-object lists of the sample's moor gate, read from the sample's sources (the
// build copies them unchanged) with its text database.
#include <memory>
#include <string>
#include <vector>

#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "quest/QuestDataFile.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/GUITextTool.h"

namespace {

using Strings = std::vector<std::string>;

// Uses the base fixture for the log and the temporary folder, but reads its data from the sample's
// source tree.
class SampleItemGroupsTest : public QuestTest::QuestFixture {
protected:
    static constexpr const char* kFolder = "data\\scenes\\moor_gate\\";

    SampleItemGroupsTest() {
        // Replaces the file manager the base constructor made, so that engine paths such as
        // kFolder lead into the sample. The user folder stays in the temporary directory, which
        // keeps the source tree out of it. The text tool is created after this, with the new
        // manager in place.
        CorvaneEngine::FileManager::Instance(new CorvaneEngine::FileManager(
            Engine(std::filesystem::path(CORVANE_SOURCE_DIR) / "sample"), Engine(dir_.Path() / "user"), false));
        texts_ = std::make_unique<GUITools::GUITextTool>();
        // Drops whatever the setup logged, so a test that expects an empty log sees only its own
        // messages.
        TakeLog();
    }

    // The item files the place's item-groups file names, in list order.
    static Strings ItemFiles() {
        Strings files;
        const std::unique_ptr<Ostrel::QuestElement> root =
            Ostrel::ParseQuestDataFile(std::string(kFolder) + "item_groups.xml");
        Ostrel::ForEachElement(*root, [&](Ostrel::QuestElement& list) {
            // The file names are relative to the place's folder, so kFolder goes in front.
            // Elements without the attribute are skipped.
            if (const char* file = list.GetAttribute("items_file")) files.push_back(std::string(kFolder) + file);
        });
        return files;
    }

    // The group managers get a plain pointer to it, so it must live longer than they do.
    std::unique_ptr<GUITools::GUITextTool> texts_;
};

TEST_F(SampleItemGroupsTest, BothListsHaveAGroupPerItemWithItsTitle) {
    const Strings files = ItemFiles();
    // This has to stop the test on failure, because the loop below uses the file index for the two
    // expected tables as well.
    ASSERT_EQ(files, (Strings{std::string(kFolder) + "items.xml", std::string(kFolder) + "items_cards.xml"}));
    const std::vector<Strings> groups = {{"lantern", "quill", "bell", "horseshoe"}, {"key", "compass", "ribbon"}};
    const std::vector<std::vector<std::u16string>> titles = {{u"Lantern", u"Quill", u"Bell", u"Horseshoe"},
                                                             {u"Key", u"Compass", u"Ribbon"}};
    for (size_t list = 0; list < files.size(); ++list) {
        SCOPED_TRACE(files[list]);
        Ostrel::GroupManager manager(files[list], texts_.get(), "moor_gate");
        EXPECT_EQ(manager.GetListMode(), Ostrel::GroupManager::kPlainList);
        ASSERT_EQ(manager.GetGroups().size(), groups[list].size());
        for (size_t i = 0; i < groups[list].size(); ++i) {
            Ostrel::Group& group = *manager.GetGroups()[i];
            EXPECT_EQ(group.GetName(), groups[list][i]);
            // Each group holds exactly one item, which carries the group's own name. The title is
            // separate: "lantern" is shown as "Lantern".
            ASSERT_EQ(group.GetItems().size(), 1u);
            EXPECT_EQ(group.GetItems()[0]->GetName(), groups[list][i]);
            EXPECT_EQ(group.GetTitleText(), titles[list][i]);
        }
    }
    // Both lists must load without a single message, so a problem that is only logged fails the
    // test too.
    EXPECT_EQ(TakeLog(), Strings{});
}

TEST_F(SampleItemGroupsTest, TheFirstListsItemsAreLayersOfTheScene) {
    const std::unique_ptr<Ostrel::QuestElement> scene =
        Ostrel::ParseQuestDataFile(std::string(kFolder) + "moor_gate.xml");
    Ostrel::QuestElement* layers = scene->FindChild("layers");
    ASSERT_NE(layers, nullptr);
    // Only items.xml is checked against the scene; items_cards.xml is left out.
    const Ostrel::GroupManager manager(ItemFiles().front(), texts_.get(), "moor_gate");
    for (const Ostrel::Group* group : manager.GetGroups()) {
        const Ostrel::Item& item = *group->GetItems().front();
        // The full name equals the plain name only for a layer directly under "layers", which is
        // why the single FindChild below is enough to find it.
        EXPECT_EQ(item.GetLayerFullName(), item.GetName());
        Ostrel::QuestElement* layer = layers->FindChild(item.GetName());
        ASSERT_NE(layer, nullptr) << item.GetName();
        // The hint points inside the layer.
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        layer->ReadPointAttribute("position", x, y);
        layer->ReadPointAttribute("size", width, height);
        // The position is taken as the corner with the lowest coordinates and the size is added to
        // it. The comparisons are strict, so a hint on the edge fails, and so does any hint for a
        // layer of zero size.
        EXPECT_GT(item.GetHintX(), x) << item.GetName();
        EXPECT_LT(item.GetHintX(), x + width) << item.GetName();
        EXPECT_GT(item.GetHintY(), y) << item.GetName();
        EXPECT_LT(item.GetHintY(), y + height) << item.GetName();
    }
}

}  // namespace
