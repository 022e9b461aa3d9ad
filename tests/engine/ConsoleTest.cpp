// The developer console on the headless engine: lines typed through the platform window,
// replies from the configuration, history, completion, scrolling and the slide.
#include "engine/Console.h"

#include "authoring/MaterialWriter.h"
#include "engine/core/Config.h"
#include "engine/core/EngineLog.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/GoldenImage.h"

#include <SDL.h>

#include <gmock/gmock.h>

namespace {

using CorvaneEngine::Config;
using CorvaneEngine::Console;

// Builds a console on the test GUI with its own font and material, and drives it by input events
// and frames as a user would. Input is only seen when a frame runs, so the helpers each run the
// frames they need.
class ConsoleTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        // The material and the font must be on disk before the console that names them is created.
        WriteMaterial();
        GUIFixture::SetUp();
        const Authoring::FontWriter letters = GUITest::OlderLetters(u"_ .0123456789'\\|]^~?\u20ac");
        GUITest::InstallFont(world_.InstallFolder(), "console", letters, 10.0f, 0.5f);
        console_ =
            Console::Instance(new Console("data\\console\\console", "console", u"test v1.00", 0.95f, 308.0f, 1000.0f));
        world_.Clock().SetAutoStep(0);
    }

    void TearDown() override {
        // The console goes before the GUI world it was built on, the reverse of SetUp.
        Console::Reset();
        GUIFixture::TearDown();
    }

    // Frames until the console is open (it slides 1000 units a second).
    void OpenConsole() {
        // The limit of 40 frames makes a console that never opens fail the test instead of hanging
        // it. The assertion only leaves this helper; the calling test goes on.
        Press(SDL_SCANCODE_GRAVE);
        for (int frame = 0; frame < 40 && console_->GetState() != Console::kOpen; ++frame) RunFrame();
        ASSERT_EQ(console_->GetState(), Console::kOpen);
    }

    void Press(SDL_Scancode key) {
        TestSupport::InjectorForEngineWindow().Tap(key);
        RunFrame();
    }

    // The characters come from the text events; the A key is only a carrier, pressed for each one
    // whatever the character is. Its release is queued after the frame and so handled in the next
    // one, which keeps the presses apart.
    void TypeLine(const std::string& text) {
        Platform::EventInjector injector = TestSupport::InjectorForEngineWindow();
        for (char c : text) {
            injector.Key(SDL_SCANCODE_A, true);
            injector.Text(std::string(1, c));
            RunFrame();
            injector.Key(SDL_SCANCODE_A, false);
        }
        Press(SDL_SCANCODE_RETURN);
    }

    // A dark blue picture as the console's material.
    void WriteMaterial() const {
        const std::filesystem::path folder = world_.InstallFolder() / "data" / "console";
        std::filesystem::create_directories(folder);
        TestSupport::Picture picture{8, 8, std::vector<uint32_t>(64, 0xFF182040u)};
        ASSERT_TRUE(TestSupport::SavePng(folder / "console.png", picture));
        CorvaneEngine::ShaderDescriptor material;
        // The stage and the console's constructor use the same path without an extension; the
        // picture and the material file lie next to each other under it.
        material.AddTextureStage("data\\console\\console", false, true);
        Authoring::MaterialWriter::WriteTo(folder / "console.srf", material);
    }

    std::u16string EditText() const { return console_->GetEditBox()->GetEditText(); }
    // Counts back from the newest line, 0 being the newest. `back` must be less than the number of
    // lines, or the unsigned index wraps round.
    const Console::Line& LastLine(size_t back = 0) const {
        return console_->GetLines()[console_->GetLines().size() - 1 - back];
    }

    // Created in SetUp and gone after the reset in TearDown; the fixture does not delete it.
    Console* console_ = nullptr;
};

TEST_F(ConsoleTest, TypedLinesShowSetAndFireVariables) {
    OpenConsole();
    TypeLine("v_gamma");
    // The line typed is echoed first, with the prompt and a backslash added, and the reply follows
    // it, so the echo is one line back.
    EXPECT_EQ(LastLine(1).text, u"]\\v_gamma");
    EXPECT_EQ(LastLine(1).color.b, 1.0f);
    EXPECT_EQ(LastLine().text, u"'v_gamma' is '1.000000', default is '1.0'\n");

    TypeLine("no_such_name 3");
    EXPECT_EQ(LastLine().text, u"Unknown command 'no_such_name'\n");
    EXPECT_EQ(EditText(), u"");

    TypeLine("ui_console_size 200");
    RunFrame();
    // Positions count from the bottom of the 600-unit screen, so a console 200 high has its lower
    // edge at 400. The new size takes effect while the console is open.
    EXPECT_FLOAT_EQ(console_->GetWindow()->GetPosition().y, 600.0f - 200.0f);

    // Checked beforehand, so that the exit flag below can only come from the typed line.
    EXPECT_FALSE(CorvaneEngine::Engine::IsExiting());
    TypeLine("exit");
    EXPECT_TRUE(CorvaneEngine::Engine::IsExiting());
}

// History keeps lines with their leading backslash, whether or not it was typed. Up stops at the
// oldest line, while Down past the newest leaves an empty edit box.
TEST_F(ConsoleTest, HistoryComesBackWithUpAndDownEmptiesPastTheNewest) {
    OpenConsole();
    TypeLine("v_gamma");
    TypeLine("\\v_vsync");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(EditText(), u"\\v_vsync");
    Press(SDL_SCANCODE_UP);
    EXPECT_EQ(EditText(), u"\\v_gamma");
    Press(SDL_SCANCODE_UP);  // already the oldest
    EXPECT_EQ(EditText(), u"\\v_gamma");
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(EditText(), u"\\v_vsync");
    Press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(EditText(), u"");
}

TEST_F(ConsoleTest, TabCompletesOneNameListsSeveralAndOnlyLowersNone) {
    // `listed` tells whether completing also adds lines to the console. A single match is
    // completed with a trailing space and not listed, several are listed and the text stays as
    // typed, and no match only lowers the letters. The missing backslash is added in each case.
    struct Case {
        std::u16string typed;
        std::u16string completed;
        bool listed;
    };
    const Case cases[] = {
        {u"UI_CONSOLE_K", u"\\ui_console_key ", false},
        {u"\\ui_console_s", u"\\ui_console_s", true},  // size and speed
        {u"QQQ", u"\\qqq", false},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, because the lines listed for the second one stay in the
        // console during the third.
        const size_t before = console_->GetLines().size();
        EXPECT_EQ(console_->CompleteLine(c.typed), c.completed);
        EXPECT_EQ(console_->GetLines().size() > before, c.listed);
    }
    // The list: the text in blue, each match indented in white, then a blank line.
    EXPECT_EQ(LastLine().text, u" ");
    EXPECT_EQ(LastLine(1).text, u"    \\ui_console_speed");
    EXPECT_EQ(LastLine(2).text, u"    \\ui_console_size");
    EXPECT_EQ(LastLine(3).text, u"\\ui_console_s");
}

TEST_F(ConsoleTest, PageUpShowsTheMarkerAndScrollsBackOneLineAtATime) {
    // Adds more lines than there are letters, so the last four, i from 26 to 29, are a to d again;
    // the newest is "line d".
    for (int i = 0; i < 30; ++i) console_->AddLine({1, 1, 1, 1}, u"line " + std::u16string(1, u'a' + i % 26));
    OpenConsole();
    ASSERT_FALSE(console_->GetLineLabels().empty());
    const std::u16string newest = console_->GetLines().back().text;
    // The first label is the one for the newest line, and the others go back in time from there.
    EXPECT_EQ(console_->GetLineLabels().front()->GetText(), newest);
    EXPECT_FALSE(console_->GetMarkerLabel()->visible);

    // The first Page Up only brings up the marker; the text starts to move with the second.
    Press(SDL_SCANCODE_PAGEUP);
    EXPECT_TRUE(console_->GetMarkerLabel()->visible);
    EXPECT_EQ(console_->GetLineLabels().front()->GetText(), newest);
    Press(SDL_SCANCODE_PAGEUP);
    EXPECT_EQ(console_->GetLineLabels().front()->GetText(), LastLine(1).text);
    // One Page Down more than there were Page Ups: the offset has to stop at 0 and not go below
    // it.
    for (int i = 0; i < 3; ++i) Press(SDL_SCANCODE_PAGEDOWN);
    EXPECT_EQ(console_->GetScrollOffset(), 0);
    EXPECT_FALSE(console_->GetMarkerLabel()->visible);
}

TEST_F(ConsoleTest, MessagesLoggedWhileClosedShowInTheirColoursOnOpening) {
    CorvaneEngine::LogError(u"broken thing");
    CorvaneEngine::LogMessage(u"plain news");
    // A frame with the console closed: the messages must be kept without opening it.
    RunFrame();
    EXPECT_EQ(console_->GetState(), Console::kClosed);
    OpenConsole();
    const auto& lines = console_->GetLines();
    // Looked up by its text, which is the message with a line break before it and an exclamation
    // mark after it. The plain message below is shown unchanged.
    const auto error = std::find_if(lines.begin(), lines.end(),
                                    [](const Console::Line& line) { return line.text == u"\nbroken thing!"; });
    ASSERT_NE(error, lines.end());
    EXPECT_EQ(error->color.r, 1.0f);
    EXPECT_EQ(error->color.g, 0.0f);
    EXPECT_EQ(LastLine().text, u"plain news");
    EXPECT_EQ(LastLine().color.g, 1.0f);
}

TEST_F(ConsoleTest, TheToggleKeyFollowsItsVariableAndPasteTakesTheClipboard) {
    Config::Instance()->SetValue("ui_console_key", "F1");
    // The old key must have lost its effect. The extra frame gives a slide that had wrongly begun
    // time to show in the state.
    Press(SDL_SCANCODE_GRAVE);
    RunFrame();
    EXPECT_EQ(console_->GetState(), Console::kClosed);
    Press(SDL_SCANCODE_F1);
    for (int frame = 0; frame < 40 && console_->GetState() != Console::kOpen; ++frame) RunFrame();
    ASSERT_EQ(console_->GetState(), Console::kOpen);

    SDL_SetClipboardText("v_gamma \xE2\x82\xAC\xE4\xB8\x80");  // a euro sign and a character no code page holds
    Platform::EventInjector injector = TestSupport::InjectorForEngineWindow();
    // Control goes down in a frame of its own, so that it already counts as held when V arrives,
    // and is let go only after the paste was handled.
    injector.Key(SDL_SCANCODE_LCTRL, true);
    RunFrame();
    injector.Tap(SDL_SCANCODE_V);
    RunFrame();
    injector.Key(SDL_SCANCODE_LCTRL, false);
    RunFrame();
    // The euro sign survives as one character although it is three bytes in the clipboard's UTF-8;
    // the character that cannot be held becomes a single question mark.
    EXPECT_EQ(EditText(), u"v_gamma \u20ac?");

    Press(SDL_SCANCODE_F1);
    for (int frame = 0; frame < 40 && console_->GetState() != Console::kClosed; ++frame) RunFrame();
    EXPECT_EQ(console_->GetState(), Console::kClosed);
    // Once the slide has ended the window must also be hidden, not just moved out of sight.
    EXPECT_FALSE(console_->GetWindow()->visible);
}

TEST_F(ConsoleTest, TheOpenConsoleMatchesTheGoldenPicture) {
    console_->AddLine({1, 1, 1, 1}, u"white line");
    console_->AddLine({0, 1, 0, 1}, u"green line");
    console_->AddLine({1, 0, 0, 1}, u"red line");
    OpenConsole();
    TypeLine("v_gamma");
    Platform::EventInjector injector = TestSupport::InjectorForEngineWindow();
    // Typed without Return, so the picture also shows text waiting in the edit box below the
    // echoed line and its reply.
    for (char c : std::string("ui_con")) {
        injector.Key(SDL_SCANCODE_A, true);
        injector.Text(std::string(1, c));
        RunFrame();
        injector.Key(SDL_SCANCODE_A, false);
    }
    RunFrame();

    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    Platform::RenderDevice& device =
        dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice())->Device();
    TestSupport::Picture frame{device.BackBufferWidth(), device.BackBufferHeight(), {}};
    const uint32_t* pixels = device.BackBufferPixels();
    // The cast comes before the multiplication, so the pixel count is worked out in size_t.
    frame.pixels.assign(pixels, pixels + static_cast<size_t>(frame.width) * frame.height);
    // Sets each pixel's alpha to opaque, so that whatever alpha drawing left in the back buffer
    // plays no part in the comparison.
    for (uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
    const std::filesystem::path golden =
        std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/engine/data/console_open.png";
    const std::string mismatch = TestSupport::CompareWithGolden(golden, frame, 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
