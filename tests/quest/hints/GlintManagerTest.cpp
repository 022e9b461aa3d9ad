// The glints of a place on the manual clock: their order and timing, quests that silence
// them, scripts that hide them, where they sit and broken glint data.
#include "quest/hints/GlintManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/SubscreenManager.h"
#include "quest/hints/Glint.h"
#include "quest/hints/GlintSequence.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "tests/quest/PlaceScenesWorld.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"

namespace {

using Ostrel::GlintManager;

// The chest, the boat and the ferryman, in the glint file's order.
const char* const kFerryLayers = R"(
    <chest shader="scene/white" position="40 60" size="80 80"/>
    <boat shader="scene/white" position="200 100" size="100 50"/>
    <ferryman shader="scene/white" position="500 300" size="64 128"/>)";

// The element's name is the glint's name and "layer" is what it sits on. The offset may be left
// out, and the file's order is the order of play.
const char* const kFerryGlints = R"(<glints>
    <chest_glint layer="chest"/><boat_glint layer="boat" offset="5 -3"/><man_glint layer="ferryman"/>
  </glints>)";

// Names in "glints" are separated by "|" and the blanks around them are dropped. No glint is
// called mast_glint, so the second quest also tests a name that cannot be attached.
const char* const kQuests = R"(<quests final_quest="open_chest"><ferry>
    <open_chest type="click" click_layer="chest" glints="chest_glint"/>
    <greet type="dialog" dialog="hello" highlight_layer="ferryman" glints=" man_glint | mast_glint "/>
  </ferry></quests>)";

// A glint start: the glint's name and the seconds since the manager was made.
using Starts = std::vector<std::pair<std::string, float>>;

// Load builds a manager for one place entry, and Run then drives it on the manual clock and
// returns the glints that started. Expected times are thus exact multiples of a frame.
class GlintManagerTest : public ::testing::Test {
protected:
    GlintManagerTest() {
        // Four numbered pictures, glint0 to glint3, match the frame_count of the material below.
        for (int frame = 0; frame < 4; ++frame) {
            world_.players.world.WritePicture("data/gameplay/glint" + std::to_string(frame) + ".png",
                                              {8, 8, std::vector<uint32_t>(64, 0xFFFFFF00u)});
        }
        world_.Write("data\\gameplay\\resources.xml", R"(<resources><gameplay>
            <shader name="glint" texture_name="data\gameplay\glint0" frame_count="4" alpha_blend="1"/>
          </gameplay></resources>)");
        world_.players.world.Resources().LoadFromFile("data\\gameplay\\resources.xml", true);
        world_.Write("data\\hint_system\\quest_se.xml", kQuests);
        world_.Write("data\\hint_system\\navigation_se.xml",
                     R"(<navigation start_location="ferry"><ferry/></navigation>)");
        // The quest and navigation files must be written before this, since the hint system is
        // given their paths when it is made.
        hints_ = std::make_unique<Ostrel::HintSystem>(Ostrel::HintSystemSettings{
            &world_.variables, "data\\hint_system\\navigation_se.xml", "data\\hint_system\\quest_se.xml", ""});
        // The ferry is the first scene in the group, which is why the tests reach it with
        // GetPlayers().front().
        world_.AddScene("ferry", kFerryLayers);
        world_.Write("data\\scenes\\ferry\\shelf.xml", R"(<shelf><layers>
            <darkveil shader="scene/white" size="800 600"/>
            <close_button type="button" shader="scene/white" position="700 500" size="50 50"/>
            <coin shader="scene/white" position="10 10" size="20 20"/></layers><maps/></shelf>)");
        world_.Write("data\\scenes\\ferry\\glints.xml", kFerryGlints);
        world_.Write("data\\scenes\\ferry\\shelf_glints.xml", R"(<g><coin_glint layer="coin"/></g>)");
    }

    GlintManager& Load(const std::string& entry = R"(<level place="ferry" scene_folder="ferry" scene_file="ferry.xml"
            glints_file="glints.xml"><subscreens>
            <shelf scene_folder="ferry" scene_file="shelf.xml" glints_file="shelf_glints.xml"/></subscreens></level>)",
                       bool withSubscreens = true) {
        // The old manager goes first: it was given the entry and the subscreens, which are
        // replaced below.
        manager_.reset();
        entry_ = world_.Parse(entry);
        // Left out for the broken entries, whose scenes do not exist; the glint manager then gets
        // a null subscreen manager.
        if (withSubscreens) {
            subscreens_ = std::make_unique<Ostrel::SubscreenManager>(entry_->FindChild("subscreens"), "data\\scenes\\",
                                                                     world_.group,
                                                                     world_.players.world.GUI().GetMiddleLayerWindow());
            for (const auto& player : world_.group.GetPlayers()) player->Start();
        }
        // The default timing is what the tests count on: 5 s before the first start, 6 s between
        // glints and 9 s after the file's first glint.
        manager_ = std::make_unique<GlintManager>(world_.group, *hints_, world_.players.world.Resources(),
                                                  Ostrel::GlintTiming{}, subscreens_.get(), *entry_);
        // Allowed right away, so that the delays count from the first frame.
        manager_->SetGlintsAllowed(true);
        return *manager_;
    }

    // Runs the manager for the seconds in 125 ms frames and notes every glint that starts,
    // checking that a playing glint of an active sequence is shown unless hidden.
    Starts Run(float seconds, const std::function<void()>& beforeUpdate = {}) {
        Starts starts;
        std::vector<bool> playing;
        // Taken before the first frame, so a glint still playing from an earlier Run is not
        // counted as a new start.
        for (const auto& glint : manager_->GetGlints()) playing.push_back(glint->IsPlaying());
        // The cast drops a part frame, so pass multiples of 0.125, which a float holds exactly: 35
        // s gives 280 frames.
        const int frames = static_cast<int>(seconds / 0.125f);
        for (int frame = 1; frame <= frames; ++frame) {
            world_.Frames(1, [&] {
                // Updated before the glints, so that they see the subscreen that is in front in
                // this frame.
                if (subscreens_ != nullptr) subscreens_->Update(false);
                if (beforeUpdate) beforeUpdate();
                manager_->Update();
                // The flags are matched to the glints by index, so the manager's list must not
                // change during a run.
                for (size_t i = 0; i < playing.size(); ++i) {
                    const Ostrel::Glint& glint = *manager_->GetGlints()[i];
                    // A start is a change from not playing to playing. Its time includes earlier
                    // runs: frame 40 after a run of 5 s gives 5 + 40 * 0.125 = 10 s.
                    if (glint.IsPlaying() && !playing[i])
                        starts.emplace_back(glint.GetName(), elapsed_ + frame * 0.125f);
                    // Glints hidden by name and those of a stopped sequence are left out, as they
                    // may be playing and yet not shown.
                    if (glint.IsPlaying() && glint.IsEnabled() && glint.GetSequence().IsActive()) {
                        EXPECT_TRUE(glint.IsVisible()) << glint.GetName();
                    }
                    playing[i] = glint.IsPlaying();
                }
            });
        }
        // Adds the frames really run rather than the seconds asked for, so the sum stays in step
        // with the clock.
        elapsed_ += static_cast<float>(frames) * 0.125f;
        return starts;
    }

    // The name must be in kQuests, as the result is used without a check for null.
    Ostrel::QuestItem& Quest(const std::string& name) const { return *hints_->GetMainQuestGraph().FindQuest(name); }

    QuestTest::PlaceScenesWorld world_;
    std::unique_ptr<Ostrel::HintSystem> hints_;
    std::unique_ptr<GameTools::XMLNode<char>> entry_;
    std::unique_ptr<Ostrel::SubscreenManager> subscreens_;
    // Declared after the hint system, the entry and the subscreens it refers to, so it is
    // destroyed before them.
    std::unique_ptr<GlintManager> manager_;
    float elapsed_ = 0.0f;
};

TEST_F(GlintManagerTest, ThreeGlintsPlayTheSecondAtFiveSecondsThenEverySixAndPauseNineAfterTheFirst) {
    Load();
    // The second glint of the file opens the round at 5 s, and 6 s steps give 11 and 17. The
    // chest, first in the file, is followed by the long pause: 17 + 9 = 26, then 32. The next
    // would be at 38, after the run.
    EXPECT_EQ(Run(35.0f), (Starts{{"boat_glint", 5.0f},
                                  {"man_glint", 11.0f},
                                  {"chest_glint", 17.0f},
                                  {"boat_glint", 26.0f},
                                  {"man_glint", 32.0f}}));
    // A start plays the material's four frames at ten a second, then the glint is hidden.
    EXPECT_FALSE(manager_->FindGlint("man_glint")->IsVisible());
}

TEST_F(GlintManagerTest, ASingleGlintPlaysEveryNineSecondsAfterTheFirstFive) {
    world_.Write("data\\scenes\\ferry\\one.xml", R"(<glints><boat_glint layer="boat"/></glints>)");
    Load(R"(<level place="ferry" scene_folder="ferry" scene_file="ferry.xml" glints_file="one.xml"/>)");
    // A lone glint is the first of its file each time, so the long pause applies after every
    // start: 5, 5 + 9 = 14, 14 + 9 = 23.
    EXPECT_EQ(Run(25.0f), (Starts{{"boat_glint", 5.0f}, {"boat_glint", 14.0f}, {"boat_glint", 23.0f}}));
}

TEST_F(GlintManagerTest, GlintsWhoseQuestsAreAllDoneOrWhoseLayersCannotBeClickedArePassedOver) {
    Load();
    // The chest's one quest is done, so the glint has nothing left to point to and drops out of
    // the round.
    Quest("open_chest").SetDone(true);
    // Passing over the chest at the wrap still makes the next glint wait the interval.
    EXPECT_EQ(Run(24.0f),
              (Starts{{"boat_glint", 5.0f}, {"man_glint", 11.0f}, {"boat_glint", 17.0f}, {"man_glint", 23.0f}}));

    Quest("greet").SetDone(true);
    // The boat has no quest that could silence it, so its layer is turned off instead.
    world_.group.GetPlayers().front()->GetLayer("boat")->SetEnabled(false);
    // Nothing can play: each try comes after the delay set by the last one passed over.
    EXPECT_EQ(Run(20.0f), Starts{});
    EXPECT_FLOAT_EQ(manager_->GetPlaceSequence()->GetCurrentDelay(), 6.0f);
}

TEST_F(GlintManagerTest, QuestsAreAttachedByTheirGlintNamesAndAMissingGlintIsLogged) {
    Load();
    // The pointers are compared, so the glint must hold the graph's own quest objects; setting one
    // done then reaches the glint without another step.
    EXPECT_EQ(manager_->FindGlint("chest_glint")->GetQuests(), std::vector<Ostrel::QuestItem*>{&Quest("open_chest")});
    EXPECT_EQ(manager_->FindGlint("man_glint")->GetQuests(), std::vector<Ostrel::QuestItem*>{&Quest("greet")});
    // An empty list must not count as "all quests done", or the boat would never play.
    EXPECT_TRUE(manager_->FindGlint("boat_glint")->GetQuests().empty());
    EXPECT_EQ(SceneTest::SceneWorld::CountErrors(u"Quest 'greet': Cannot find attached glint 'mast_glint'!"), 1u);
}

TEST_F(GlintManagerTest, HidingAGlintByNameHidesItAtOnceAndShowingItAgainLetsItPlay) {
    Load();
    // The run ends on the very frame in which the boat starts, so the glint is still visible.
    Run(5.0f);
    ASSERT_TRUE(manager_->FindGlint("boat_glint")->IsVisible());
    // No frame runs between this and the check, so the hiding cannot wait for the next Update.
    manager_->SetGlintVisible("boat_glint", false);
    EXPECT_FALSE(manager_->FindGlint("boat_glint")->IsVisible());

    // Its turn comes and passes in silence.
    EXPECT_EQ(Run(21.0f), (Starts{{"man_glint", 11.0f}, {"chest_glint", 17.0f}, {"boat_glint", 26.0f}}));
    // The run ended at 26 s, on the boat's start. Its turn is used up as usual and just the
    // picture is missing, so showing it again takes effect in the middle of playing.
    EXPECT_TRUE(manager_->FindGlint("boat_glint")->IsPlaying());
    EXPECT_FALSE(manager_->FindGlint("boat_glint")->IsVisible());
    manager_->SetGlintVisible("boat_glint", true);
    EXPECT_TRUE(manager_->FindGlint("boat_glint")->IsVisible());

    manager_->SetGlintVisible("mast_glint", false);
    // An unknown name from a script is logged as an error and does not end the game.
    EXPECT_EQ(SceneTest::SceneWorld::CountErrors(u"Cannot find glint 'mast_glint' to toggle visibility!"), 1u);
}

TEST_F(GlintManagerTest, ASubscreenInFrontStopsThePlacesSequenceAndHidesItsGlintWhileItsOwnPlays) {
    Load();
    Run(5.0f);
    ASSERT_TRUE(manager_->FindGlint("boat_glint")->IsVisible());

    subscreens_->OpenSubscreen("shelf");
    // One frame is needed for the manager to notice the new subscreen.
    Run(0.125f);
    EXPECT_FALSE(manager_->FindGlint("boat_glint")->IsVisible());
    // The close-up's sequence has its own first delay, counted from the opening at 5 s: 5 + 5 =
    // 10.
    EXPECT_EQ(Run(9.875f), (Starts{{"coin_glint", 10.0f}}));
    EXPECT_FALSE(manager_->GetPlaceSequence()->IsActive());
    // The place's sequence had just started the boat when it stopped, so no time of the next wait
    // has passed.
    EXPECT_FLOAT_EQ(manager_->GetPlaceSequence()->GetElapsedTime(), 0.0f);

    // Closed again, the place's sequence goes on where it stopped and the close-up's stops.
    subscreens_->CloseCurrentSubscreen();
    // The clock stands at 15 s here and the whole 6 s wait is still to come, so the ferryman
    // follows at 21.
    EXPECT_EQ(Run(6.0f), (Starts{{"man_glint", 21.0f}}));
    EXPECT_FALSE(manager_->FindGlint("coin_glint")->IsVisible());
    EXPECT_FALSE(manager_->FindSequence("shelf")->IsActive());
}

TEST_F(GlintManagerTest, NothingPlaysWhileGlintsAreNotAllowed) {
    Load();
    // The permission is taken away before each Update, the first included, so the manager never
    // runs with glints allowed.
    EXPECT_EQ(Run(12.0f, [&] { manager_->SetGlintsAllowed(false); }), Starts{});
    manager_->SetGlintsAllowed(true);
    // Time without permission does not count: the first delay starts at 12 s, which gives 12 + 5 =
    // 17.
    EXPECT_EQ(Run(5.0f), (Starts{{"boat_glint", 17.0f}}));
}

TEST_F(GlintManagerTest, AGlintSitsCentredOnItsLayerMovedByItsOffset) {
    Load();
    const Ostrel::Glint& boat = *manager_->FindGlint("boat_glint");
    const CorvaneEngine::GUIWindow& window = *boat.GetSprite().GetControl();
    // The glint shares its parent window with the scene's layers, so a layer's position can be
    // used for it directly.
    EXPECT_EQ(window.GetParent(), world_.group.GetPlayers().front()->GetLayerContainer()->GetContentWindow());
    EXPECT_EQ(window.GetLayer(), 50);
    // The glint is 64 by 64 although the pictures are 8 by 8, and centring works with the larger
    // size.
    EXPECT_FLOAT_EQ(window.GetSize().x, 64.0f);
    EXPECT_FLOAT_EQ(window.GetSize().y, 64.0f);
    // The layer is 100 wide, so centring adds (100 - 64) / 2 = 18, and the offset 5: 223 in all.
    EXPECT_FLOAT_EQ(window.GetPosition().x, 200.0f + 18.0f + 5.0f);
    // The layer is lower than the glint, so centring gives a negative shift: (50 - 64) / 2 = -7,
    // and with the offset -3 the result is 90.
    EXPECT_FLOAT_EQ(window.GetPosition().y, 100.0f - 7.0f - 3.0f);

    // The position is worked out again in Update, so after one frame the glint has followed its
    // moved layer.
    world_.group.GetPlayers().front()->GetLayer("boat")->GetWindow()->SetPosition({300.0f, 0.0f});
    Run(0.125f);
    EXPECT_FLOAT_EQ(window.GetPosition().x, 300.0f + 18.0f + 5.0f);
    EXPECT_FLOAT_EQ(window.GetPosition().y, 0.0f - 7.0f - 3.0f);
}

TEST_F(GlintManagerTest, TheDebugLabelIsHiddenInFrontAndAlignedRightAndBottom) {
    Load();
    const CorvaneEngine::GUITextLabel& label = *manager_->GetDebugLabel();
    EXPECT_FALSE(label.IsEffectivelyVisible());
    EXPECT_EQ(label.GetAlignment(), 0x8u | 0x20u);
    // Far above the close-ups, whose layers begin at 500.
    EXPECT_EQ(label.GetLayer(), 1000000);
    EXPECT_FLOAT_EQ(label.GetSize().x, 1350.0f);
    EXPECT_FLOAT_EQ(label.GetSize().y, 750.0f);
}

TEST_F(GlintManagerTest, BrokenGlintDataEndsTheGameWithATextNamingIt) {
    // An empty scene named "shelf" lets the last case get past the shelf, so the error comes from
    // the attic inside it.
    world_.AddScene("shelf", "");
    world_.Write("data\\scenes\\ferry\\mast.xml", R"(<glints><mast_glint layer="mast"/></glints>)");
    // The inner element is not closed, so the file cannot be parsed at all.
    world_.Write("data\\scenes\\ferry\\broken.xml", R"(<glints><mast_glint layer="mast"></glints>)");
    // A missing layer, a missing place scene and a missing subscreen scene, the last one directly
    // and nested. The nested attic has no glints file, and its missing scene is still an error.
    const std::pair<const char*, std::string> cases[] = {
        {R"(<level place="ferry" scene_folder="ferry" glints_file="mast.xml"/>)",
         "Glints of scene 'ferry': Cannot find parent layer 'mast'"},
        {R"(<level place="harbour" scene_folder="ferry" glints_file="glints.xml"/>)",
         "Glints: Cannot find scene 'harbour'!"},
        {R"(<level place="ferry"><subscreens><attic glints_file="mast.xml"/></subscreens></level>)",
         "Glints: Cannot find subscreen scene 'attic'!"},
        {R"(<level place="ferry"><subscreens><shelf><attic/></shelf></subscreens></level>)",
         "Glints: Cannot find subscreen scene 'attic'!"},
    };
    for (const auto& [entry, expected] : cases) {
        // The entry is copied in the capture because C++17 does not let a lambda capture a
        // structured binding by name.
        EXPECT_EQ(world_.FatalText([&, entry = entry] { Load(entry, false); }), expected);
    }
    const std::string text = world_.FatalText(
        [&] { Load(R"(<level place="ferry" scene_folder="ferry" glints_file="broken.xml"/>)", false); });
    // Just the file's name is looked for, so the test does not depend on the wording of the
    // parser's message.
    EXPECT_NE(text.find("broken.xml"), std::string::npos) << text;
}

}  // namespace
