// Item descriptors read from inventory.xml elements: the defaults and values of every
// attribute, icons by collected count and by condition, drop zones with their use state and
// its saved form, the materials of pieces, and the broken elements that end the game.
#include "quest/inventory/InventoryItemInfo.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/quest/QuestTestSupport.h"
#include "tools/GUITextTool.h"
#include "tools/XMLParser.h"

namespace {

using Ostrel::InventoryItemInfo;

// The fixture owns the texts and the parsed tree, so both outlive the descriptors that the tests
// keep in local variables.
class InventoryItemInfoTest : public QuestTest::QuestFixture {
protected:
    InventoryItemInfoTest() {
        // The file is written before the text tool is constructed, which is why the tool is made
        // in the body and not in an initialiser. The coin sits under the path used for default
        // display names, and the other text is reachable only through an explicit attribute.
        dir_.Write("data/texts/texts.xml", R"(<texts language="C" hard_line_break="0">
            <gameplay><inventory_items><coin>Silver coin</coin></inventory_items></gameplay>
            <custom><name>Ferry token</name></custom></texts>)");
        texts_ = std::make_unique<GUITools::GUITextTool>();
    }

    // Each call replaces the tree of the call before. A test that reads two elements finishes with
    // the first descriptor before it reads the second.
    std::unique_ptr<InventoryItemInfo> Read(const std::string& xml) {
        root_ = GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"inventory.xml");
        return std::make_unique<InventoryItemInfo>(texts_.get(), *root_);
    }

    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<GameTools::XMLNode<char>> root_;
};

// The expected values are the defaults themselves, so a changed default has to be changed here
// too. The display name comes from the texts under the element's name, and the big material is the
// item's material with "_big" added.
TEST_F(InventoryItemInfoTest, AnElementWithOnlyItsMaterialTakesTheDefaultOfEveryOtherAttribute) {
    auto coin = Read(R"(<coin shader="inventory/items/coin"/>)");
    EXPECT_EQ(coin->GetName(), "coin");
    EXPECT_EQ(QuestTest::Utf8(coin->GetDisplayName()), "Silver coin");
    EXPECT_EQ(coin->GetPartCount(), 1u);
    EXPECT_EQ(coin->GetMaterial(), "inventory/items/coin");
    EXPECT_EQ(coin->GetBigMaterial(), "inventory/items/coin_big");
    EXPECT_EQ(coin->GetIconAnimationSpeed(), 10.0f);
    EXPECT_EQ(coin->GetBigItemAnimationSpeed(), 10.0f);
    EXPECT_EQ(coin->GetModel(), "inventory/models/default_animation");
    EXPECT_EQ(coin->GetOffsetPoint().x, 0.0f);
    EXPECT_EQ(coin->GetOffsetPoint().y, 0.0f);
    EXPECT_TRUE(coin->GetDropZones().empty());
    // With no drop zones the flag stays false: an empty list does not count as all used, although
    // no zone is left over.
    EXPECT_FALSE(coin->AreAllDropZonesUsed());
    EXPECT_TRUE(coin->GetParts().empty());
    EXPECT_TRUE(coin->GetIcons().empty());
    EXPECT_TRUE(coin->GetIconConditions().empty());
    EXPECT_EQ(coin->GetSound(), "");
    EXPECT_FALSE(coin->IsInteractive());
    EXPECT_EQ(coin->GetGearsOffset().x, 0.0f);
    EXPECT_EQ(coin->GetGearsOffset().y, 0.0f);
    // With neither kind of icon list, the count plays no part and the item's own material is the
    // icon.
    EXPECT_EQ(coin->GetIconMaterial(1, &variables_), "inventory/items/coin");
}

// The values differ from the defaults, so an attribute that was skipped would show. The two points
// use different separators, a space for one and a semicolon for the other, and an interactive
// value of 2 counts as true just as 1 would.
TEST_F(InventoryItemInfoTest, EveryAttributeIsRead) {
    auto token = Read(R"(<token shader="items/token" icon_animation_speed="4.5" big_item_animation_speed="12"
        interactive="2" model="models/spin" offset_point="64 -32" sound="sounds/clink" gears_offset="3;7"
        text="custom/name"/>)");
    EXPECT_EQ(QuestTest::Utf8(token->GetDisplayName()), "Ferry token");
    EXPECT_EQ(token->GetIconAnimationSpeed(), 4.5f);
    EXPECT_EQ(token->GetBigItemAnimationSpeed(), 12.0f);
    EXPECT_TRUE(token->IsInteractive());
    EXPECT_EQ(token->GetModel(), "models/spin");
    EXPECT_EQ(token->GetOffsetPoint().x, 64.0f);
    EXPECT_EQ(token->GetOffsetPoint().y, -32.0f);
    EXPECT_EQ(token->GetSound(), "sounds/clink");
    EXPECT_EQ(token->GetGearsOffset().x, 3.0f);
    EXPECT_EQ(token->GetGearsOffset().y, 7.0f);
}

TEST_F(InventoryItemInfoTest, IconsFollowTheCollectedCountAndACountWithoutAnIconShowsTheItemsMaterial) {
    auto oar = Read(R"(<oar shader="items/oar">
        <parts><oar_blade shader="items/blade"/><oar_shaft shader="items/shaft"/><oar_grip shader="items/grip"/></parts>
        <icon><a shader="icons/one"/><b count="3" shader="icons/three"/><c count="1" shader="icons/later_one"/></icon>
      </oar>)");
    // The part count is not an attribute; it follows from the three listed pieces.
    EXPECT_EQ(oar->GetPartCount(), 3u);
    const struct {
        uint32_t count;
        const char* material;
    } cases[] = {{1, "icons/one"}, {2, "items/oar"}, {3, "icons/three"}, {0, "items/oar"}};
    // The icon without a count stands for one piece, and the later icon for the same count does
    // not replace it. Counts 2 and 0 have no icon and fall back to the item's material.
    for (const auto& c : cases) EXPECT_EQ(oar->GetIconMaterial(c.count, &variables_), c.material) << c.count;
}

// The order of the elements in the file does not decide. In the first case all three conditions
// hold and the "lit" icon is written first, yet the "fuel" icon wins.
TEST_F(InventoryItemInfoTest, ConditionsAreTriedInAscendingTextAndNoneHoldingGivesTheItemsMaterial) {
    auto lamp = Read(R"(<lamp shader="items/lamp"><icon_by_condition>
        <x condition="lit='1'" shader="icons/lit"/>
        <y condition="fuel='full'" shader="icons/full"/>
        <z condition="wick!=''" shader="icons/wick"/>
      </icon_by_condition></lamp>)");
    const struct {
        const char* lit;
        const char* fuel;
        const char* wick;
        const char* material;
    } cases[] = {
        // "fuel=..." sorts before "lit=..." and "wick!=...".
        {"1", "full", "yes", "icons/full"},
        {"1", "", "yes", "icons/lit"},
        {"0", "", "yes", "icons/wick"},
        {"0", "half", "", "items/lamp"},
    };
    // Every case sets all three variables, so nothing carries over from the case before. The rows
    // switch off the winning condition one after another until none holds.
    for (const auto& c : cases) {
        variables_.SetVariable("lit", c.lit);
        variables_.SetVariable("fuel", c.fuel);
        variables_.SetVariable("wick", c.wick);
        EXPECT_EQ(lamp->GetIconMaterial(1, &variables_), c.material) << c.lit << " " << c.fuel << " " << c.wick;
    }
    // A variable no scene has set counts as empty.
    auto bell = Read(R"(<bell shader="items/bell"><icon_by_condition>
        <x condition="never_set=''" shader="icons/silent"/></icon_by_condition></bell>)");
    EXPECT_EQ(bell->GetIconMaterial(1, &variables_), "icons/silent");
}

// Both elements stop the game while the descriptor is being built, and the message names the item.
// In the second case a model alone does not make up for the absent material.
TEST_F(InventoryItemInfoTest, BrokenElementsEndTheGame) {
    EXPECT_EQ(FatalText([&] {
                  Read(R"(<lamp shader="items/lamp"><icon><a shader="i"/></icon>
                      <icon_by_condition><x condition="a='1'" shader="j"/></icon_by_condition></lamp>)");
              }),
              "Item 'lamp' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!");
    EXPECT_EQ(FatalText([&] { Read(R"(<lamp model="m"/>)"); }),
              "Item 'lamp' in inventory.xml has no 'shader' attribute!");
}

// The gate is never marked in this test, so the flag can become true at the end only because that
// zone is optional.
TEST_F(InventoryItemInfoTest, DropZonesKeepTheirUseStateAndAnOptionalZoneDoesNotHoldTheAllUsedFlagClear) {
    auto key = Read(R"(<key shader="items/key"><drop_zones>
        <chest animated_application="1" sound="sounds/unlock" condition="chest_found='1'"/>
        <gate optional="1"/>
        <well/>
      </drop_zones></key>)");
    ASSERT_EQ(key->GetDropZones().size(), 3u);
    EXPECT_EQ(key->GetDropZoneSound("chest"), "sounds/unlock");
    EXPECT_EQ(key->GetDropZoneSound("tower"), "");

    // A zone the item does not list, and one without a condition, accept the item.
    EXPECT_TRUE(key->CheckDropZoneCondition("tower", &variables_));
    EXPECT_TRUE(key->CheckDropZoneCondition("well", &variables_));
    // The variable is not set yet and reads as empty, which differs from '1', so the chest refuses
    // the item until the next line sets it.
    EXPECT_FALSE(key->CheckDropZoneCondition("chest", &variables_));
    variables_.SetVariable("chest_found", "1");
    EXPECT_TRUE(key->CheckDropZoneCondition("chest", &variables_));

    // The tower is not listed, so marking it changes nothing and reports no animation. The chest
    // reports its animation but leaves the well open. After the well only the optional gate
    // remains, and the flag turns true.
    const struct {
        const char* zone;
        bool animated;
        bool allUsed;
    } steps[] = {{"tower", false, false}, {"chest", true, false}, {"well", false, true}};
    for (const auto& step : steps) {
        // The flag starts as the opposite of the expected value, so the check fails if the call
        // leaves it unwritten.
        bool animated = !step.animated;
        key->MarkDropZoneUsed(step.zone, animated);
        EXPECT_EQ(animated, step.animated) << step.zone;
        EXPECT_EQ(key->AreAllDropZonesUsed(), step.allUsed) << step.zone;
    }
}

// A saved game keeps the names of the zones still open, not of the used ones. Loading therefore
// has to work out the used zones as those absent from the list.
TEST_F(InventoryItemInfoTest, TheRemainingDropZonesAreSavedAndSetBack) {
    const std::string xml = R"(<key shader="items/key"><drop_zones><chest/><gate/><well/></drop_zones></key>)";
    auto played = Read(xml);
    bool animated = false;
    played->MarkDropZoneUsed("gate", animated);
    std::vector<std::string> remaining;
    played->GetRemainingDropZones(remaining);
    EXPECT_EQ(remaining, (std::vector<std::string>{"chest", "well"}));

    auto loaded = Read(xml);
    std::vector<std::string> saved = remaining;
    // A name that the item does not list is ignored when it is set back, so it does not turn up in
    // the restored list either.
    saved.push_back("no_such_zone");
    loaded->SetRemainingDropZones(saved);
    std::vector<std::string> restored;
    loaded->GetRemainingDropZones(restored);
    EXPECT_EQ(restored, remaining);
    // The freshly read item had no used zones. Gate alone was absent from the saved names, so it
    // alone is now marked used.
    for (const auto& zone : loaded->GetDropZones()) EXPECT_EQ(zone->used, zone->name == "gate") << zone->name;
}

TEST_F(InventoryItemInfoTest, PiecesAreHeldWithTheirOwnMaterialAndAnUnknownPieceWithTheEmptyOne) {
    auto oar = Read(R"(<oar shader="items/oar"><parts><oar_blade shader="items/blade"/></parts></oar>)");
    // An empty piece name and the item's own name both mean the whole item, which is held with its
    // big material. A listed piece uses its material as written, with no "_big" added.
    EXPECT_EQ(oar->GetPartMaterial(""), "items/oar_big");
    EXPECT_EQ(oar->GetPartMaterial("oar"), "items/oar_big");
    EXPECT_EQ(oar->GetPartMaterial("oar_blade"), "items/blade");
    EXPECT_EQ(oar->GetPartMaterial("oar_handle"), "");
}

}  // namespace

namespace {

// Stray text between the elements of a list is no piece, icon or drop zone, and a drop zone
// named twice counts once (its uses are marked by name).
TEST_F(InventoryItemInfoTest, TextBetweenListElementsIsNoEntryAndARepeatedDropZoneCountsOnce) {
    auto oar = Read(R"(<oar shader="items/oar">
        <parts><oar_blade shader="items/blade"/>stray<oar_grip shader="items/grip"/></parts>
        <icon>stray<a count="2" shader="icons/two"/></icon>
        <drop_zones>stray<boat/><boat optional="1"/></drop_zones>
      </oar>)");
    // The list has three child nodes, but the text between the elements is not counted, so two
    // pieces remain.
    EXPECT_EQ(oar->GetPartCount(), 2u);
    // An entry under the empty name would show that the stray text had been taken for a piece.
    EXPECT_EQ(oar->GetParts().count(""), 0u);
    // The only icon is for two pieces, so a count of one falls back to the item's material.
    EXPECT_EQ(oar->GetIconMaterial(1, &variables_), "items/oar");
    EXPECT_EQ(oar->GetIconMaterial(2, &variables_), "icons/two");
    std::vector<std::string> zones;
    oar->GetRemainingDropZones(zones);
    EXPECT_EQ(zones, std::vector<std::string>{"boat"});
    bool animated = false;
    // One call by name is enough to finish the item. If the second boat were an entry of its own,
    // it would also have been listed twice above.
    oar->MarkDropZoneUsed("boat", animated);
    EXPECT_TRUE(oar->AreAllDropZonesUsed());
}

}  // namespace
