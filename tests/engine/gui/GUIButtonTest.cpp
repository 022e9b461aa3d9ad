/*
 * Tests how GUI buttons and check boxes turn pointer input into hover, press and click, which
 * model frame they show, and how sound sets rotate. The fixture fills two sound sets and makes one
 * button with eight frames. Most tests feed a control one frame of input at a time through Step
 * and then read its state; the overlap test sends window events through the manager instead.
 * Sounds are counted by the rotation index of their set.
 */
#include "engine/core/SoundManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITestSupport.h"

namespace {

using CorvaneEngine::GUIButton;
using CorvaneEngine::GUICheckBox;
using GUITest::Vector2;

// The button covers 0 to 100 both ways from its corner at the origin, so the first point is inside
// it and the second well outside.
constexpr Vector2 kOver{50, 50};
constexpr Vector2 kOff{500, 500};

// Every step a sound of the set is played moves the set's rotation on by one; sets of
// twenty sounds make that a play count.
class GUIButtonTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        // The base set-up must run first, since gui_ is used right after it.
        GUIFixture::SetUp();
        for (const char* set : {"gui_default_button_select", "gui_default_button_click"}) {
            // The index wraps to 0 after twenty plays, so it works as a count only up to 19 plays
            // in one test.
            for (int i = 0; i < 20; ++i) gui_->GetSoundManager()->AddSound(set, "sounds/click.wav", false);
        }
        // Eight frames give the highest check box state, 7, a frame of its own.
        frames_.AddFrameSequenceStage("button00", 8, 0.0f, false, true);
        button_ = gui_->CreateButton({0, 0}, {100, 100}, nullptr, &frames_);
    }

    // The set must be one that SetUp filled, because the lookup result is used without a null
    // check.
    uint32_t Plays(const char* set) const { return gui_->GetSoundManager()->FindSet(set)->GetIndex(); }

    // The frame the visual pass shows.
    static float Frame(const CorvaneEngine::GUIButton& button) {
        // The animation's time is the frame number. This works only for a model that has a state
        // animation; a button with a single still texture has none.
        return CorvaneEngine::FindStateAnimation(button.GetModel())->time;
    }

    CorvaneEngine::ShaderDescriptor frames_;
    GUIButton* button_ = nullptr;
};

TEST_F(GUIButtonTest, ClickNeedsPressAndReleaseOverTheButton) {
    // held is true as long as the mouse button is down, pressed only in the step where it goes
    // down. The states are 0 for normal, 1 for hovered and 2 for pressed.
    struct Step {
        Vector2 pointer;
        bool held;
        bool pressed;
        int32_t state;
        bool clicked;
    };
    // Press over the button, drag off and back, release: one click.
    const Step dragBack[] = {{kOver, true, true, 2, false},
                             {kOff, true, false, 0, false},
                             {kOver, true, false, 2, false},
                             {kOver, false, false, 1, true},
                             {kOver, false, false, 1, false}};
    for (const Step& s : dragBack) {
        // Dragging off shows state 0 but the press is remembered, so coming back gives 2 again.
        // The click lasts for one step: the fifth row, with the same input as the fourth, expects
        // none.
        GUIFixture::Step(*button_, s.pointer, s.held, s.pressed);
        EXPECT_EQ(button_->GetState(), s.state);
        EXPECT_EQ(button_->IsClicked(), s.clicked);
    }
    EXPECT_EQ(Plays("gui_default_button_click"), 1u);

    // Press over it, drag off, release: no click, normal state, the click sound once.
    const Step dragOff[] = {
        {kOver, true, true, 2, false}, {kOff, true, false, 0, false}, {kOff, false, false, 0, false}};
    for (const Step& s : dragOff) {
        GUIFixture::Step(*button_, s.pointer, s.held, s.pressed);
        EXPECT_EQ(button_->GetState(), s.state);
        EXPECT_EQ(button_->IsClicked(), s.clicked);
    }
    // The count rises from 1 to 2 although nothing was clicked, so the sound belongs to the press
    // and not to the click.
    EXPECT_EQ(Plays("gui_default_button_click"), 2u);

    // A press that began outside never presses the button.
    GUIFixture::Step(*button_, kOff, true, true);
    GUIFixture::Step(*button_, kOver, true, false);
    GUIFixture::Step(*button_, kOver, false, false);
    EXPECT_FALSE(button_->IsClicked());
    EXPECT_FALSE(button_->IsPressed());
}

TEST_F(GUIButtonTest, DisablingWhilePressedEndsThePressWithoutAClick) {
    GUIFixture::Step(*button_, kOver, true, true);
    ASSERT_TRUE(button_->IsPressed());
    button_->enabled = false;
    // Changing the field alone is not enough here; this call follows each change so that the
    // button acts on it.
    button_->UpdateEnabled();
    EXPECT_FALSE(GUIFixture::Step(*button_, kOver, true, false));
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_EQ(button_->GetVisualState(), GUIButton::kDisabled);

    button_->enabled = true;
    button_->UpdateEnabled();
    EXPECT_EQ(button_->GetVisualState(), GUIButton::kNormal);
    // The release comes over an enabled button, yet the press ended when it was disabled, so there
    // is no click.
    GUIFixture::Step(*button_, kOver, false, false);
    EXPECT_FALSE(button_->IsClicked());
}

TEST_F(GUIButtonTest, HoveringPlaysTheSelectSoundOnce) {
    // A new button counts as hovered before: one made under the pointer stays silent.
    GUIFixture::Step(*button_, kOver);
    EXPECT_EQ(Plays("gui_default_button_select"), 0u);
    GUIFixture::Step(*button_, kOff);
    // Taken after the pointer has left, so that the next entry counts as new. Five frames over the
    // button then add one play, and leaving arms the sound again.
    const uint32_t before = Plays("gui_default_button_select");
    for (int frame = 0; frame < 5; ++frame) GUIFixture::Step(*button_, kOver);
    EXPECT_EQ(Plays("gui_default_button_select"), before + 1);
    GUIFixture::Step(*button_, kOff);
    GUIFixture::Step(*button_, kOver);
    EXPECT_EQ(Plays("gui_default_button_select"), before + 2);
}

TEST_F(GUIButtonTest, OverlappingButtonsAreAllClickedThroughTheManager) {
    GUIButton* other = gui_->CreateButton({50, 50}, {100, 100}, nullptr, &frames_);
    // GUI y runs upwards, so pixel row 520 becomes 600 - 1 - 520 = 79. The point (60, 79) lies in
    // both the 0 to 100 and the 50 to 150 square.
    auto injector = TestSupport::InjectorForEngineWindow();
    // Client pixel (60, 520) is GUI point (60, 79) in an 800 x 600 window.
    injector.MouseMotion(60, 520);
    RunFrame();
    EXPECT_TRUE(button_->hover);
    EXPECT_TRUE(other->hover);
    // Press and release get a frame each, so that the buttons see the mouse button go down before
    // it comes up.
    injector.MouseButton(SDL_BUTTON_LEFT, true, 60, 520);
    RunFrame();
    injector.MouseButton(SDL_BUTTON_LEFT, false, 60, 520);
    RunFrame();
    EXPECT_TRUE(button_->IsClicked());
    EXPECT_TRUE(other->IsClicked());
}

TEST_F(GUIButtonTest, CheckBoxShowsItsStateInEightFrames) {
    GUICheckBox* box = gui_->CreateCheckBox({0, 0}, {100, 100}, nullptr, &frames_);
    EXPECT_EQ(box->clickSound, "gui_default_check_box_click");
    // Being checked adds 3 to the button state. The first click checks the box under the pointer,
    // 1 + 3 = 4, and the second clears it again, giving 1.
    const int32_t expected[] = {4, 1};
    for (int32_t frame : expected) {
        GUIFixture::Step(*box, kOver, true, true);
        GUIFixture::Step(*box, kOver, false, false);
        ASSERT_TRUE(box->UpdateModelFrame());
        EXPECT_EQ(box->GetVisualState(), frame);
        EXPECT_EQ(Frame(*box), static_cast<float>(frame));
    }
    box->checked = true;
    box->enabled = false;
    box->UpdateEnabled();
    box->UpdateModelFrame();
    // The disabled frames come last: 6 when cleared and 7 when checked.
    EXPECT_EQ(Frame(*box), 7.0f);
    box->checked = false;
    // The visual state is worked out from the fields when asked, so it changes without another
    // UpdateModelFrame.
    EXPECT_EQ(box->GetVisualState(), 6);
}

TEST_F(GUIButtonTest, StateFramesNeedEnoughFrames) {
    // Fewer than two frames: the model is left as it is.
    CorvaneEngine::ShaderDescriptor still;
    still.AddTextureStage("still", false, true);
    GUIButton* plain = gui_->CreateButton({0, 0}, {100, 100}, nullptr, &still);
    EXPECT_EQ(CorvaneEngine::FindStateAnimation(plain->GetModel()), nullptr);
    EXPECT_TRUE(plain->UpdateModelFrame());

    // A frame the control does not have shows frame 0.
    CorvaneEngine::ShaderDescriptor four;
    // Frames 0 to 3 exist, but a checked and hovered box has state 4. The state itself is still
    // reported as 4; only the shown frame falls back to 0.
    four.AddFrameSequenceStage("four00", 4, 0.0f, false, true);
    GUICheckBox* box = gui_->CreateCheckBox({0, 0}, {100, 100}, nullptr, &four);
    box->checked = true;
    GUIFixture::Step(*box, kOver);
    box->UpdateModelFrame();
    EXPECT_EQ(box->GetVisualState(), 4);
    EXPECT_EQ(Frame(*box), 0.0f);
}

TEST(GUISoundSets, PlayInRotationStartingWithTheSecond) {
    TestSupport::EngineEnvironment world;
    // The engine must exist before the managers are fetched through Instance.
    CorvaneEngine::Engine engine(world.Settings());
    CorvaneEngine::GUISoundManager& sounds = *CorvaneEngine::GUIManager::Instance()->GetSoundManager();
    for (const char* file : {"a.wav", "b.wav", "c.wav"}) sounds.AddSound("set", file, true);
    // Nothing is added without a set name or a file name.
    sounds.AddSound("", "d.wav", true);
    sounds.AddSound("set", "", true);
    const CorvaneEngine::GUISoundSet& set = *sounds.FindSet("set");
    ASSERT_EQ(set.GetSounds().size(), 3u);
    EXPECT_EQ(sounds.GetSetCount(), 1u);

    CorvaneEngine::SoundManager& engineSounds = *CorvaneEngine::SoundManager::Instance();
    // The index moves on before the sound is chosen, so from 0 it goes to 1 and 2 and then wraps
    // round to 0.
    const uint32_t expected[] = {1, 2, 0, 1};  // B, C, A, B
    for (uint32_t index : expected) {
        sounds.PlaySound("set");
        EXPECT_EQ(set.GetIndex(), index);
        EXPECT_EQ(engineSounds.GetPendingRequest(set.GetSounds()[index]), CorvaneEngine::SoundManager::kPlayRequest);
    }
    // An unknown name is ignored and must leave the other set's rotation alone.
    sounds.PlaySound("never added");
    EXPECT_EQ(set.GetIndex(), 1u);

    // A set without sounds plays nothing.
    CorvaneEngine::GUISoundSet empty;
    // With no sounds there is nothing to rotate through, so the result is null and the index stays
    // 0.
    EXPECT_EQ(empty.Next(), nullptr);
    EXPECT_EQ(empty.GetIndex(), 0u);
}

}  // namespace
