// Movement files: which files a sprite accepts, where it finds them and how it shows their frames.
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/graphics/AnimationControl.h"
#include "tests/tools/sprites/SpriteTestSupport.h"

namespace SpriteTest {
namespace {

using Authoring::MovementFileWriter;

// Writes movement files into the install folder, builds sprites from descriptions that name them,
// and checks either the control's resulting position, size and texture coordinates or the error
// that ended the construction. The values made here rise with the index, so a frame can be told by
// its numbers: entry 3 is position (3, 6) and size 23 × 10. The fixture supplies the twelve-frame
// bird material whose frame count the tracks have to match. The last test skips sprites and reads
// point tracks straight from a file.
MovementFileWriter::Tracks TracksOf(size_t positions, size_t sizes) {
    MovementFileWriter::Tracks tracks;
    for (size_t i = 0; i < positions; ++i) tracks.positions.push_back({float(i), 2.0f * float(i)});
    for (size_t i = 0; i < sizes; ++i) tracks.sizes.push_back({20.0f + float(i), 10.0f});
    return tracks;
}

class SpriteMovementTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        // Only the twelve pictures bird00 to bird11 are wanted; the returned descriptor is dropped
        // because FromDescription declares the material in XML.
        FramesMaterial("bird", 12, 64, 32);
    }

    // A sprite of the bird material naming the movement file, as a scene description would.
    std::unique_ptr<Sprite2D> FromDescription(const std::string& movementFile) {
        // Replaces the fixture's registry, so Keeper() would return this one from now on, which
        // has no sprites/hero or sprites/tile.
        keeper_ = std::make_unique<GameTools::DataKeeper>();
        Authoring::WriteFile(
            Install() / "data/sprites/moving.xml",
            R"(<resources><shader name="bird" texture_name="data\sprites\bird00" frame_count="12"/></resources>)");
        keeper_->LoadFromFile("data\\sprites\\moving.xml", true);
        auto node = Parse(R"(<s shader="bird" position="100 200" movement_file=")" + movementFile + R"("/>)");
        return std::make_unique<Sprite2D>(*node, *keeper_);
    }

    // The error the sprite's construction ends with.
    std::u16string ErrorOf(const std::string& movementFile) {
        try {
            FromDescription(movementFile);
        } catch (const CorvaneEngine::Error& error) {
            return error.GetMessage();
        }
        // Reached only when the file was accepted; the text then shows up in the failed
        // comparison.
        return u"(built)";
    }
};

TEST_F(SpriteMovementTest, TracksOfTheMaterialsFrameCountAreShownFrameByFrame) {
    Authoring::WriteFile(Install() / "data/sprites/bird.mvf", MovementFileWriter::Build(TracksOf(12, 12)));
    auto sprite = FromDescription("bird.mvf");
    ASSERT_EQ(sprite->GetPositionTrack().size(), 12u);
    EXPECT_FLOAT_EQ(sprite->GetPosition().x, 100.0f);

    CorvaneEngine::AnimationControl& frames = *sprite->GetFrameAnimation();
    // The frame is set by hand, so no timer is involved: (100, 200) plus entry 3 gives (103, 206).
    frames.frameA = 3;
    sprite->ApplyMovementFrame();
    const CorvaneEngine::GUIWindow& control = *sprite->GetControl();
    EXPECT_FLOAT_EQ(control.GetPosition().x, 103.0f);
    EXPECT_FLOAT_EQ(control.GetPosition().y, 206.0f);
    EXPECT_FLOAT_EQ(control.GetSize().x, 23.0f);
    EXPECT_FLOAT_EQ(control.GetSize().y, 10.0f);
    // The frame's picture lies from texel (1, 1) to (w + 1, h + 1) of its 64 × 32 texture.
    const std::array<Vector2, 4> uv = CornerUVs(*sprite);
    EXPECT_FLOAT_EQ(uv[0].x, 1.0f / 64);
    EXPECT_FLOAT_EQ(uv[0].y, 1.0f / 32);
    // The frame is 23 × 10, so its far corner is texel (24, 11).
    EXPECT_FLOAT_EQ(uv[3].x, 24.0f / 64);
    EXPECT_FLOAT_EQ(uv[3].y, 11.0f / 32);

    // A new base position keeps the current frame's offset without another ApplyMovementFrame,
    // while GetPosition returns the base alone.
    sprite->SetPosition({0, 0});
    EXPECT_FLOAT_EQ(control.GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(sprite->GetPosition().x, 0.0f);
}

TEST_F(SpriteMovementTest, BadFilesEndTheConstructionWithTheirMessage) {
    struct Case {
        std::string bytes;
        std::u16string message;
    };
    const std::u16string path = u"data\\sprites\\bird.mvf";
    std::string hugeTrack = MovementFileWriter::Build(TracksOf(0, 0));
    // The file holds no points but now claims many, so it must fail as malformed before any frame
    // counts are compared.
    hugeTrack[13] = '\xff';  // the position track's count
    hugeTrack[14] = '\xff';
    // Twelve entries in both tracks and version 100 are accepted. With 12 and 11 the tracks
    // disagree with each other; with 11 and 11 they agree but miss the material's twelve frames.
    const Case cases[] = {
        {MovementFileWriter::Build(TracksOf(12, 12), 100, 1), u"Incorrect '" + path + u"' file format"},
        {MovementFileWriter::Build(TracksOf(12, 12), 101), u"Incorrect '" + path + u"' format version, current is 100"},
        {MovementFileWriter::Build(TracksOf(12, 11)), u"Incorrect '" + path + u"' file. (incorrect frames count)"},
        {MovementFileWriter::Build(TracksOf(11, 11)), u"Incorrect '" + path + u"' file. (incorrect frames count)"},
        {hugeTrack, u"Incorrect '" + path + u"' file format"},
        {"CVMV", u"Incorrect '" + path + u"' file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes.size()));
        Authoring::WriteFile(Install() / "data/sprites/bird.mvf", c.bytes);
        // A constructor that throws must leave neither a control in the GUI nor an entry in the
        // manager's list.
        const size_t windows = gui_->GetWindows().Size();
        EXPECT_EQ(ErrorOf("bird.mvf"), c.message);
        EXPECT_TRUE(GUIFixture::LoggedError(c.message));
        EXPECT_EQ(gui_->GetWindows().Size(), windows);
        EXPECT_EQ(sprites_->GetSprites().Size(), 0u);
    }
}

TEST_F(SpriteMovementTest, ALeadingSeparatorNamesTheFileFromTheDataRoot) {
    Authoring::WriteFile(Install() / "moves/bird.mvf", MovementFileWriter::Build(TracksOf(12, 12)));
    EXPECT_EQ(FromDescription("\\moves\\bird.mvf")->GetSizeTrack().size(), 12u);
    EXPECT_EQ(FromDescription("/moves/bird.mvf")->GetSizeTrack().size(), 12u);
    // Written only after the two checks above, so those can only have found the file in the
    // install folder's own moves. The relative name starts from data\sprites, so one step up leads
    // here.
    Authoring::WriteFile(Install() / "data/moves/bird.mvf", MovementFileWriter::Build(TracksOf(12, 12)));
    EXPECT_EQ(FromDescription("..\\moves\\bird.mvf")->GetSizeTrack().size(), 12u);
}

TEST_F(SpriteMovementTest, APointTrackOfNoPointsLeavesTheListAlone) {
    // Two tracks in a row: a count of 0, then a count of 2 followed by the 8 bytes of a single
    // point. The explicit length keeps the zero bytes, at which a plain literal would end.
    Authoring::WriteFile(Install() / "track.bin", std::string("\0\0\0\0\x02\0\0\0", 8) + std::string(8, '\0'));
    CorvaneEngine::FileBinary file("track.bin", 0x200000);
    std::vector<Vector2> list{{5, 6}};
    // Consumes just the zero count, which leaves the file at the second track for the next read.
    Sprite2D::ReadPointTrack(file, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_THROW(Sprite2D::ReadPointTrack(file, list), CorvaneEngine::FileError);  // two points, one there
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace SpriteTest
