// Movement files written from their descriptions, read back by the engine's reader.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

#include "authoring/MovementDescription.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "tests/support/TempDir.h"
#include "tools/SpriteMovementFile.h"

namespace {

using CorvaneEngine::Vector2;

// Gives each test its own temporary folder and the message and file managers that the engine's
// reader works with. The managers are global, so they are set up in the constructor and taken down
// in the destructor; otherwise one test's folder would still be in use in the next.
class MovementDescriptionTest : public ::testing::Test {
protected:
    MovementDescriptionTest() {
        CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(folder_.Native()));
        CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"test", u"", false, false, u""));
        CorvaneEngine::FileManager::Instance(
            new CorvaneEngine::FileManager(CorvaneEngine::FromNativePath(folder_.Native()),
                                           CorvaneEngine::FromNativePath((folder_.Path() / "user").string()), true));
    }
    // Undoes the constructor in reverse, so the message manager is there for as long as the file
    // manager. `folder_` is a member and is destroyed after this body, once neither manager refers
    // to it.
    ~MovementDescriptionTest() override {
        CorvaneEngine::FileManager::Reset();
        CorvaneEngine::MessageManager::Reset();
        CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
    }

    // The description written as data/flight.mvf and read back for a material of `frames` frames.
    GameTools::SpriteMovementFile WriteAndRead(const std::string& description, uint32_t frames) const {
        // The description goes to the folder's root and the movement file under data, where the
        // reader finds it by its engine path with a backslash, relative to the file manager's
        // folder.
        const auto source = folder_.Write("flight.mvf.xml", description);
        Authoring::MovementDescription::WriteFile(source, folder_.Path() / "data" / "flight.mvf");
        GameTools::SpriteMovementFile file;
        file.Read("data\\flight.mvf", frames);
        return file;
    }

    TestSupport::TempDir folder_;
};

TEST_F(MovementDescriptionTest, TheReaderFindsAFrameOfTheSmoothPathForEveryFrameOfTheMaterial) {
    const GameTools::SpriteMovementFile file = WriteAndRead(R"(<movement frames="9" size="62 30">
        <key frame="0" position="0 0"/><key frame="4" position="40 20"/><key frame="8" position="80 0"/>
        </movement>)",
                                                            9);
    ASSERT_EQ(file.positions.size(), 9u);
    ASSERT_EQ(file.sizes.size(), 9u);
    // One size is given for the whole movement, yet the file holds it for each frame, so all nine
    // entries are checked.
    for (const Vector2& size : file.sizes) {
        EXPECT_EQ(size.x, 62.0f);
        EXPECT_EQ(size.y, 30.0f);
    }
    // The path passes through its keys ...
    EXPECT_EQ(file.positions[0].x, 0.0f);
    // The keys are compared exactly, without a tolerance: the curve has to reproduce them and not
    // merely pass near them.
    EXPECT_EQ(file.positions[4].x, 40.0f);
    EXPECT_EQ(file.positions[4].y, 20.0f);
    EXPECT_EQ(file.positions[8].x, 80.0f);
    EXPECT_EQ(file.positions[8].y, 0.0f);
    // ... and is a curve between them, not straight lines: evenly spaced keys move evenly
    // across, the rise and fall about the top mirror each other, and the flight climbs over the
    // straight line from the first key to the top (20 × 2 / 4 = 10 at frame 2).
    for (size_t frame = 0; frame < 9; ++frame) EXPECT_NEAR(file.positions[frame].x, 10.0f * frame, 1e-4) << frame;
    // Pairs the frames around the top at frame 4: 3 with 5, 2 with 6, 1 with 7 and 0 with 8.
    for (size_t k = 1; k <= 4; ++k) EXPECT_NEAR(file.positions[4 - k].y, file.positions[4 + k].y, 1e-4) << k;
    // A cubic that starts with the straight line's slope, 20 for the span, and is level at the top
    // gives 10 + 20 / 8 = 12.5 halfway.
    EXPECT_NEAR(file.positions[2].y, 12.5f, 1e-4);
    // The curve must not overshoot: the frame before the top is still below it.
    EXPECT_LT(file.positions[3].y, 20.0f);
}

// With one frame, the first and the last frame are both 0, so a single key meets the rule for each
// end. There is no span between keys to interpolate over.
TEST_F(MovementDescriptionTest, ASingleFrameHoldsItsOnlyKey) {
    const GameTools::SpriteMovementFile file =
        WriteAndRead(R"(<movement frames="1" size="8 4"><key frame="0" position="3 -2"/></movement>)", 1);
    ASSERT_EQ(file.positions.size(), 1u);
    EXPECT_EQ(file.positions[0].x, 3.0f);
    EXPECT_EQ(file.positions[0].y, -2.0f);
}

TEST_F(MovementDescriptionTest, BadDescriptionsNameTheirElement) {
    // Valid keys for a movement of four frames, 0 to 3, so that the cases built with them are
    // about the attributes of the movement element.
    const std::string ends = R"(<key frame="0" position="0 0"/><key frame="3" position="9 9"/>)";
    // Each case gives a description and the element its message must start with. Keys have to
    // begin at frame 0, end at the last frame and rise strictly: the "falling frames" case repeats
    // frame 3, and an equal frame is refused just as a lower one would be. Faults of the whole are
    // reported on the movement, faults of one key on that key.
    const struct {
        const char* what;
        std::string xml;
        const char* element;
    } cases[] = {
        {"no frames", R"(<movement size="8 4">)" + ends + "</movement>", "<movement>"},
        {"too many frames", R"(<movement frames="65536" size="8 4">)" + ends + "</movement>", "<movement>"},
        {"no size", R"(<movement frames="4">)" + ends + "</movement>", "<movement>"},
        {"empty size", R"(<movement frames="4" size="0 4">)" + ends + "</movement>", "<movement>"},
        {"one number", R"(<movement frames="4" size="8">)" + ends + "</movement>", "<movement>"},
        {"not a number", R"(<movement frames="4" size="8 x">)" + ends + "</movement>", "<movement>"},
        {"no keys", R"(<movement frames="4" size="8 4"/>)", "<movement>"},
        {"late start",
         R"(<movement frames="4" size="8 4"><key frame="1" position="0 0"/><key frame="3" position="9 9"/></movement>)",
         "<movement>"},
        {"early end",
         R"(<movement frames="4" size="8 4"><key frame="0" position="0 0"/><key frame="2" position="9 9"/></movement>)",
         "<movement>"},
        {"falling frames",
         R"(<movement frames="4" size="8 4"><key frame="0" position="0 0"/><key frame="3" position="1 1"/>)"
         R"(<key frame="3" position="9 9"/></movement>)",
         "<key>"},
        {"key without a frame", R"(<movement frames="4" size="8 4"><key position="0 0"/></movement>)", "<key>"},
        {"key without a position", R"(<movement frames="4" size="8 4"><key frame="0"/></movement>)", "<key>"},
        {"unknown element", R"(<movement frames="4" size="8 4"><point/></movement>)", "<point>"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        // The XML itself has to be well formed, so that the exception below comes from the
        // description and not from the parser.
        ASSERT_TRUE(document.load_string(c.xml.c_str())) << c.what;
        try {
            Authoring::MovementDescription description(document.child("movement"));
            ADD_FAILURE() << c.what;
        } catch (const std::runtime_error& error) {
            // rfind with position 0 can only match at the very start, so this tests that the
            // message begins with the element's name.
            EXPECT_EQ(std::string(error.what()).rfind(c.element, 0), 0u) << c.what << ": " << error.what();
        }
    }
}

}  // namespace
