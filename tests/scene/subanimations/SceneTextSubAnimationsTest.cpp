// The text label and edit box sub-animations: literal and database texts with scene
// variables filled in, typing on engine time, kept alignment, the styling of icon labels,
// the edit box's limits, the saved state blocks and a label turned upside down on the
// software device.
#include "authoring/WriteFile.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "scene/SceneAnimationState.h"
#include "scene/SceneSubstituteVariables.h"
#include "scene/subanimations/SceneTextLabelSubAnimation.h"
#include "scene/subanimations/SceneTextLabelSubAnimationState.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/scene/SceneStateRoundTrip.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::GUITextLabel;
using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::TestScene;

// Wraps the two fragments in a whole scene document with no maps. They are pasted in unescaped, so
// callers must pass well-formed XML; the single quotes of literal texts are fine because the
// attributes use double ones.
std::string Scene(const std::string& animations, const std::string& layers) {
    return "<s><animations>" + animations + "</animations><layers>" + layers + "</layers><maps/></s>";
}

// The text as UTF-16 units and a zero unit, little-endian.
std::string WideBytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) {
        // Low byte first, so "ok" becomes 6F 00 6B 00 and then the two zero bytes added below.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The count builds two real zero bytes; a plain "\0\0" literal would be taken as an empty C
    // string and add nothing.
    return bytes + std::string(2, '\0');
}

// Scans the message list of the engine's shared manager for a warning that holds the layer name in
// single quotes. The quotes make the whole name count, so 'rooms/self' is not found inside a
// longer path.
bool LoggedWarningNaming(std::u16string_view layer) {
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.kind == CorvaneEngine::MessageManager::kWarning &&
            message.text.find(u"'" + std::u16string(layer) + u"'") != std::u16string::npos) {
            return true;
        }
    }
    return false;
}

class SceneTextSubAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override { world_.Frame(125); }

    // The scene's text database from one file.
    GUITools::GUITextTool& Texts() {
        if (texts_ == nullptr) {
            Authoring::WriteFile(world_.Install() / "data" / "texts" / "texts.xml",
                                 R"(<texts language="C"><input_letters letters="abcdefghijklmnopqrstuvwxyz"/>)"
                                 R"(<greet>Hello there</greet><named>Hi #NAME#</named></texts>)");
            texts_ = std::make_unique<GUITools::GUITextTool>();
        }
        return *texts_;
    }
    // Starts a named animation on one layer through the layer's own clock. The result of Find is
    // dereferenced unchecked, so the name must exist in the scene's XML.
    static void Play(const TestScene& scene, std::string_view path, std::string_view animation) {
        SceneTools::SceneLayer& layer = scene.Layer(path);
        layer.GetAnimation()->Change(*scene.animations->Find(animation), layer.GetClock(), 0.0f, 0.0f);
    }
    // Steps the scene in whole 125 ms frames, rounding to the nearest count: 1.0 s gives 8 frames
    // and 0.5 s gives 4. The length is exact in binary, so sums of frames carry no rounding error
    // into the comparisons.
    void Run(const TestScene& scene, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.125f + 0.5f); ++i) world_.Frame(125, [&] { scene.Step(); });
    }
    // The cast to a reference throws std::bad_cast if the layer's window is not a text label, so a
    // wrong path or type ends the test instead of reading a null pointer.
    static GUITextLabel& Label(const TestScene& scene, std::string_view path) {
        return dynamic_cast<GUITextLabel&>(scene.Window(path));
    }
    static bool Playing(const TestScene& scene, std::string_view path, uint32_t kind) {
        return scene.Layer(path).GetAnimation()->IsPlayingSubAnimation(kind);
    }
    // Typing shows in the opacity of the single characters, while GetText gives the whole text
    // from the start. A character counts as shown when its alpha is above one half.
    static size_t ShownCharacters(const GUITextLabel& label) {
        size_t shown = 0;
        for (const auto& look : label.GetAppearances()) shown += look.color.a > 0.5f ? 1 : 0;
        return shown;
    }

    // Saves through a file in the test's own directory and returns the bytes of one
    // sub-animation's block. Each call reuses the same file name, so compare or copy the result,
    // not the file.
    std::string SavedBlock(const TestScene& scene, std::string_view path, uint32_t kind) {
        return SceneTest::SavedSubAnimationBlock(scene, path, kind, dir_.Path() / "block.bin");
    }
    void SaveAndRestore(const TestScene& from, const TestScene& into) {
        SceneTest::SaveAndRestoreLayers(from, into, dir_.Path() / "layers.bin");
    }

    // Members are destroyed in reverse order, so the text tool goes before the world whose install
    // directory it was built from. Scenes are locals of the test bodies and are gone before any of
    // these.
    SceneTest::SceneWorld world_;
    TestSupport::TempDir dir_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
};

TEST_F(SceneTextSubAnimationsTest, TextsAreLiteralsOrDatabaseKeysWithSceneVariablesFilledIn) {
    struct Case {
        const char* text;
        std::vector<std::pair<const char*, const char*>> variables;
        std::u16string shown;
    };
    // The order matters, because variables set for one case stay in the scene for the later ones:
    // 'Hi #NAME#!' expects an empty piece and so has to come before the case that sets NAME. A "#"
    // without a partner stays, as in '50# off', while "##" is a piece with an empty name and
    // vanishes. A single quote alone is no literal but a key that the database lacks, hence the
    // stars.
    const std::vector<Case> cases = {
        {"'Hello'", {}, u"Hello"},
        {"greet", {}, u"Hello there"},
        {"'Hi #NAME#!'", {}, u"Hi !"},
        {"named", {{"NAME", "Ann"}}, u"Hi Ann"},
        {"'#A##B#'", {{"A", "x"}, {"B", "y"}}, u"xy"},
        {"'50# off'", {}, u"50# off"},
        {"'a##b'", {}, u"ab"},
        // A value may itself hold pieces, and the text attribute may name a variable.
        {"'#OUTER#'", {{"OUTER", "<#INNER#>"}, {"INNER", "in"}}, u"<in>"},
        {"%KEY%", {{"KEY", "greet"}}, u"Hello there"},
        {"''", {}, u""},
        {"'", {}, u"***"},
    };
    std::string animations;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case gets an animation of its own, c0, c1 and so on, so that one label can be
        // changed from case to case.
        animations +=
            "<c" + std::to_string(i) + "><text_label text=\"" + cases[i].text + "\"/></c" + std::to_string(i) + ">";
    }
    TestScene scene(world_, Scene(animations, R"(<label type="text_label" size="200 40"/>)"), nullptr, &Texts());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        // Variables must be set before the change, since the text is filled in when the animation
        // starts.
        for (const auto& [name, value] : cases[i].variables) scene.variables.SetVariable(name, value);
        Play(scene, "label", "c" + std::to_string(i));
        EXPECT_EQ(Label(scene, "label").GetText(), cases[i].shown);
        // Without typing a change leaves the kind not playing.
        EXPECT_FALSE(Playing(scene, "label", SceneTools::kTextLabelKind));
    }
    // The lone quote is the one case that may log this error; the empty literal '' must not be
    // looked up as a key.
    EXPECT_EQ(world_.CountErrors(u"(GUITextTool::GetText): There is no ''' text"), 1u);
}

TEST_F(SceneTextSubAnimationsTest, SelfReferringVariablesStopWithAWarningNamingTheLayer) {
    SceneTools::SceneVariableManager variables;
    // Three ways not to end: SELF gives itself back at the same length, PING and PONG add one "p"
    // each round, and DOUBLE doubles the number of its pieces each time.
    variables.SetVariable("SELF", "#SELF#");
    variables.SetVariable("PING", "p#PONG#");
    variables.SetVariable("PONG", "#PING#");
    variables.SetVariable("DOUBLE", "#DOUBLE##DOUBLE#");
    variables.SetVariable("X", "1");
    struct Case {
        const char16_t* text;
        const char* layer;
        size_t maximumLength;
    };
    // The lengths are upper bounds, not exact results. "<#SELF#>" must stay within its own 8
    // characters, the 6 allow for a left-over "#PING#", and the 16 are the length of one DOUBLE
    // value.
    for (const Case c : {Case{u"<#SELF#>", "rooms/self", 8}, Case{u"#PING#", "rooms/ping", 1000 + 6},
                         Case{u"#DOUBLE#", "rooms/double", 65536 + 16}}) {
        SCOPED_TRACE(c.layer);
        // A copy, because the substitution rewrites the string in place.
        std::u16string text = c.text;
        SceneTools::SubstituteVariables(text, &variables, c.layer);
        EXPECT_LE(text.size(), c.maximumLength);
        EXPECT_TRUE(LoggedWarningNaming(CorvaneEngine::ToWideString(c.layer)));
    }
    // Ordinary texts are unchanged by the limit, and no store removes every piece.
    std::u16string ordinary = u"#X#, #X# and #X#";
    SceneTools::SubstituteVariables(ordinary, &variables, "rooms/plain");
    EXPECT_EQ(ordinary, u"1, 1 and 1");
    // With a null store "#X#" and "##" are both removed, and the last "#" stays because nothing
    // closes it: "a#X#b##c#" becomes "abc#".
    std::u16string withoutStore = u"a#X#b##c#";
    SceneTools::SubstituteVariables(withoutStore, nullptr);
    EXPECT_EQ(withoutStore, u"abc#");
    EXPECT_FALSE(LoggedWarningNaming(u"rooms/plain"));
}

TEST_F(SceneTextSubAnimationsTest, TypingRevealsTheTextOnEngineTimeEvenWhilePaused) {
    TestScene scene(world_, Scene(R"(<type><text_label text="'abcdefghij'" typing_time="2"/></type>)",
                                  R"(<label type="text_label" size="200 40"/>)"));
    Play(scene, "label", "type");
    // Paused after the change, so the typing has begun. Ten letters in 2 s are 5 a second, and 1 s
    // later 5 must show although the layers stand still.
    scene.layers->SetAnimationsPaused(true);
    Run(scene, 1.0f);
    EXPECT_EQ(ShownCharacters(Label(scene, "label")), 5u);
    EXPECT_TRUE(Playing(scene, "label", SceneTools::kTextLabelKind));
    Run(scene, 1.0f);
    EXPECT_EQ(ShownCharacters(Label(scene, "label")), 10u);
    EXPECT_FALSE(Playing(scene, "label", SceneTools::kTextLabelKind));
    // Typing stops in the frame that shows the last letter, but completion is reported one frame
    // later, so both states are checked on each side of that frame.
    EXPECT_FALSE(scene.Layer("label").GetAnimation()->IsSubAnimationComplete(SceneTools::kTextLabelKind));
    Run(scene, 0.125f);
    EXPECT_TRUE(scene.Layer("label").GetAnimation()->IsSubAnimationComplete(SceneTools::kTextLabelKind));
}

TEST_F(SceneTextSubAnimationsTest, AlignmentIsKeptAcrossChangesAndIconStylingResetsIt) {
    TestScene scene(world_, Scene(R"(<right><text_label alignment_h="right"/></right>
                                     <top><text_label alignment_v="top"/></top>
                                     <middle><text_label alignment_h="center" alignment_v="center"/></middle>)",
                                  R"(<label type="text_label" size="200 40" alignment_h="left"/>)"));
    // The reference is held through all the changes below, so the test also relies on them
    // restyling the same window and not replacing it.
    GUITextLabel& label = Label(scene, "label");
    EXPECT_EQ(label.GetAlignment(), GUITextLabel::kLeft);
    Play(scene, "label", "right");
    EXPECT_EQ(label.GetAlignment(), GUITextLabel::kRight);
    Play(scene, "label", "top");
    // With alignment_v alone the horizontal part stays, so right and top are combined. The next
    // animation gives both attributes and replaces both parts.
    EXPECT_EQ(label.GetAlignment(), GUITextLabel::kRight | GUITextLabel::kTop);
    Play(scene, "label", "middle");
    EXPECT_EQ(label.GetAlignment(), GUITextLabel::kCentreX | GUITextLabel::kCentreY);

    // Icon labels: no alignment attributes give 0; texts are literal, pieces removed.
    auto element = SceneTest::SceneWorld::Parse(
        R"(<count font_size="12" multilined="1" inscribable_in_bounds_group="icons" text="3 #LEFT#left"/>)");
    // Applied straight to the sprite with no scene variables, so "#LEFT#" is dropped and "3
    // #LEFT#left" reads "3 left". The text has no quotes and still is not treated as a database
    // key.
    SceneTools::ApplyTextLabelAttributes(*scene.Layer("label").GetSprite(), *element);
    EXPECT_EQ(label.GetAlignment(), 0u);
    EXPECT_FLOAT_EQ(label.GetFontSize(), 12.0f);
    EXPECT_TRUE(label.IsMultiLine());
    EXPECT_TRUE(label.IsAutoFit());
    EXPECT_EQ(label.GetGroupName(), "icons");
    EXPECT_EQ(label.GetText(), u"3 left");
    // This element names bottom only, and the result is bottom alone: nothing of an earlier
    // alignment is kept here, unlike in the animated changes above. Quotes around the text are
    // still taken off.
    element = SceneTest::SceneWorld::Parse(R"(<count alignment_v="bottom" text="'quoted'" typing_time="5"/>)");
    SceneTools::ApplyTextLabelAttributes(*scene.Layer("label").GetSprite(), *element);
    EXPECT_EQ(label.GetAlignment(), GUITextLabel::kBottom);
    EXPECT_EQ(label.GetText(), u"quoted");
}

TEST_F(SceneTextSubAnimationsTest, AnEditBoxTakesItsLimitsCaretAndEditText) {
    // Only letters of the box's font can be typed.
    GUITest::InstallFont(world_.Install(), "older", GUITest::OlderLetters(), 10.0f, 0.5f);
    TestScene scene(world_, Scene(R"(<limit><edit_box font="older" max_text_character_count="20" cursor="_x"
                                             text="'abc'" max_visible_text_length="150" max_text_length="900"/>
                                     </limit>)",
                                  R"(<box type="edit_box" position="100 100" size="300 40"/>)"));
    Play(scene, "box", "limit");
    auto& box = dynamic_cast<CorvaneEngine::GUIEditBox&>(scene.Window("box"));
    // The window's limit is one above the attribute, 20 + 1 = 21; the typing below shows that 20
    // characters is what fits.
    EXPECT_EQ(box.maxLength, 21);
    EXPECT_FLOAT_EQ(box.maxTextWidth, 900.0f);
    EXPECT_FLOAT_EQ(box.GetVisibleWidth(), 150.0f);
    EXPECT_EQ(box.GetCursorChar(), u'_');
    EXPECT_EQ(box.GetEditText(), u"abc");
    EXPECT_EQ(box.GetBaseRule()->font, world_.GUI().GetFontManager()->GetFont("older"));

    // One character a frame, as the window keeps the last one typed in a frame.
    for (const char letter : std::string("defghijklmnopqrstuvwxyz")) {
        // The key press is the same for every letter; the character itself comes from the text
        // event. Releasing the key after the frame makes the next round a new press.
        world_.Input().Key(SDL_SCANCODE_A, true);
        world_.Input().Text(std::string(1, letter));
        world_.Frame(16, [&] { scene.Step(); });
        world_.Input().Key(SDL_SCANCODE_A, false);
    }
    world_.Frame(16, [&] { scene.Step(); });
    // "abc" and 23 typed letters would make 26. The box takes 17 of them, d to t, and ignores the
    // rest.
    EXPECT_EQ(box.GetEditText(), u"abcdefghijklmnopqrst");
}

TEST_F(SceneTextSubAnimationsTest, StateBlocksHoldTypingAndTheStoredTextAndRestoreToTheSameEnd) {
    const std::string xml = Scene(R"(<type><text_label text="'abcdefghij'" typing_time="2"/></type>)",
                                  R"(<label type="text_label" size="200 40" store_text_in_state="1"/>
                                     <plain type="text_label" size="200 40" text="'kept out'"/>
                                     <box type="edit_box" size="200 40"/>)");
    TestScene written(world_, xml);
    Play(written, "label", "type");
    Run(written, 1.0f);
    // Kind, four flag bytes, the typing time of 2 s and the 1 s point reached, then a 1 byte
    // announcing a text, its length without the terminator, and the text. The flags need an
    // explicit length of 4 because they begin with a zero byte.
    EXPECT_EQ(SavedBlock(written, "label", SceneTools::kTextLabelKind),
              LeU32(SceneTools::kTextLabelKind) + std::string("\x00\x01\x01\x00", 4) + LeF32(2.0f) + LeF32(1.0f) +
                  '\x01' + LeU32(10) + WideBytes(u"abcdefghij"));
    // Without store_text_in_state the text stays out; the edit box's first change did not type.
    EXPECT_EQ(SavedBlock(written, "plain", SceneTools::kTextLabelKind),
              LeU32(SceneTools::kTextLabelKind) + std::string(4, '\0') + LeF32(0.0f) + LeF32(0.0f) + '\0');
    EXPECT_EQ(SavedBlock(written, "box", SceneTools::kEditBoxKind),
              LeU32(SceneTools::kEditBoxKind) + std::string(4, '\0') + LeF32(0.0f) + LeF32(0.0f) + '\0');

    TestScene read(world_, xml);
    // No animation is played in the second scene, so its text and typing can come only from the
    // saved state.
    SaveAndRestore(written, read);
    EXPECT_EQ(Label(read, "label").GetText(), u"abcdefghij");
    Run(read, 0.5f);
    // 1 s before saving and 0.5 s after make 1.5 of 2 s, or 7.5 letters, and the half letter does
    // not count as shown.
    EXPECT_EQ(ShownCharacters(Label(read, "label")), 7u);
    Run(read, 0.5f);
    EXPECT_EQ(ShownCharacters(Label(read, "label")), 10u);
    EXPECT_FALSE(Playing(read, "label", SceneTools::kTextLabelKind));
}

TEST_F(SceneTextSubAnimationsTest, AStoredTextLongerThanTheFileIsADamagedFile) {
    // Builds a block up to the stored-text byte. Each case appends the rest: a zero byte for no
    // text, or a 1 byte, a length and the units.
    const auto block = [](const std::string& text) {
        return LeU32(SceneTools::kTextLabelKind) + std::string(4, '\0') + LeF32(1.0f) + LeF32(0.5f) + text;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    // The largest length would wrap to 0 in 32 bits if one were added for the terminator, so it
    // needs a case apart from the merely long one. In the last case the length fits the letters
    // but the file ends before the zero unit.
    const Case cases[] = {
        {"fits", block('\x01' + LeU32(2) + WideBytes(u"ok")), false},
        {"no text stored", block(std::string(1, '\0')), false},
        {"length beyond the file", block('\x01' + LeU32(0x7FFFFFFFu) + WideBytes(u"ok")), true},
        {"largest length", block('\x01' + LeU32(0xFFFFFFFFu) + WideBytes(u"ok")), true},
        {"terminator missing", block('\x01' + LeU32(2) + std::string("o\0k\0", 4)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("label.bin", c.bytes);
        SceneTools::SceneTextLabelSubAnimationState state;
        state.kind = SceneTools::kTextLabelKind;
        const std::u16string path = SceneTest::EnginePath(dir_.Path() / "label.bin");
        // An empty string stands for a load without an error; a damaged file must give the exact
        // message with the path in the engine's form.
        EXPECT_EQ(SceneTest::LoadError(dir_.Path() / "label.bin", state),
                  c.damaged ? u"Incorrect '" + path + u"' file format" : u"");
    }
}

}  // namespace
