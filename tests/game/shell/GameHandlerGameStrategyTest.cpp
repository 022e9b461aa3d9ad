// The strategy guide in a fixture interface scene with five chapter buttons, a guide of
// three chapters and screenshots on disk: the first opening, turning pages across chapters
// and at both ends, chapter labels, pictures and the zoom, and frames of a page and of the
// zoom read back from the software device.
#include "game/shell/GameHandlerGameStrategy.h"

#include "engine/core/FatalError.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/StrategyGuideReader.h"
#include "tests/game/shell/ScreenTestSupport.h"
#include "tests/support/SceneWorld.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TheGame::GameHandlerGameStrategy;

// Built from a compile-time source path, so the golden pictures are read from the source tree and
// need no copy beside the test binary.
const fs::path kGoldenFolder = fs::path(CORVANE_SOURCE_DIR) / "tests/game/shell/data";

// Pages are numbered through the whole book: "arrival" has 1 and 2, "lighthouse" 3, "storm" 4 and
// 5. The numbers expected in the tests follow from these counts, so adding or moving a page shifts
// them. The `note` element and the loose text inside `ul` are there to be skipped, and "gone.png"
// is named here although the fixture writes no such file.
constexpr const char* kGuide = R"(<strategy_guide><guide>
  <chapter><h2>arrival</h2>
    <page><img src="harbour.png"/><ul><li>walk to the pier</li><li>take the rope</li></ul></page>
    <page><ul><li>open the gate</li></ul></page>
  </chapter>
  <note>not a chapter</note>
  <chapter><h2>lighthouse</h2>
    <page><img src="lamp.png"/><img src="gone.png"/><ul><p>climb</p>text between<p>light the lamp</p></ul></page>
  </chapter>
  <chapter><h2>storm</h2>
    <page><ul><li>close the shutters</li></ul></page>
    <page><img src="harbour.png"/><ul><li>wait</li></ul></page>
  </chapter>
</guide></strategy_guide>)";

// Buttons stack downwards in steps of 40 units with a height of 30: button 0 sits at y = 520,
// button 4 at 520 - 160 = 360. The nested label has to be called `text`, because the tests reach
// it as "button_N/text".
std::string ChapterButton(int n) {
    const std::string y = std::to_string(520 - n * 40);
    return "<button_" + std::to_string(n) +
           " type=\"button\" shader=\"scene/white\" color=\"0.3 0.3 0.5 1\" position=\"20 " + y +
           "\" size=\"160 30\"><text type=\"text_label\" size=\"160 30\" font=\"guide\" alignment_h=\"center\" "
           "alignment_v=\"center\"/></button_" +
           std::to_string(n) + ">";
}

// Icons start at x = 200, 400 and 600 and are 202 wide, so neighbours overlap by two units. A
// click aimed at the centre of icon 0, x = 301, stays clear of icon 1.
std::string Icon(int n) {
    return "<icon_" + std::to_string(n) + " shader=\"scene/white\" color=\"0.5 0.5 0.5 1\" position=\"" +
           std::to_string(200 + n * 200) + " 330\" size=\"202 146\"/>";
}

std::string StrategyScene() {
    std::string buttons;
    // Five buttons against the three chapters of kGuide leave buttons 3 and 4 without a chapter,
    // which the label test relies on.
    for (int n = 0; n < 5; ++n) buttons += ChapterButton(n);
    return R"(<s><animations/><layers><window_strategy shader="scene/white" color="0.1 0.1 0.2 1" size="800 600">
          <chapters_menu>)" +
           buttons + R"(</chapters_menu>
          <inner_menu>
            <common_text type="text_label" position="200 150" size="400 150" font="guide" multi_line="1"/>
            <common_text_full type="text_label" position="200 150" size="580 300" font="guide" multi_line="1"/>
            <pages><text type="text_label" position="380 40" size="40 20" font="guide"/></pages>)" +
           Icon(0) + Icon(1) + Icon(2) + R"(
            <arrow_left type="button" shader="scene/white" position="300 40" size="40 20"/>
            <arrow_right type="button" shader="scene/white" position="460 40" size="40 20"/>
          </inner_menu>
          <button_back type="button" shader="scene/white" position="700 40" size="60 20"/>
        </window_strategy></layers><maps/></s>)";
}

// A 1024 × 512 screenshot shrunk to 64 × 32: the 40 × 23 picture at the top left in one
// colour, the unused rest of the texture in magenta.
TestSupport::Picture Screenshot(uint32_t colour) {
    TestSupport::Picture picture{64, 32, {}};
    for (uint32_t y = 0; y < 32; ++y) {
        // A picture sampled beyond its used corner would bring magenta into the golden frames, so
        // a wrong texture rectangle shows up there.
        for (uint32_t x = 0; x < 64; ++x) picture.pixels.push_back(x < 40 && y < 23 ? colour : 0xFFFF00FFu);
    }
    return picture;
}

// Tests talk to the handler as the scene's scripts would: through `variables_` and through
// simulated mouse and key input. The usual order is WriteGuide, Make, one Frame, then Open;
// pointing and clicking need the scene to have been stepped by Frame.
class GameHandlerGameStrategyTest : public ::testing::Test {
protected:
    // The font is installed before the scene is built, since the scene's labels name it, and the
    // screenshots are on disk before a test makes a handler.
    GameHandlerGameStrategyTest() {
        world_.Resources();
        ScreenTest::InstallBlockFont(world_.Install(), "guide", 14.0f);
        world_.WritePicture("extras/strategy_guide/screens/harbour.png", Screenshot(0xFF3080C0u));
        world_.WritePicture("extras/strategy_guide/screens/lamp.png", Screenshot(0xFFE0C040u));
        scene_ = std::make_unique<SceneTest::TestScene>(world_, StrategyScene());
    }

    // Has to run before Make: the handler reads the guide while it is constructed, which is why a
    // broken guide throws from Make itself.
    void WriteGuide(const std::string& text) const {
        Authoring::WriteFile(world_.Install() / "extras/strategy_guide/guide.xml", text);
    }
    // Gives the handler its three links to the fixture: a window lookup that answers null for an
    // unknown layer, the shared variables, and a callback that records cursor names. The callbacks
    // capture the fixture, so the handler must not outlive it; the tests keep it in a local.
    std::unique_ptr<GameHandlerGameStrategy> Make() {
        TheGame::WindowSceneAccess access;
        access.findLayerWindow = [this](const std::string& path) -> CorvaneEngine::GUIWindow* {
            SceneTools::SceneLayer* layer = scene_->layers->FindLayer("", path);
            return layer != nullptr ? layer->GetWindow() : nullptr;
        };
        access.variables = &variables_;
        return std::make_unique<GameHandlerGameStrategy>(access, nullptr,
                                                         [this](const std::string& name) { cursors_.push_back(name); });
    }
    // The scene steps before the handler, so Update sees button states that already include this
    // frame's input.
    void Frame(GameHandlerGameStrategy& handler) {
        world_.Frame(16, [&] {
            scene_->Step();
            handler.Update();
        });
    }
    void Frames(GameHandlerGameStrategy& handler, int count) {
        for (int i = 0; i < count; ++i) Frame(handler);
    }
    void Open(GameHandlerGameStrategy& handler) {
        variables_.SetVariable(GameHandlerGameStrategy::kOpenVariable, "1");
        Frame(handler);
    }
    // Aims at the centre of the window and turns GUI coordinates, which grow upwards, into client
    // ones, which grow downwards. With button 2 at (20, 440) and size 160 × 30 the centre is (100,
    // 455), so the pointer goes to (100, 144). The point is kept in `x_` and `y_` for Click.
    void PointAt(GameHandlerGameStrategy& handler, const std::string& path) {
        const CorvaneEngine::GUIWindow& window = scene_->Window(path);
        const CorvaneEngine::Vector2 at = window.GetAbsolutePosition();
        x_ = static_cast<int32_t>(at.x + window.GetSize().x / 2);
        y_ = static_cast<int32_t>(599.0f - (at.y + window.GetSize().y / 2));
        world_.Input().MouseMotion(x_, y_);
        Frames(handler, 2);
    }
    // Press and release fall into separate frames, so the scene sees the button held for one frame
    // and let go in the next. With the two frames of PointAt a click costs four frames.
    void Click(GameHandlerGameStrategy& handler, const std::string& path) {
        PointAt(handler, path);
        world_.Input().MouseButton(SDL_BUTTON_LEFT, true, x_, y_);
        Frame(handler);
        world_.Input().MouseButton(SDL_BUTTON_LEFT, false, x_, y_);
        Frame(handler);
    }
    // Casting to a reference makes a path that leads to another kind of window throw std::bad_cast
    // instead of handing back a null pointer.
    CorvaneEngine::GUITextLabel& Label(const std::string& path) {
        return dynamic_cast<CorvaneEngine::GUITextLabel&>(scene_->Window(path));
    }
    std::u16string PageNumber() { return Label("window_strategy/inner_menu/pages/text").GetText(); }
    bool Shown(const std::string& path) { return scene_->Window(path).IsEffectivelyVisible(); }
    std::string Variable(const char* name) const { return variables_.GetVariable(name); }

    // Declared before `scene_`, which is built from it, so the scene is destroyed first.
    SceneTest::SceneWorld world_;
    SceneTools::SceneVariableManager variables_;
    std::unique_ptr<SceneTest::TestScene> scene_;
    // Cursor names in the order the handler asked for them; the last one is the cursor now in
    // force.
    std::vector<std::string> cursors_;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

TEST_F(GameHandlerGameStrategyTest, TheGuideIsReadIntoChaptersWithPagesNumberedAcrossThem) {
    auto root = GameTools::XMLParser().ParseMemoryWide(kGuide, std::char_traits<char>::length(kGuide), u"guide.xml");
    const TheGame::StrategyGuideChapters chapters = TheGame::StrategyGuideReader::Read(*root);
    // The `note` between the first two chapters is not counted.
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[1]->title, u"lighthouse");
    ASSERT_EQ(chapters[0]->pages.size(), 2u);
    EXPECT_EQ(chapters[0]->pages[0]->images, (std::vector<std::string>{"harbour.png"}));
    EXPECT_EQ(chapters[0]->pages[0]->lines, (std::vector<std::u16string>{u"walk to the pier", u"take the rope"}));
    // Any child of "ul" is a line; text between them is not.
    EXPECT_EQ(chapters[1]->pages[0]->lines, (std::vector<std::u16string>{u"climb", u"light the lamp"}));
    // Two pages of "arrival" come first, so the only page of "lighthouse" is 1 + 2 = 3 although
    // its index within the chapter is 0.
    EXPECT_EQ(chapters[1]->pages[0]->number, 3u);
    EXPECT_EQ(chapters[2]->pages[1]->number, 5u);
}

TEST_F(GameHandlerGameStrategyTest, AMissingGuideIsEmptyAndABrokenOneEndsTheGame) {
    // No guide has been written yet. A missing file gives an empty book whose window still opens,
    // with blank labels and no page number.
    auto empty = Make();
    EXPECT_TRUE(empty->GetChapters().empty());
    Frame(*empty);
    Open(*empty);
    EXPECT_TRUE(empty->IsOpen());
    EXPECT_EQ(Label("window_strategy/chapters_menu/button_0/text").GetText(), u"");
    EXPECT_EQ(PageNumber(), u"");

    // Three elements are left unclosed. Unlike a missing file, one that cannot be parsed is fatal
    // already in the constructor.
    WriteGuide("<strategy_guide><guide><chapter>");
    EXPECT_THROW(Make(), CorvaneEngine::FatalError);
}

TEST_F(GameHandlerGameStrategyTest, TheFirstOpeningShowsTheSecondChapterAndArrowsStopAtTheEndsOfTheBook) {
    WriteGuide(kGuide);
    auto handler = Make();
    Frame(*handler);
    EXPECT_EQ(Variable(GameHandlerGameStrategy::kFirstPageVariable), "1");
    // A marker value takes the place of the "1" from the first frame, so a write to this variable
    // during opening would be noticed below.
    variables_.SetVariable(GameHandlerGameStrategy::kFirstPageVariable, "menu shown");
    Open(*handler);
    // Chapter indices count from zero: the guide opens on "lighthouse", whose first page is number
    // 3.
    EXPECT_EQ(handler->GetCurrentChapter(), 1u);
    EXPECT_EQ(handler->GetCurrentPage(), 0u);
    EXPECT_EQ(PageNumber(), u"3");
    EXPECT_EQ(Variable(GameHandlerGameStrategy::kFirstPageVariable), "menu shown");

    // Expected state after one arrow click: zero-based chapter, zero-based page within it, and the
    // number printed on the page.
    struct Turn {
        const char* arrow;
        uint32_t chapter;
        uint32_t page;
        const char16_t* number;
    };
    // The walk starts at 1/0. Turning past a chapter's last page leads to the next chapter's
    // first; turning back from 1/0 leads to 0/1, the last page of the chapter before. The repeated
    // rows 2/1 and 0/0 are clicks at the ends of the book, which change nothing. The last row ends
    // at page 3, the number expected after reopening.
    for (const Turn t :
         {Turn{"arrow_right", 2, 0, u"4"}, Turn{"arrow_right", 2, 1, u"5"}, Turn{"arrow_right", 2, 1, u"5"},
          Turn{"arrow_left", 2, 0, u"4"}, Turn{"arrow_left", 1, 0, u"3"}, Turn{"arrow_left", 0, 1, u"2"},
          Turn{"arrow_left", 0, 0, u"1"}, Turn{"arrow_left", 0, 0, u"1"}, Turn{"arrow_right", 0, 1, u"2"},
          Turn{"arrow_right", 1, 0, u"3"}}) {
        SCOPED_TRACE(std::string(t.arrow) + " to " + std::to_string(t.chapter) + "/" + std::to_string(t.page));
        Click(*handler, std::string("window_strategy/inner_menu/") + t.arrow);
        EXPECT_EQ(handler->GetCurrentChapter(), t.chapter);
        EXPECT_EQ(handler->GetCurrentPage(), t.page);
        EXPECT_EQ(PageNumber(), t.number);
    }

    // The chapter and page survive closing and reopening.
    variables_.SetVariable(GameHandlerGameStrategy::kOpenVariable, "");
    Frame(*handler);
    EXPECT_FALSE(handler->IsOpen());
    Open(*handler);
    EXPECT_EQ(PageNumber(), u"3");
}

TEST_F(GameHandlerGameStrategyTest, OnlyChaptersGetButtonLabelsWhoseColoursFollowThePointerAndAClickChoosesTheChapter) {
    WriteGuide(kGuide);
    auto handler = Make();
    Frame(*handler);
    Open(*handler);
    const char16_t* titles[] = {u"arrival", u"lighthouse", u"storm", u"", u""};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(Label("window_strategy/chapters_menu/button_" + std::to_string(n) + "/text").GetText(), titles[n])
            << n;
    }
    PointAt(*handler, "window_strategy/chapters_menu/button_2");
    // Reads the colour from the label's base rule, where the handler puts the pointer colours. Red
    // 0 marks the label under the pointer, while the other labels checked keep a full channel.
    auto colour = [&](int n) {
        return Label("window_strategy/chapters_menu/button_" + std::to_string(n) + "/text").GetBaseRule()->color;
    };
    EXPECT_FLOAT_EQ(colour(2).r, 0.0f);
    EXPECT_FLOAT_EQ(colour(0).r, 1.0f);
    EXPECT_FLOAT_EQ(colour(1).g, 1.0f);

    Click(*handler, "window_strategy/chapters_menu/button_2");
    // Choosing a chapter lands on its first page, here number 4, and sets two variables that the
    // scene can react to. The back button later returns the first of them to "1".
    EXPECT_EQ(Variable(GameHandlerGameStrategy::kFirstPageVariable), "0");
    EXPECT_EQ(Variable(GameHandlerGameStrategy::kPagesStateVariable), "show");
    EXPECT_EQ(PageNumber(), u"4");
    Click(*handler, "window_strategy/button_back");
    EXPECT_EQ(Variable(GameHandlerGameStrategy::kFirstPageVariable), "1");
}

TEST_F(GameHandlerGameStrategyTest, PicturesShowInTheirIconsAndAPageWithoutPicturesUsesTheFullWidthText) {
    WriteGuide(kGuide);
    auto handler = Make();
    Frame(*handler);
    Open(*handler);
    // Chapter 1: "lamp.png" is on disk, "gone.png" is not.
    EXPECT_TRUE(Shown("window_strategy/inner_menu/icon_0"));
    EXPECT_FALSE(Shown("window_strategy/inner_menu/icon_1"));
    EXPECT_FALSE(Shown("window_strategy/inner_menu/icon_2"));
    // An assertion rather than an expectation, because the next line goes through the pointer.
    ASSERT_NE(handler->GetPagePictures()[0], nullptr);
    EXPECT_EQ(handler->GetPagePictures()[0]->GetParent(), &scene_->Window("window_strategy/inner_menu/icon_0"));
    EXPECT_EQ(handler->GetPagePictures()[1], nullptr);
    EXPECT_TRUE(Shown("window_strategy/inner_menu/common_text"));
    EXPECT_FALSE(Shown("window_strategy/inner_menu/common_text_full"));
    // The two `p` lines are joined by a newline, and the loose text between them is dropped.
    EXPECT_EQ(Label("window_strategy/inner_menu/common_text").GetText(), u"climb\nlight the lamp");
    EXPECT_FLOAT_EQ(Label("window_strategy/inner_menu/common_text").GetLineSpacing(), 1.0f);

    // The first page of "storm" has no `img`, so the icon is hidden, the old picture is let go,
    // and the text moves from the 400 wide label to the 580 wide one.
    Click(*handler, "window_strategy/chapters_menu/button_2");
    EXPECT_FALSE(Shown("window_strategy/inner_menu/icon_0"));
    EXPECT_EQ(handler->GetPagePictures()[0], nullptr);
    EXPECT_FALSE(Shown("window_strategy/inner_menu/common_text"));
    EXPECT_TRUE(Shown("window_strategy/inner_menu/common_text_full"));
    EXPECT_EQ(Label("window_strategy/inner_menu/common_text_full").GetText(), u"close the shutters");
}

TEST_F(GameHandlerGameStrategyTest, AClickOnAnIconZoomsAndAnyKeyClosesTheZoomDoingNothingElseInThatFrame) {
    WriteGuide(kGuide);
    auto handler = Make();
    Frame(*handler);
    Open(*handler);
    // Hovering alone changes the cursor; the zoom needs a click.
    PointAt(*handler, "window_strategy/inner_menu/icon_0");
    EXPECT_EQ(cursors_.back(), "loupe");
    // A hidden icon (its screenshot is missing) does not react.
    Click(*handler, "window_strategy/inner_menu/icon_1");
    EXPECT_FALSE(handler->IsZoomed());
    EXPECT_EQ(cursors_.back(), "default");

    Click(*handler, "window_strategy/inner_menu/icon_0");
    ASSERT_TRUE(handler->IsZoomed());
    CorvaneEngine::GUIWindow* zoom = handler->GetZoomWindow();
    EXPECT_EQ(zoom->GetParent(), &scene_->Window("window_strategy"));
    EXPECT_EQ(zoom->GetLayer(), 20);
    // The picture fills 40 of the 64 texture columns, which is 640 of the 1024 that the full
    // screenshot has.
    EXPECT_FLOAT_EQ(zoom->GetSize().x, 640.0f);
    EXPECT_FLOAT_EQ(zoom->GetPosition().y, 170.0f);
    EXPECT_EQ(cursors_.back(), "default");

    // The pointer goes over a chapter button; the key's frame leaves its label white.
    PointAt(*handler, "window_strategy/chapters_menu/button_1");
    ASSERT_TRUE(handler->IsZoomed());
    CorvaneEngine::GUITextLabel& label = Label("window_strategy/chapters_menu/button_1/text");
    // Pointing at the button may already have coloured its label, so white is restored by hand. If
    // Update still served the pointer in the frame that closes the zoom, red would drop to 0; it
    // does so only in the frame after.
    label.SetRuleColor({1.0f, 1.0f, 1.0f, 1.0f}, label.GetBaseRule());
    world_.Input().Key(SDL_SCANCODE_SPACE, true);
    Frame(*handler);
    EXPECT_FALSE(handler->IsZoomed());
    EXPECT_EQ(handler->GetZoomWindow(), nullptr);
    EXPECT_FLOAT_EQ(label.GetBaseRule()->color.r, 1.0f);
    world_.Input().Key(SDL_SCANCODE_SPACE, false);
    Frame(*handler);
    EXPECT_FLOAT_EQ(label.GetBaseRule()->color.r, 0.0f);
}

TEST_F(GameHandlerGameStrategyTest, APageAndTheZoomDrawAsTheirGoldenFrames) {
    WriteGuide(kGuide);
    auto handler = Make();
    Frame(*handler);
    Open(*handler);
    // Client (790, 10) is GUI (790, 589), over no button or icon, so no hover colour gets into the
    // frame.
    world_.Input().MouseMotion(790, 10);
    Frames(*handler, 2);
    // An empty string means that the frame matches; otherwise the returned text appears in the
    // failure message.
    EXPECT_EQ(
        TestSupport::CompareWithGolden(kGoldenFolder / "strategy_guide_page.png", ScreenTest::ScreenColumns(0, 800), 2),
        "");

    Click(*handler, "window_strategy/inner_menu/icon_0");
    ASSERT_TRUE(handler->IsZoomed());
    // Moving the pointer away does not close the zoom, so the same free corner can be used for the
    // second frame.
    world_.Input().MouseMotion(790, 10);
    Frames(*handler, 2);
    EXPECT_EQ(
        TestSupport::CompareWithGolden(kGoldenFolder / "strategy_guide_zoom.png", ScreenTest::ScreenColumns(0, 800), 2),
        "");
}

}  // namespace
