// Hidden-object lists read from item files written by the tests: titles, list modes, the
// file's attributes, lookups, promotion and the saved order.
#include "quest/GroupManager.h"

#include <memory>
#include <string>
#include <vector>

#include "quest/Group.h"
#include "quest/Item.h"
#include "quest/saves/ProfileScene.h"
#include "tests/quest/QuestTestSupport.h"
#include "tools/GUITextTool.h"

namespace {

using Ostrel::GroupManager;
using Strings = std::vector<std::string>;

// Names the file that Load writes as data/scenes/gate/items.xml, here with backslashes.
constexpr const char* kItemPath = "data\\scenes\\gate\\items.xml";

class GroupManagerTest : public QuestTest::QuestFixture {
protected:
    // Gives each test a text tool from the start, so Load has one to pass on even when a test does
    // not care about titles.
    GroupManagerTest() { UseTexts(""); }

    // The text database: `groups` is the XML below "gameplay/ho_items/gate".
    void UseTexts(const std::string& groups) {
        dir_.Write("data/texts/texts.xml",
                   "<texts language=\"C\"><input_letters letters=\"a\"/><gameplay><ho_items><gate>" + groups +
                       "</gate></ho_items></gameplay></texts>");
        // A new tool is built after each write so that it reads the new texts. This frees the old
        // tool, so a manager loaded with that one must not be asked for titles any more.
        texts_ = std::make_unique<GUITools::GUITextTool>();
        TakeLog();
    }

    // Overwrites the item file and reads it into a new manager. The manager gets a bare pointer to
    // the current text tool, so a test that needs certain texts calls UseTexts first.
    std::unique_ptr<GroupManager> Load(const std::string& rootAttributes, const std::string& children) {
        dir_.Write("data/scenes/gate/items.xml", "<items " + rootAttributes + ">" + children + "</items>");
        return std::make_unique<GroupManager>(kItemPath, texts_.get(), "gate");
    }

    static Strings Order(const GroupManager& manager) {
        Strings names;
        for (const Ostrel::Group* group : manager.GetGroups()) names.push_back(group->GetName());
        return names;
    }

    // One item element per name, each in a group of its own name.
    static std::string OwnGroups(const Strings& names) {
        std::string xml;
        for (const std::string& name : names) xml += "<" + name + " group=\"" + name + "\"/>";
        return xml;
    }

    // A scene record whose first record holds these group names and found items.
    static Ostrel::ProfileScene Saved(const Strings& groups, const Strings& foundItems) {
        Ostrel::ProfileScene scene("gate");
        scene.GetRecord(0).groups = groups;
        for (const std::string& item : foundItems) scene.GetRecord(0).items.push_back({item, true});
        return scene;
    }

    // A record's items as "name flag".
    static Strings Flags(const Ostrel::ProfileScene::Record& record) {
        // A found cup becomes "cup 1" and one still missing "cup 0", so names, flags and order are
        // compared in one go.
        Strings flags;
        for (const auto& item : record.items) flags.push_back(item.name + (item.found ? " 1" : " 0"));
        return flags;
    }

    // Owned by the fixture, so it outlives the managers that the tests hold as locals.
    std::unique_ptr<GUITools::GUITextTool> texts_;
};

TEST_F(GroupManagerTest, TitleComesFromTheCountKeyOrFromTheSingleKeyWithTheCount) {
    const std::string three = R"(<cup_a group="cups"/><cup_b group="cups"/><cup_c group="cups"/>)";
    const std::string one = R"(<bell group="bell"/>)";
    // texts is the XML for the titles and items the item file's content. found says how many
    // items, from the first on, are marked before the title is compared.
    struct Case {
        const char* texts;
        std::string items;
        int found;
        std::u16string title;
    };
    // With one of three cups found, two remain: the key _2 gives the title if it exists, otherwise
    // _1 with "x2". With none left, _0 is used if it exists, otherwise the title goes back to the
    // full count, "Cup x3". A group of one item shows no number.
    const Case cases[] = {
        {"<cups><_1>Cup</_1></cups>", three, 0, u"Cup x3"},
        {"<cups><_1>Cup</_1></cups>", three, 1, u"Cup x2"},
        {"<cups><_1>Cup</_1></cups>", three, 3, u"Cup x3"},
        {"<cups><_1>Cup</_1><_2>Two cups</_2><_0>No cups</_0></cups>", three, 1, u"Two cups"},
        {"<cups><_1>Cup</_1><_2>Two cups</_2><_0>No cups</_0></cups>", three, 3, u"No cups"},
        {"<bell><_1>Bell</_1><_0>Bell found</_0></bell>", one, 0, u"Bell"},
        {"<bell><_1>Bell</_1><_0>Bell found</_0></bell>", one, 1, u"Bell found"},
        {"<bell><_1>Bell</_1></bell>", one, 1, u"Bell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texts) + " with " + std::to_string(c.found) + " found");
        UseTexts(c.texts);
        const std::unique_ptr<GroupManager> manager = Load("", c.items);
        Ostrel::Group& group = *manager->GetGroups().front();
        // Asks for the title before anything is found, so a title kept from this call and not
        // renewed by SetFound would fail below.
        group.GetTitleText();
        for (int i = 0; i < c.found; ++i) group.GetItems()[i]->SetFound(true);
        EXPECT_EQ(group.GetTitleText(), c.title);
        EXPECT_EQ(group.GetRemainingCount(), static_cast<int32_t>(group.GetItems().size()) - c.found);
        // Falling back from a missing count key is normal and leaves no line in the log.
        EXPECT_TRUE(TakeLog().empty());
    }
}

TEST_F(GroupManagerTest, ListModeFollowsTheLastModeSetAndSingleWithSilhouetteIsFatal) {
    struct Case {
        const char* attributes;
        GroupManager::ListMode mode;
        bool fatal;
    };
    // A value of 2 switches a mode on and 0 leaves it off. Interactive wins over either of the
    // other modes although it is written first, but it does not rescue a file that has both single
    // group and silhouette. The mode in the fatal rows is not compared.
    const Case cases[] = {
        {"", GroupManager::kPlainList, false},
        {R"(single_group_mode="1")", GroupManager::kSingleGroup, false},
        {R"(silhouette_mode="2" single_group_mode="0")", GroupManager::kSilhouette, false},
        {R"(interactive_mode="1" single_group_mode="1")", GroupManager::kInteractive, false},
        {R"(interactive_mode="1" silhouette_mode="1")", GroupManager::kInteractive, false},
        {R"(single_group_mode="1" silhouette_mode="1")", GroupManager::kPlainList, true},
        {R"(single_group_mode="1" silhouette_mode="1" interactive_mode="1")", GroupManager::kPlainList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        std::unique_ptr<GroupManager> manager;
        // After a fatal error the assignment has not happened and manager is still null, so the
        // assertion below can print the error's text as the reason.
        const std::string fatal = FatalText([&] { manager = Load(c.attributes, OwnGroups({"bell"})); });
        if (c.fatal) {
            EXPECT_EQ(fatal, std::string("Both single_group_mode && silhouette_mode enabled in file:") + kItemPath);
        } else {
            ASSERT_NE(manager, nullptr) << fatal;
            EXPECT_EQ(manager->GetListMode(), c.mode);
        }
    }
}

TEST_F(GroupManagerTest, BrokenItemFilesAreFatalAndAnEmptyPathGivesAnEmptyList) {
    // One item without a group is enough to refuse the whole file, even though the bell before it
    // is complete.
    EXPECT_EQ(FatalText([&] { Load("", R"(<bell group="bell"/><quill layer_full_name="quill"/>)"); }),
              std::string("Group attribute not found in ") + kItemPath + " file!");
    // Ends in the middle of an attribute, so it is not well-formed XML. Only the file's name is
    // looked for, as the rest of the message depends on the parser.
    dir_.Write("data/scenes/gate/items.xml", "<items><bell group=");
    EXPECT_NE(FatalText([&] { GroupManager(kItemPath, texts_.get(), "gate"); }).find("items.xml"), std::string::npos);
    // FatalText gives this text when nothing fatal happened, so any other answer means that the
    // missing file was refused.
    EXPECT_NE(FatalText([&] { GroupManager("data\\scenes\\gate\\none.xml", texts_.get(), "gate"); }),
              "<no fatal error>");

    // The broken items.xml from above is still in place, so this also shows that an empty path
    // does not fall back to it.
    const GroupManager empty("", texts_.get(), "gate");
    EXPECT_TRUE(empty.GetGroups().empty());
    EXPECT_EQ(empty.GetListMode(), GroupManager::kPlainList);
    EXPECT_EQ(empty.GetFirstUnfinishedGroup(), nullptr);
}

TEST_F(GroupManagerTest, ItemAndGroupAttributesAreReadAndTheLastGroupValueWins) {
    // The file mixes separators on purpose: colours come with commas, semicolons or spaces. It
    // also names cup_a twice and lists one layer under two items, to show what is merged and what
    // is kept.
    const std::unique_ptr<GroupManager> manager =
        Load(R"(default_color="0.5, 0.75" wait_for_finish_mode="1")",
             R"(<cup_a group="cups" layer_full_name="table/cup_a" hint_position="12 -4.5" silhouette_name="cup_shape"
                  group_font="old" color="1 1 1 1" list_id="3">
             <block door="x" layer="door"/><block layer="box"/>
           </cup_a>
           <cup_b group="cups" color="0.1;0.2" silhouette_shader="outline" revert_color_condition="_lit">
             <block layer="door"/><note text="no layer here"/>
           </cup_b>
           <cup_a group="cups" list_id="7"/>
           <bell group="bell"/>
           <block_keys><k1 layer_full_name="table/cup_a" sound="tick"/><k2 sound="lost"/></block_keys>)");
    // The attribute gives two numbers only. They fill red and green, and blue and alpha become 0.
    const CorvaneEngine::Color defaultColor = manager->GetDefaultColor();
    EXPECT_EQ((std::vector<float>{defaultColor.r, defaultColor.g, defaultColor.b, defaultColor.a}),
              (std::vector<float>{0.5f, 0.75f, 0.0f, 0.0f}));
    EXPECT_TRUE(manager->IsWaitForFinish());
    // Groups stand in the order in which their names first appear. The block_keys element is no
    // item and makes no group.
    ASSERT_EQ(Order(*manager), (Strings{"cups", "bell"}));

    const Ostrel::Group& cups = *manager->GetGroups()[0];
    // The second cup_a adds no item to the group, although its list_id still counts.
    ASSERT_EQ(cups.GetItems().size(), 2u);
    const Ostrel::Item& cupA = *cups.GetItems()[0];
    EXPECT_EQ(cupA.GetName(), "cup_a");
    EXPECT_EQ(cupA.GetLayerFullName(), "table/cup_a");
    EXPECT_EQ(cupA.GetSilhouetteName(), "cup_shape");
    EXPECT_EQ(cupA.GetHintX(), 12.0f);
    EXPECT_EQ(cupA.GetHintY(), -4.5f);
    EXPECT_FALSE(cupA.IsFound());
    // Group values are gathered from all the group's elements. Only the first gives a font, and
    // the later ones do not clear it.
    EXPECT_EQ(cups.GetGroupFont(), "old");
    // cup_b's two numbers replace the four ones of cup_a as a whole: blue and alpha are 0 and not
    // left at 1.
    EXPECT_EQ((std::vector<float>{cups.GetColor().r, cups.GetColor().g, cups.GetColor().b, cups.GetColor().a}),
              (std::vector<float>{0.1f, 0.2f, 0.0f, 0.0f}));
    // The group also carries the file's default colour, apart from its own.
    EXPECT_EQ(cups.GetDefaultColor().g, 0.75f);
    EXPECT_EQ(cups.GetSilhouetteMaterial(), "outline");
    EXPECT_EQ(cups.GetRevertColorCondition(), "_lit");
    // The list id was 3 at the first cup_a and 7 at the second, and the later one stays.
    EXPECT_EQ(cups.GetListId(), 7u);
    // The layers of both cups are joined in file order. The door is listed by each of them and is
    // kept twice.
    EXPECT_EQ(cups.GetBlockedLayers(), (Strings{"door", "box", "door"}));

    const Ostrel::Group& bell = *manager->GetGroups()[1];
    // The bell sets neither colour nor list id, so these are the values of a group without them:
    // red at -1 and id 0.
    EXPECT_EQ(bell.GetColor().r, -1.0f);
    EXPECT_EQ(bell.GetListId(), 0u);

    // Keys are found by the layer they belong to, and k2 names none, so only k1 is in the map.
    ASSERT_EQ(manager->GetKeyMap().size(), 1u);
    EXPECT_EQ(manager->GetKeyMap().at("table/cup_a")->GetName(), "k1");

    // The child without "layer" and the key without "layer_full_name" are skipped, each with a warning.
    const Strings log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("'cup_b'"), std::string::npos);
    EXPECT_NE(log[0].find("'note'"), std::string::npos);
    EXPECT_NE(log[1].find("'k2'"), std::string::npos);
}

TEST_F(GroupManagerTest, AnItemInTwoGroupsIsAnsweredByTheEarlierGroupInListOrder) {
    // The coin is listed in both groups, which gives two separate items of one name.
    const std::unique_ptr<GroupManager> manager =
        Load("", R"(<coin group="purse"/><ring group="box"/><coin group="box"/><pin group="box"/>)");
    Ostrel::Group& purse = *manager->GetGroups()[0];
    Ostrel::Group& box = *manager->GetGroups()[1];
    EXPECT_EQ(manager->FindGroupOfItem("coin"), &purse);
    EXPECT_EQ(manager->FindItem("coin"), purse.GetItems()[0].get());
    EXPECT_EQ(manager->FindGroupOfItem("pin"), &box);
    EXPECT_EQ(manager->FindItem("nothing"), nullptr);
    EXPECT_EQ(manager->FindGroupOfItem("nothing"), nullptr);

    manager->PromoteGroup("box");  // fewer than eleven groups: nothing moves
    EXPECT_EQ(Order(*manager), (Strings{"purse", "box"}));
    // The saved order puts the box first, and the search for the coin follows the new order at
    // once.
    manager->RestoreState(Saved({"box", "purse"}, {}), 0);
    EXPECT_EQ(manager->FindGroupOfItem("coin"), &box);

    // One coin in the purse and three items in the box make four: the coin counts once for each
    // group.
    EXPECT_EQ(manager->GetRemainingItemCount(), 4);
    EXPECT_EQ(manager->GetUnfinishedGroupCount(), 2);
    // This marks the box's coin only. The coin in the purse is another object and stays to be
    // found, which leaves one item and one group.
    for (const auto& item : box.GetItems()) item->SetFound(true);
    EXPECT_EQ(manager->GetRemainingItemCount(), 1);
    EXPECT_EQ(manager->GetUnfinishedGroupCount(), 1);
    EXPECT_EQ(manager->GetFirstUnfinishedGroup(), &purse);
}

TEST_F(GroupManagerTest, PromotionSwapsTheNamedGroupWithTheEleventh) {
    Strings names;
    // From a to l there are twelve groups: g_k is the eleventh, at index 10, and g_l after it must
    // keep its place.
    for (char c = 'a'; c <= 'l'; ++c) names.push_back(std::string("g_") + c);
    const std::unique_ptr<GroupManager> manager = Load("", OwnGroups(names));
    manager->PromoteGroup("g_c");
    Strings expected = names;
    // g_c at index 2 and g_k at index 10 change places, and the groups between them do not shift.
    std::swap(expected[2], expected[10]);
    EXPECT_EQ(Order(*manager), expected);
    // A name that no group has is ignored without an error.
    manager->PromoteGroup("no_such_group");
    EXPECT_EQ(Order(*manager), expected);
}

TEST_F(GroupManagerTest, TheSavedOrderAndFoundFlagsComeBackAndUnknownEntriesAreSkipped) {
    // The cup belongs to the quill's group, so that group has one found and one missing item later
    // on.
    const std::string file = OwnGroups({"bell", "quill", "lantern"}) + R"(<cup group="quill"/>)";
    const std::unique_ptr<GroupManager> saved = Load("", file);
    // With three groups there is no eleventh place, so this moves nothing, and the order saved
    // below comes from RestoreState alone.
    saved->PromoteGroup("lantern");
    Ostrel::ProfileScene scene = Saved({"lantern", "bell", "quill"}, {});
    // Record 0 holds names of groups but no items, so only the order changes and no item becomes
    // found.
    saved->RestoreState(scene, 0);
    saved->FindItem("cup")->SetFound(true);
    // Saving under index 1 adds a second record and leaves record 0 as it was.
    saved->SaveState(scene, 1);
    ASSERT_EQ(scene.GetRecordList().size(), 2u);
    EXPECT_EQ(scene.GetRecord(0).groups, (Strings{"lantern", "bell", "quill"}));
    EXPECT_EQ(scene.GetRecord(1).groups, (Strings{"lantern", "bell", "quill"}));
    // Items are saved group by group in the current list order, so the cup follows the quill
    // although the file has the lantern between them.
    EXPECT_EQ(Flags(scene.GetRecord(1)), (Strings{"lantern 0", "bell 0", "quill 0", "cup 1"}));

    // A fresh list of the same file takes the saved order before any title is built; names
    // past the last group's position and names of no group or item change nothing, and a
    // record the scene does not have restores nothing.
    const std::unique_ptr<GroupManager> restored = Load("", file);
    restored->RestoreState(scene, 5);
    EXPECT_EQ(Order(*restored), (Strings{"bell", "quill", "lantern"}));
    scene.GetRecord(1).groups.push_back("bell");
    // The record now has five names for three places: lantern, bell, quill, then bell again and a
    // name of no group.
    scene.GetRecord(1).groups.push_back("extra");
    scene.GetRecord(1).items.push_back({"gone", true});
    restored->RestoreState(scene, 1);
    EXPECT_EQ(Order(*restored), (Strings{"lantern", "bell", "quill"}));
    // Flags go to the items by name: the cup is found while the quill, in the same group, is not.
    EXPECT_TRUE(restored->FindItem("cup")->IsFound());
    EXPECT_FALSE(restored->FindItem("quill")->IsFound());
    // The lantern comes first in the restored order and is not found yet, so the search for an
    // unfinished group stops there.
    EXPECT_EQ(restored->GetFirstUnfinishedGroup()->GetName(), "lantern");
}

}  // namespace
