/*
 * Checks the GUI manager in two settings. The first tests run the whole engine and follow the
 * pointer from the system window into GUI units, then to the windows under it, along with the
 * widget lists and the order of the steps within a frame. The border bar tests build just the
 * managers the GUI needs, on a window whose desktop size they choose, and check the bars and
 * visible edges for desktops of different shapes. GUI coordinates have y growing upward, while
 * client coordinates grow downward.
 */
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SoftwareGraphicsInterface.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/engine/gui/GUITestSupport.h"

#include <cmath>

namespace {

using CorvaneEngine::GUIButton;
using CorvaneEngine::GUIManager;
using CorvaneEngine::GUIWindow;
using GUITest::Vector2;

class GUIManagerTest : public GUITest::GUIFixture {};

TEST_F(GUIManagerTest, PointerIsMappedToGUIUnitsAndRounded) {
    struct Case {
        Vector2 resolution;
        int32_t clientX, clientY;
        Vector2 expected;
    };
    // Client y is flipped from the last row and then scaled: 599 - 300 = 299 at 800 x 600, and
    // (599 - 590) / 10 = 0.9, rounded to 1, at 80 x 60. Rounding adds a half and cuts toward zero,
    // which is why -0.6 gives 0 and -1.6 gives -1.
    const Case cases[] = {
        {{800, 600}, 0, 0, {0, 599}},       {{800, 600}, 799, 599, {799, 0}},
        {{800, 600}, 400, 300, {400, 299}}, {{80, 60}, -6, 590, {0, 1}},  // x -0.6 becomes 0
        {{80, 60}, -16, 590, {-1, 1}},                                    // x -1.6 becomes -1
    };
    auto injector = TestSupport::InjectorForEngineWindow();
    for (const Case& c : cases) {
        gui_->SetVirtualResolution(c.resolution.x, c.resolution.y);
        injector.MouseMotion(c.clientX, c.clientY);
        RunFrame();
        EXPECT_EQ(gui_->GetMousePosition().x, c.expected.x) << c.clientX;
        EXPECT_EQ(gui_->GetMousePosition().y, c.expected.y) << c.clientY;
    }
    // Only the first of the eleven pointers is used.
    EXPECT_EQ(gui_->GetPointers().size(), GUIManager::kPointerCount);
    EXPECT_EQ(gui_->GetPointers()[1].x, 0.0f);
}

TEST_F(GUIManagerTest, SettingThePointerMovesTheSystemCursor) {
    gui_->SetMousePosition({100, 500});
    EXPECT_EQ(gui_->GetMousePosition().x, 100.0f);
    // The frame reads the pointer from the system again. Had the system cursor not been moved
    // along, the old position would come back here.
    RunFrame();
    EXPECT_EQ(gui_->GetMousePosition().x, 100.0f);
    EXPECT_EQ(gui_->GetMousePosition().y, 500.0f);
}

TEST_F(GUIManagerTest, RemovalMovesTheLastWidgetIntoTheGap) {
    CorvaneEngine::ShaderDescriptor plain;
    GUIButton* a = gui_->CreateButton({0, 0}, {10, 10}, nullptr, &plain);
    GUIButton* b = gui_->CreateButton({0, 0}, {10, 10}, nullptr, &plain);
    GUIButton* c = gui_->CreateButton({0, 0}, {10, 10}, nullptr, &plain);
    // Remove takes the button out of the list without deleting it; that is left to the caller.
    ASSERT_TRUE(gui_->GetButtons().Remove(a));
    delete a;
    // The last button, c, fills the gap at index 0 and b stays at 1. The list's order is not kept,
    // so an index is not a lasting handle.
    EXPECT_EQ(gui_->GetButtons()[0], c);
    EXPECT_EQ(gui_->GetButtons()[1], b);
    EXPECT_FALSE(gui_->GetButtons().Remove(a));
    // A frame after the deletion shows that the manager no longer reaches the deleted button.
    RunFrame();
}

TEST_F(GUIManagerTest, ThePointerIsOverTheTopWindowsListedAndShown) {
    CorvaneEngine::ShaderDescriptor plain;
    GUIWindow* panel = gui_->CreateImageWindow({100, 100}, {50, 50}, nullptr, &plain, gui_->GetFrontLayerWindow());
    gui_->SetMousePosition({120, 120});
    RunFrame();
    EXPECT_FALSE(gui_->IsPointerOverTopWindow());  // not listed
    gui_->AddTopWindow(panel);
    gui_->AddTopWindow(panel);
    // Listing the window takes effect without another frame, as the test is made against the
    // current pointer position.
    EXPECT_TRUE(gui_->IsPointerOverTopWindow());
    panel->visible = false;
    // Setting the flag alone is not enough; UpdateVisible has to follow so that the window's
    // effective visibility changes.
    panel->UpdateVisible();
    EXPECT_FALSE(gui_->IsPointerOverTopWindow());
    panel->visible = true;
    panel->UpdateVisible();
    gui_->SetMousePosition({300, 300});
    EXPECT_FALSE(gui_->IsPointerOverTopWindow());
    // Listed once however often it was added.
    EXPECT_TRUE(gui_->RemoveTopWindow(panel));
    EXPECT_FALSE(gui_->RemoveTopWindow(panel));
}

TEST_F(GUIManagerTest, EngineRunsTheInputStepAfterTheInputAndTheVisualsBeforeDrawing) {
    CorvaneEngine::ShaderDescriptor plain;
    GUIWindow* window = gui_->CreateImageWindow({100, 100}, {50, 50}, nullptr, &plain, gui_->GetMiddleLayerWindow());
    auto injector = TestSupport::InjectorForEngineWindow();
    // Client y 479 is 599 - 479 = 120 in GUI units, inside the window that spans 100 to 150.
    injector.MouseMotion(120, 479);  // GUI (120, 120)
    injector.MouseButton(SDL_BUTTON_LEFT, true, 120, 479);
    // The press came with the pointer's move: the first frame sees the pointer over the
    // window, the next one the press.
    engine_->BeginFrame();
    EXPECT_TRUE(window->hover);
    EXPECT_FALSE(gui_->IsMouse1Pressed());
    // The input step has run, but the model still has its old x translation. It becomes 100 during
    // the later steps of the frame, before the drawing is done.
    EXPECT_FLOAT_EQ(window->GetModel()->worldMatrix.m[3], 0.0f);
    engine_->UpdateSystems();
    engine_->Render();
    EXPECT_FLOAT_EQ(window->GetModel()->worldMatrix.m[3], 100.0f);
    engine_->EndFrame();
    world_.Clock().Advance(16);
    // The button has been down since the previous frame; this is the first frame that reports it,
    // as both pressed and held.
    engine_->BeginFrame();
    EXPECT_TRUE(window->hover);
    EXPECT_TRUE(gui_->IsMouse1Pressed());
    EXPECT_TRUE(gui_->IsMouse1Held());
    engine_->UpdateSystems();
    engine_->Render();
    engine_->EndFrame();
}

// The GUI on a window double whose desktop the test chooses.
class BorderBarTest : public ::testing::Test {
protected:
    // The managers are created in the order they depend on each other, with the GUI last. A test
    // may call Start again after TearDown to try another desktop.
    void Start(const GraphicsTest::WindowSetup& setup) {
        environment_ = std::make_unique<GraphicsTest::GraphicsTestEnvironment>(setup);
        environment_->StartWith(std::make_unique<CorvaneEngine::SoftwareGraphicsInterface>());
        CorvaneEngine::CameraManager::Instance(new CorvaneEngine::CameraManager);
        CorvaneEngine::ShaderManager::Instance(new CorvaneEngine::ShaderManager);
        CorvaneEngine::ModelManager::Instance(new CorvaneEngine::ModelManager);
        gui_ = GUIManager::Instance(new GUIManager);
    }
    void TearDown() override {
        // The GUI goes before the model and shader managers that it was created on. Tests also
        // call this by hand, and the framework then runs it once more, so it has to work when
        // everything is already gone.
        GUIManager::Reset();
        CorvaneEngine::ModelManager::Reset();
        CorvaneEngine::ShaderManager::Reset();
        environment_.reset();
    }

    std::unique_ptr<GraphicsTest::GraphicsTestEnvironment> environment_;
    GUIManager* gui_ = nullptr;
};

TEST_F(BorderBarTest, BarsFillTheSidesOfAFullScreenOfAnotherShape) {
    struct Case {
        uint32_t desktopWidth, desktopHeight;
        bool fullScreen;
        bool shown;
        Vector2 position0, size0, position1, size1;
    };
    // At 1920 x 1080 the 600 units of height make 1066.667 units of width, 133.333 more on each
    // side. The left bar runs from -134.333 to 1, one unit past the screen edge and one into the
    // game. At 1280 x 1024 the height is 640, so 20 units are left above and below; those bars are
    // 21 high and end exactly at the game's edge.
    const Case cases[] = {
        // 16:9 desktop, 4:3 game: bars left and right, overlapping the game by one unit.
        {1920, 1080, true, true, {-134.333f, 0}, {135.333f, 600}, {799, 0}, {135.333f, 600}},
        {1920, 1080, false, false, {-134.333f, 0}, {135.333f, 600}, {799, 0}, {135.333f, 600}},
        // 5:4 desktop: bars below and above.
        {1280, 1024, true, true, {0, -21}, {800, 21}, {0, 600}, {800, 21}},
        // Same shape: no bars, and they stay where they were made.
        {1600, 1200, true, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Start({800, 600, c.desktopWidth, c.desktopHeight, c.fullScreen});
        EXPECT_EQ(gui_->GetMousePosition().x, 0.0f);  // the first of the eleven pointers
        gui_->SetVirtualResolution(800, 600);
        // The bars are placed and shown or hidden in Update, from the virtual resolution set just
        // before. In a window they get the same place as in full screen but stay hidden.
        gui_->Update();
        for (int i = 0; i < 2; ++i) {
            GUIWindow* bar = gui_->GetBorderBar(i);
            const Vector2 position = i == 0 ? c.position0 : c.position1;
            const Vector2 size = i == 0 ? c.size0 : c.size1;
            EXPECT_EQ(bar->IsEffectivelyVisible(), c.shown) << c.desktopWidth;
            EXPECT_NEAR(bar->GetPosition().x, position.x, 0.001f) << c.desktopWidth;
            EXPECT_NEAR(bar->GetPosition().y, position.y, 0.001f) << c.desktopWidth;
            EXPECT_NEAR(bar->GetSize().x, size.x, 0.001f) << c.desktopWidth;
            EXPECT_NEAR(bar->GetSize().y, size.y, 0.001f) << c.desktopWidth;
            EXPECT_EQ(bar->GetModel()->viewDepth, GUIManager::kBorderBarDepth);
        }
        TearDown();
    }
}

TEST_F(BorderBarTest, VisibleEdgesWidenWithTheDesktopInFullScreen) {
    Start({800, 600, 1920, 1080, true});
    gui_->SetVirtualResolution(800, 600);
    // Half of the extra width, (1066.667 - 800) / 2 = 133.333, lies on each side of the game. The
    // bars' extra unit isn't part of the visible area.
    EXPECT_NEAR(gui_->GetVisibleLeft(), -133.333f, 0.01f);
    EXPECT_NEAR(gui_->GetVisibleRight(), 933.333f, 0.01f);
    // The managers of the first setup must be gone before Start installs new ones.
    TearDown();
    Start({800, 600, 1920, 1080, false});
    gui_->SetVirtualResolution(800, 600);
    // In a window the desktop's shape has no influence, so the edges are exactly those of the
    // virtual resolution.
    EXPECT_EQ(gui_->GetVisibleLeft(), 0.0f);
    EXPECT_EQ(gui_->GetVisibleRight(), 800.0f);
}

}  // namespace
