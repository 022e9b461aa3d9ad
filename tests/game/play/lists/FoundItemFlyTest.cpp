// The flight of a found hidden object to its title on the manual clock: the wait, the
// speed along the curve, the landing the frame after arrival with the title's cross-out,
// the position variable and the scripts' call, the rest at the title; the curve's side; two
// flights at once; and a place left mid-flight, which puts the picture back hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/lists/FoundItemFly.h"
#include "game/play/lists/GroupTitleBase.h"
#include "quest/Group.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tools/SoundLibrary.h"
#include "tools/Spline.h"
#include "tools/Sprite2D.h"

namespace {

using CorvaneEngine::Vector2;
using TheGame::FoundItemFly;

// Two found objects on a place; the landing animation shows in the cursor, the scripts
// note what lands.
constexpr const char* kPlace = R"(<gate>
  <scripts><main file_name="gate.lua"/></scripts>
  <animations><collect_item_ho_0><window cursor="lift"/></collect_item_ho_0>
              <collect_item_ho_1><window cursor="landed"/></collect_item_ho_1></animations>
  <layers><key shader="scene/white" position="100 400" size="40 40"/>
          <cup shader="scene/white" position="300 300" size="20 20"/></layers>
  <maps/>
</gate>)";

// Lua's note ends up in SceneTest::ScriptNotes(), so a landing of the key reads there as "landed
// key". The tests that check the notes clear them first, so that nothing noted earlier counts.
constexpr const char* kPlaceScript = R"(
function ON_ITEM_ANIMATION_COMPLETE(scene, name) note('landed ' .. name) end
)";

// A title that records what the flight asks of it, centred where the test says.
class ProbeTitle : public TheGame::GroupTitleBase {
public:
    // The base takes a corner and a size of 100 x 20, so half of each is taken off the centre: a
    // centre of (650, 80) gives the corner (600, 70). Keep the offsets and the size in step, or
    // GetCenter() no longer matches the window.
    ProbeTitle(Ostrel::Group* group, const Vector2& center)
        : GroupTitleBase(group, CorvaneEngine::GUIManager::Instance()->GetFrontLayerWindow(),
                         Vector2{center.x - 50.0f, center.y - 10.0f}, Vector2{100.0f, 20.0f}, nullptr),
          center_(center) {}

    // The three calls are only counted, so a test can tell a cross-out from a wait and notice a
    // request made twice.
    void StartCrossOut() override { ++crossOuts; }
    void SetWaiting() override { ++waits; }
    void BringToFront() override { ++broughtToFront; }
    Vector2 GetCenter() const override { return center_; }
    bool IsCompleted() const override { return false; }

    int crossOuts = 0;
    int waits = 0;
    int broughtToFront = 0;

private:
    Vector2 center_;
};

// Holds a started place with two pictures and makes flights over it on a clock that each test
// moves by hand. A flight uses its title until it lands, so the tests declare the title before the
// flight and the flight is destroyed first.
class FoundItemFlyTest : public ::testing::Test {
protected:
    FoundItemFlyTest() {
        // Both files are written before the place is made, since gate.xml names gate.lua as its
        // main script.
        world_.Write("data\\scenes\\gate.xml", kPlace);
        world_.Write("data\\scenes\\gate.lua", kPlaceScript);
        place_ = world_.MakeStarted("data\\scenes\\gate.xml");
        world_.Frames(1, *place_);
    }

    // The flight window hangs under the back layer window, while the probe titles hang under the
    // front one. With `waitForFinish` set, the landing calls SetWaiting() on the title instead of
    // StartCrossOut().
    std::unique_ptr<FoundItemFly> Fly(const std::string& layer, ProbeTitle& title, bool waitForFinish = false) {
        return std::make_unique<FoundItemFly>(&world_.world.Resources(), &sounds_, place_.get(),
                                              place_->GetLayer(layer), &group_, &title,
                                              world_.world.GUI().GetBackLayerWindow(), waitForFinish);
    }
    // One frame of `milliseconds` in which the flights update; the sounds asked for are
    // counted by name (a missing sound is logged with its name).
    void Frame(const std::vector<FoundItemFly*>& flights, uint32_t milliseconds = 50) {
        world_.world.Frame(milliseconds, [&] {
            place_->Update();
            for (FoundItemFly* flight : flights) flight->Update();
        });
        // The quotes around the name make sure that a whole name matches. The count is by log
        // line, so two flights that land in one frame count twice. It relies on the log holding
        // only this frame's lines; otherwise one request would be counted again in each later
        // frame.
        for (const char* sound : {FoundItemFly::kFlySound, FoundItemFly::kLandSound}) {
            const std::u16string name = u"'" + CorvaneEngine::ToWideString(sound) + u"'";
            for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
                if (line.find(name) != std::u16string::npos) soundsAsked_.push_back(sound);
            }
        }
    }
    // Works from the absolute position, so the result stays comparable when the picture moves from
    // the scene into a flight window. For the 40 x 40 key the centre is the corner plus (20, 20).
    Vector2 PictureCentre(const std::string& layer) const {
        const CorvaneEngine::GUIWindow& window = *place_->GetLayer(layer)->GetWindow();
        const Vector2 position = window.GetAbsolutePosition();
        return Vector2{position.x + window.GetSize().x * 0.5f, position.y + window.GetSize().y * 0.5f};
    }
    size_t Asked(const char* sound) const { return std::count(soundsAsked_.begin(), soundsAsked_.end(), sound); }

    // Declared first and so destroyed last: the place, the group and the sounds all go before the
    // world they were used in.
    SceneTest::ScenePlayerWorld world_;
    GameTools::SoundLibrary sounds_{1.0f, 1.0f, 1.0f, 1.0f};
    Ostrel::Group group_{nullptr, CorvaneEngine::Color{}, "gate", "key"};
    std::unique_ptr<SceneTools::ScenePlayer> place_;
    std::vector<std::string> soundsAsked_;
};

// The loop sorts each frame into waiting, flying or arrived by the flight's own elapsed time, then
// checks what must hold in that phase. One-time events are caught by comparing the state before
// and after the frame.
TEST_F(FoundItemFlyTest, APictureWaitsFliesAtItsSpeedLandsTheFrameAfterArrivalAndRests) {
    SceneTest::ScriptNotes().clear();
    ProbeTitle title(&group_, Vector2{650.0f, 80.0f});
    CorvaneEngine::GUIWindow& picture = *place_->GetLayer("key")->GetWindow();
    const Vector2 before = picture.GetAbsolutePosition();
    std::unique_ptr<FoundItemFly> flight = Fly("key", title);

    // Taken out of the scene into a window of its own, without a jump, in front of the title.
    EXPECT_EQ(picture.GetParent(), flight->GetFlightWindow());
    EXPECT_EQ(flight->GetFlightWindow()->GetParent(), world_.world.GUI().GetBackLayerWindow());
    EXPECT_EQ(flight->GetFlightWindow()->GetLayer(), FoundItemFly::kFlightWindowLayer);
    EXPECT_FLOAT_EQ(picture.GetAbsolutePosition().x, before.x);
    EXPECT_FLOAT_EQ(picture.GetAbsolutePosition().y, before.y);
    EXPECT_LT(picture.GetDepth(), title.GetWindow()->GetDepth());
    EXPECT_EQ(title.broughtToFront, 1);
    // The path is measured from the picture's centre, hence half of its 40 x 40 size.
    EXPECT_FLOAT_EQ(flight->GetStartX(), before.x + 20.0f);
    EXPECT_FLOAT_EQ(flight->GetStartY(), before.y + 20.0f);
    ASSERT_NE(flight->GetTrail(), nullptr);
    EXPECT_TRUE(flight->GetTrail()->emitting);

    const float straight = std::hypot(650.0f - flight->GetStartX(), 80.0f - flight->GetStartY());
    // The time on the way comes from the length of the curve, not from the straight distance,
    // which is shorter.
    const float duration = flight->GetCurve()->GetLength() / FoundItemFly::kSpeed;
    ASSERT_GT(flight->GetCurve()->GetLength(), straight);  // the curve swings past the title

    int landings = 0;
    bool arrived = false;
    while (!flight->IsFinished()) {
        const bool landedBefore = flight->IsLanded();
        Frame({flight.get()});
        // Time since the wait ended, negative while the picture still waits. With a wait of 0.28 s
        // and frames of 0.05 s, the fifth frame gives -0.03 and the sixth 0.02, the first one in
        // motion.
        const float moving = flight->GetElapsed() - FoundItemFly::kWaitTime;
        SCOPED_TRACE(moving);
        if (moving <= 0.0f) {
            // The lift animation already shows during the wait, but neither movement nor the fly
            // sound may have begun.
            EXPECT_EQ(place_->GetLayer("key")->cursor, "lift");
            EXPECT_FLOAT_EQ(picture.GetAbsolutePosition().x, before.x);
            EXPECT_EQ(Asked(FoundItemFly::kFlySound), 0u);
            continue;
        }
        // Checked in every frame after the wait, so a sound started again during the flight would
        // fail here.
        EXPECT_EQ(Asked(FoundItemFly::kFlySound), 1u);
        if (moving < duration) {
            // Along the curve, never farther from the start than the distance flown.
            const Vector2 centre = PictureCentre("key");
            // A straight line is never longer than the path along the curve, so speed times time
            // is an upper bound; the 0.01 allows for rounding.
            EXPECT_LE(std::hypot(centre.x - flight->GetStartX(), centre.y - flight->GetStartY()),
                      FoundItemFly::kSpeed * moving + 0.01f);
            EXPECT_FALSE(flight->IsLanded());
        } else {
            arrived = true;
            EXPECT_FALSE(flight->GetTrail()->emitting);
            EXPECT_NEAR(PictureCentre("key").x, 650.0f, 0.01f);
            EXPECT_NEAR(PictureCentre("key").y, 80.0f, 0.01f);
        }
        // True only in the frame in which the flight turns landed, so the title, sound, cursor,
        // variable and script call are all expected by the end of that same frame.
        if (flight->IsLanded() && !landedBefore) {
            ++landings;
            EXPECT_GT(moving, duration);
            EXPECT_EQ(title.crossOuts, 1);
            EXPECT_EQ(Asked(FoundItemFly::kLandSound), 1u);
            EXPECT_EQ(place_->GetLayer("key")->cursor, "landed");
            // The variable holds the x of the title window's corner as whole-number text, with the
            // fraction cut off.
            EXPECT_EQ(place_->GetVariable("_ho_item_position_key"),
                      std::to_string(static_cast<int>(title.GetWindow()->GetAbsolutePosition().x)));
            EXPECT_EQ(SceneTest::ScriptNotes(), std::vector<std::string>{"landed key"});
        }
        // The rest is counted from the moment of arrival, not from the landing, and has to be
        // exceeded, not just reached.
        EXPECT_EQ(flight->IsFinished(), moving - duration > FoundItemFly::kRestTime);
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(title.crossOuts, 1);
    EXPECT_EQ(title.waits, 0);
    EXPECT_EQ(Asked(FoundItemFly::kFlySound), 1u);
}

TEST_F(FoundItemFlyTest, TheLandingOfAWaitForFinishListSetsTheTitleWaitingInsteadOfCrossingItOut) {
    // A picture at its title still swings out past it and back: 60 units, 1/30 s.
    ProbeTitle title(&group_, PictureCentre("key"));
    std::unique_ptr<FoundItemFly> flight = Fly("key", title, true);
    EXPECT_NEAR(flight->GetCurve()->GetLength(), 2.0f * FoundItemFly::kOvershoot, 0.5f);
    for (int frame = 0; frame < 6; ++frame) Frame({flight.get()});  // 0.30 s: 0.02 s on the way
    EXPECT_FALSE(flight->IsLanded());
    // The seventh frame brings the clock to 0.35 s, so 0.07 s on the way, well past the 1/30 s
    // that the trip takes.
    Frame({flight.get()});
    EXPECT_TRUE(flight->IsLanded());
    EXPECT_EQ(title.waits, 1);
    EXPECT_EQ(title.crossOuts, 0);
}

TEST_F(FoundItemFlyTest, TheCurveSwingsPastTheTitleOnItsFarSideAndToTheRightWhenStraightAbove) {
    struct Case {
        float titleOffsetX;
        float side;
    };
    // `side` is the direction in which the curve should pass the title: 1 for right, -1 for left.
    for (const Case c : {Case{300.0f, 1.0f}, Case{-300.0f, -1.0f}, Case{0.0f, 1.0f}}) {
        SCOPED_TRACE(c.titleOffsetX);
        const Vector2 start = PictureCentre("key");
        ProbeTitle title(&group_, Vector2{start.x + c.titleOffsetX, 80.0f});
        std::unique_ptr<FoundItemFly> flight = Fly("key", title);
        const GameTools::Spline& curve = *flight->GetCurve();
        float farthest = 0.0f;
        for (float along = 0.0f; along <= curve.GetLength(); along += 5.0f) {
            // Multiplying by `side` makes an overshoot positive in either direction. For a title
            // 300 to the left, a point 320 to the left gives (-320 + 300) x -1 = 20. Points are
            // sampled every 5 units along the curve.
            farthest = std::max(farthest, (curve.GetPoint(along).x - (start.x + c.titleOffsetX)) * c.side);
        }
        EXPECT_GT(farthest, 10.0f);
    }
}

TEST_F(FoundItemFlyTest, TwoFlightsAtOnceEachHaveTheirOwnWindowAndTrailAndEachCrossesOutItsTitle) {
    ProbeTitle keyTitle(&group_, Vector2{650.0f, 80.0f});
    ProbeTitle cupTitle(&group_, Vector2{650.0f, 40.0f});
    std::unique_ptr<FoundItemFly> key = Fly("key", keyTitle);
    std::unique_ptr<FoundItemFly> cup = Fly("cup", cupTitle);
    EXPECT_NE(key->GetFlightWindow(), cup->GetFlightWindow());
    EXPECT_NE(key->GetTrail(), cup->GetTrail());
    // At most 60 frames, or 3 s, so a flight that never finishes fails the next check instead of
    // hanging the test.
    for (int frame = 0; frame < 60 && !(key->IsFinished() && cup->IsFinished()); ++frame) Frame({key.get(), cup.get()});
    EXPECT_TRUE(key->IsFinished() && cup->IsFinished());
    EXPECT_EQ(keyTitle.crossOuts, 1);
    EXPECT_EQ(cupTitle.crossOuts, 1);
    EXPECT_EQ(Asked(FoundItemFly::kLandSound), 2u);
}

TEST_F(FoundItemFlyTest, APlaceLeftMidFlightPutsThePictureBackHiddenWithoutCrossOutOrCall) {
    SceneTest::ScriptNotes().clear();
    CorvaneEngine::GUIManager& gui = world_.world.GUI();
    CorvaneEngine::ParticleSystemManager& systems = *CorvaneEngine::ParticleSystemManager::Instance();
    // Counted before the titles are made, which is why their two windows are added to the expected
    // number at the end.
    const size_t windowsBefore = gui.GetWindows().Size();
    const size_t systemsBefore = systems.Size();
    CorvaneEngine::GUIWindow& key = *place_->GetLayer("key")->GetWindow();
    CorvaneEngine::GUIWindow& cup = *place_->GetLayer("cup")->GetWindow();
    // Key and cup are sibling layers, so one parent serves to check both.
    CorvaneEngine::GUIWindow* home = key.GetParent();

    ProbeTitle keyTitle(&group_, Vector2{650.0f, 80.0f});
    ProbeTitle cupTitle(&group_, Vector2{650.0f, 40.0f});
    std::vector<std::unique_ptr<FoundItemFly>> flights;
    flights.push_back(Fly("key", keyTitle));
    flights.push_back(Fly("cup", cupTitle));
    // Seven frames leave 0.07 s of flight. At 60 units per 1/30 s that is about 126 units, while
    // the titles are more than 300 away, so both pictures are still under way.
    for (int frame = 0; frame < 7; ++frame) Frame({flights[0].get(), flights[1].get()});  // flying
    ASSERT_FALSE(flights[0]->IsLanded());

    TheGame::DeleteFoundItemFlies(flights);
    EXPECT_TRUE(flights.empty());
    for (CorvaneEngine::GUIWindow* picture : {&key, &cup}) {
        EXPECT_EQ(picture->GetParent(), home);
        EXPECT_EQ(picture->GetAlpha(), 0.0f);
        EXPECT_EQ(picture->GetEffectiveAlpha(), 0.0f);
    }
    EXPECT_EQ(gui.GetWindows().Size(), windowsBefore + 2);  // only the two titles' windows
    EXPECT_EQ(systems.Size(), systemsBefore);
    // One more frame without flights gives any late landing the chance to show itself before the
    // checks that nothing happened.
    Frame({});
    EXPECT_EQ(keyTitle.crossOuts + cupTitle.crossOuts, 0);
    EXPECT_TRUE(SceneTest::ScriptNotes().empty());
    EXPECT_EQ(place_->GetVariable("_ho_item_position_key"), "");
}

}  // namespace
