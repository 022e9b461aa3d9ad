// Drop zones on scene layers: the accepted items and whether a held item's picture lies
// over the zone.
#include "quest/inventory/DropZone.h"

#include <string>
#include <vector>

#include "tests/quest/QuestSceneSupport.h"

namespace {

using CorvaneEngine::Rect;
using CorvaneEngine::Vector2;
using Ostrel::DropZone;
using QuestTest::Quad;
using Strings = std::vector<std::string>;

// A held item picture of 128 × 128 units with its lower-left corner at (x, y).
Rect Held(float x, float y) { return Rect(Vector2{x, y}, Vector2{x + 128.0f, y + 128.0f}); }

// The layers are placed so that the lid covers the chest from x = 250 to 300 over its whole
// height, leaving 100 to 250 open.
class DropZoneTest : public ::testing::Test {
protected:
    // The chest spans 100 … 300 on both axes; the lid lies on top of its right quarter.
    DropZoneTest()
        : scene_(world_, QuestTest::SceneOf(Quad("chest", "100 100", "200 200", R"(accepts_items="key")") +
                                            Quad("lid", "250 100", "50 200") + Quad("far", "600 400", "100 100"))) {}

    // Must stay ahead of `scene_`, whose constructor takes it.
    SceneTest::SceneWorld world_;
    SceneTest::TestScene scene_;
};

TEST_F(DropZoneTest, AcceptedItemsLoseBlanksAndControlCharactersAndSplitAtBars) {
    struct Case {
        std::string value;
        Strings accepted;
    };
    // Blanks go from inside a name too, so "old coin" becomes "oldcoin". A bar at either end adds
    // no empty name, but two bars in a row do, and a value of nothing but blanks gives an empty
    // list.
    const Case cases[] = {
        {"key", {"key"}},
        {" key | old coin |lamp ", {"key", "oldcoin", "lamp"}},
        {"\tkey\r\n|\x01lamp\x7f|", {"key", "lamp"}},
        {"|key||lamp", {"key", "", "lamp"}},
        {" \t ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        scene_.Layer("chest").GetElement()->SetAttribute("accepts_items", c.value.c_str(), true);
        const DropZone zone(scene_.Layer("chest"));
        EXPECT_EQ(zone.GetAcceptedItems(), c.accepted);
        for (const std::string& name : c.accepted) EXPECT_TRUE(zone.AcceptsItem(name));
    }
    const DropZone zone(scene_.Layer("chest"));
    EXPECT_EQ(zone.GetName(), "chest");
    EXPECT_EQ(zone.GetPath(), "chest");
}

// Only the list is stripped, not the name asked for: "old coin" is refused although the list
// spells it that way. Case counts, and a part of a name is no match.
TEST_F(DropZoneTest, ANameIsAcceptedOnlyAsWrittenWithoutItsBlanks) {
    scene_.Layer("chest").GetElement()->SetAttribute("accepts_items", " old coin | key", true);
    const DropZone zone(scene_.Layer("chest"));
    EXPECT_TRUE(zone.AcceptsItem("oldcoin"));
    EXPECT_TRUE(zone.AcceptsItem("key"));
    for (const char* name : {"old coin", " key", "Key", "ke", ""}) EXPECT_FALSE(zone.AcceptsItem(name)) << name;
}

TEST_F(DropZoneTest, ALayerWithoutTheListIsFatal) {
    EXPECT_EQ(QuestTest::SceneFatalText([&] { DropZone zone(scene_.Layer("lid")); }),
              "Drop zone xml has no 'accept_items' attributelid");
}

TEST_F(DropZoneTest, TheHeldPictureHitsWhereTheZoneIsTopMostAndTakesInput) {
    const DropZone zone(scene_.Layer("chest"));
    struct Case {
        const char* name;
        Rect held;
        bool hit;
    };
    // A hit needs a sample point where the chest is top-most. Held(-20, -20) ends at 108 and
    // overlaps the chest by 8 units, while Held(-28, -28) ends exactly at 100. Held(252, 150)
    // meets the chest only under the lid. Held(190, 150) has its centre at x = 254, also under the
    // lid, but its left part lies over the open chest.
    const Case cases[] = {
        {"centre over the open chest", Held(100, 100), true},
        {"only the largest square reaches the chest", Held(-20, -20), true},
        {"the pictures touch at a corner, no sample inside", Held(-28, -28), false},
        {"centre over the lid, every sample on the chest covered", Held(252, 150), false},
        {"centre over the lid, samples reach the open chest", Held(190, 150), true},
        {"no overlap", Held(400, 400), false},
    };
    for (const Case& c : cases) EXPECT_EQ(zone.HitTest(c.held, *scene_.layers), c.hit) << c.name;
}

// The scene takes no clicks while an item is held, which is when zones are tested.
TEST_F(DropZoneTest, NothingHitsWhileTheLayerTakesNoInputThoughTheSceneMayTakeNoClicks) {
    const DropZone zone(scene_.Layer("chest"));
    // The same zone object is used throughout, so HitTest() has to read the layer's state on each
    // call and not keep it from construction.
    scene_.Layer("chest").SetEnabled(false);
    EXPECT_FALSE(zone.HitTest(Held(100, 100), *scene_.layers));
    scene_.Layer("chest").SetEnabled(true);
    EXPECT_TRUE(zone.HitTest(Held(100, 100), *scene_.layers));
    scene_.layers->input = false;
    EXPECT_TRUE(zone.HitTest(Held(100, 100), *scene_.layers));
}

TEST_F(DropZoneTest, TheZoneRectangleIsTheWindowOnScreen) {
    const Rect rect = DropZone::ScreenRect(scene_.Window("lid"));
    // The position is compared relative to the content window, so the check does not depend on
    // where the scene lies on screen.
    const Rect root = DropZone::ScreenRect(*scene_.layers->GetContentWindow());
    EXPECT_FLOAT_EQ(rect.left - root.left, 250.0f);
    EXPECT_FLOAT_EQ(rect.width, 50.0f);
    EXPECT_FLOAT_EQ(rect.height, 200.0f);
}

}  // namespace
