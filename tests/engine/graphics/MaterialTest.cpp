/*
 * Tests material files and the descriptor that holds them in memory. The file tests build bytes
 * with MaterialWriter, damage them where needed, store them in a temporary install folder and load
 * them through the ShaderDescriptor constructor that takes a path. A bad file must raise an Error
 * whose message also reaches the log. The builder tests at the end need no files: they append
 * stages in memory and check their defaults, their frame names and the independence of a copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "authoring/MaterialWriter.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using Authoring::MaterialWriter;
using CorvaneEngine::Error;
using CorvaneEngine::MessageManager;
using CorvaneEngine::ShaderDescriptor;
using CorvaneEngine::ShaderStage;

class MaterialFileTest : public testing::Test {
protected:
    // Writes the bytes under the install folder at a relative path given with '/'.
    void Put(const std::string& relative, const std::string& bytes) { folder_.Write(relative, bytes); }

    // The message of the error the reader raises, after checking that it was logged.
    std::u16string FailureOf(const std::string& path) {
        // The constructor does the reading, so constructing the descriptor is the whole attempt.
        // If nothing is thrown, the test is marked as failed and an empty string is returned,
        // which callers can still compare or cut with substr without a second exception.
        try {
            ShaderDescriptor material(path);
        } catch (const Error& error) {
            EXPECT_TRUE(PictureTest::Logged(MessageManager::kError, PictureTest::AsError(error.GetMessage())));
            return error.GetMessage();
        }
        ADD_FAILURE() << "no error for " << path;
        return u"";
    }

    // The two stages differ on purpose: the first has a bare file name, the second a name with a
    // folder, opposite mip map settings and different kinds. The wrap value 2 is set by hand
    // because the builder takes a bool, and it shows that the stored number is kept instead of
    // being reduced to 1.
    static ShaderDescriptor TwoStageMaterial() {
        ShaderDescriptor material;
        material.filtered = false;
        material.alphaBlend = true;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
        material.AddTextureStage("fire.png", true, false);
        material.AddTileGridStage(4, 2, "tex\\smoke.png", 8, 12.5f, false, true);
        material.stages[1].wrap = 2;
        return material;
    }

    // The comma expression runs ClearLog as part of member initialisation, so checks on the log
    // see messages from the current test. Members are initialised in declaration order: folder_
    // must stay above install_, which takes its path, and install_ is then destroyed before the
    // folder.
    bool logReady_ = (PictureTest::ClearLog(), true);
    TestSupport::TempDir folder_;
    PictureTest::InstallFolder install_{folder_.Path()};
};

TEST_F(MaterialFileTest, ReadsEveryFieldOfAWrittenMaterial) {
    Put("data/fx/smoke.srf", MaterialWriter::Build(TwoStageMaterial()));
    ShaderDescriptor material("data\\fx\\smoke.srf");
    EXPECT_FALSE(material.filtered);
    EXPECT_TRUE(material.alphaBlend);
    EXPECT_EQ(material.sourceBlend, 4u);
    EXPECT_EQ(material.destinationBlend, 5u);
    ASSERT_EQ(material.stages.size(), 2u);
    const ShaderStage& single = material.stages[0];
    EXPECT_TRUE(single.mipMap);
    EXPECT_EQ(single.kind, ShaderStage::kSingleTexture);
    EXPECT_EQ(single.wrap, 1u);
    // The bare name has gained the folder of the material file, while the grid's name below, which
    // already has a folder, comes back unchanged.
    EXPECT_EQ(single.fileName, "data\\fx\\fire.png");
    const ShaderStage& grid = material.stages[1];
    EXPECT_FALSE(grid.mipMap);
    EXPECT_EQ(grid.kind, ShaderStage::kTileGrid);
    EXPECT_EQ(grid.columns, 4u);
    EXPECT_EQ(grid.rows, 2u);
    EXPECT_EQ(grid.frameCount, 8);
    EXPECT_FLOAT_EQ(grid.speed, 12.5f);
    EXPECT_EQ(grid.wrap, 2u);  // any value but 0 wraps
    EXPECT_EQ(grid.fileName, "tex\\smoke.png");
    EXPECT_TRUE(MessageManager::Instance()->GetMessages().empty());
}

TEST_F(MaterialFileTest, ZeroStagesIsAMaterialWithoutTextures) {
    ShaderDescriptor empty;
    empty.alphaBlend = true;
    Put("plain.srf", MaterialWriter::Build(empty));
    ShaderDescriptor material("plain.srf");
    EXPECT_TRUE(material.alphaBlend);
    EXPECT_TRUE(material.stages.empty());
}

TEST_F(MaterialFileTest, StoredLengthOneByteOffIsAFormatError) {
    std::string bytes = MaterialWriter::Build(TwoStageMaterial());
    // This file has to be stored before the first byte is changed. It keeps the right length for
    // the original bytes and has one extra byte behind them; the second file has the original size
    // and a length raised by one.
    Put("long.srf", bytes + '\0');  // stored length one short of the file
    bytes[0] = static_cast<char>(bytes[0] + 1);
    Put("short.srf", bytes);  // stored length one past the file
    EXPECT_EQ(FailureOf("long.srf"), u"Incorrect 'long.srf' file format");
    EXPECT_EQ(FailureOf("short.srf"), u"Incorrect 'short.srf' file format");
}

TEST_F(MaterialFileTest, WrongMagicIsAFormatError) {
    for (int position : {4, 8}) {  // the first and the fifth magic character
        std::string bytes = MaterialWriter::Build(TwoStageMaterial());
        bytes[position] = 'X';
        Put("magic.srf", bytes);
        EXPECT_EQ(FailureOf("magic.srf"), u"Incorrect 'magic.srf' file format");
    }
}

TEST_F(MaterialFileTest, OtherVersionsAreRejectedNaming302) {
    for (uint32_t version : {301u, 303u}) {
        Put("old.srf", MaterialWriter::Build(TwoStageMaterial(), version));
        EXPECT_EQ(FailureOf("old.srf"), u"Incorrect 'old.srf' format version, current is 302") << version;
    }
}

TEST_F(MaterialFileTest, MissingOrCutFilesRaiseErrorsAndLogThem) {
    EXPECT_EQ(FailureOf("none.srf").substr(0, 16), u"Failed to open '");
    std::string bytes = MaterialWriter::Build(TwoStageMaterial());
    bytes.resize(bytes.size() - 3);
    // Just the lowest byte of the stored length is rewritten, which is correct as long as removing
    // three bytes leaves the higher length bytes as they were. Without this step the length check
    // would reject the file first, and the read error would not be reached.
    bytes[0] = static_cast<char>(bytes.size());  // a consistent length, but the last name is cut
    Put("cut.srf", bytes);
    EXPECT_EQ(FailureOf("cut.srf").substr(0, 15), u"Failed to read ");
}

TEST_F(MaterialFileTest, AStageCountBeyondTheFileEndsInAReadError) {
    std::string bytes = MaterialWriter::Build(ShaderDescriptor());
    // These four bytes hold the stage count, which becomes 0xFFFFFFFF while the file contains no
    // stage at all. The file size is unchanged, so the length check passes and the failure comes
    // from reading past the end.
    bytes[23] = bytes[24] = bytes[25] = bytes[26] = '\xFF';
    Put("count.srf", bytes);
    EXPECT_EQ(FailureOf("count.srf").substr(0, 15), u"Failed to read ");
}

TEST_F(MaterialFileTest, TexturesWithoutFolderLieBesideTheMaterial) {
    struct Case {
        std::string materialPath;  // as the engine names it
        std::string storedName;
        std::string expected;
    };
    // A bare name gets everything before the last separator of the material path, whether '/' or
    // '\\', followed by a backslash: "data/fx/smoke.srf" gives "data/fx" and then
    // "data/fx\\fire.png". Earlier separators stay as they are. Names that contain either
    // separator, empty names and materials without a folder get no prefix.
    const Case cases[] = {
        {"data\\fx\\smoke.srf", "fire.png", "data\\fx\\fire.png"},
        {"data/fx/smoke.srf", "fire.png", "data/fx\\fire.png"},
        {"data/fx\\deep/smoke.srf", "fire.png", "data/fx\\deep\\fire.png"},
        {"data\\fx/deep\\smoke.srf", "fire.png", "data\\fx/deep\\fire.png"},
        {"data\\fx\\smoke.srf", "tex\\fire.png", "tex\\fire.png"},
        {"data\\fx\\smoke.srf", "tex/fire.png", "tex/fire.png"},
        {"data\\fx\\smoke.srf", "", ""},
        {"smoke.srf", "fire.png", "fire.png"},
    };
    for (const Case& c : cases) {
        ShaderDescriptor written;
        written.AddTextureStage(c.storedName, false, false);
        // The file is written under a path with '/' only, while the descriptor is opened with the
        // path as listed, so the cases also show that mixed separators find the file.
        std::string native = c.materialPath;
        for (char& ch : native) {
            if (ch == '\\') ch = '/';
        }
        Put(native, MaterialWriter::Build(written));
        ShaderDescriptor material(c.materialPath);
        EXPECT_EQ(material.stages.at(0).fileName, c.expected) << c.materialPath << " " << c.storedName;
    }
}

TEST(MaterialBuilders, StagesAreAppendedWithTheirKindAndWrap) {
    ShaderDescriptor material;
    EXPECT_TRUE(material.filtered);
    EXPECT_FALSE(material.alphaBlend);
    EXPECT_EQ(material.AddTextureStage("a", true, false), 0u);
    EXPECT_EQ(material.AddFrameSequenceStage("b0000", 8, 4.0f, false, true), 1u);
    EXPECT_EQ(material.AddTileGridStage(4, 2, "c", 8, 2.0f, true, false), 2u);
    const auto& s = material.stages;
    EXPECT_EQ(s[0].kind, ShaderStage::kSingleTexture);
    EXPECT_EQ(s[0].frameCount, 1);
    EXPECT_EQ(s[0].speed, 0.0f);
    EXPECT_EQ(s[0].wrap, 1u);
    EXPECT_EQ(s[1].kind, ShaderStage::kFrameSequence);
    EXPECT_EQ(s[1].frameCount, 8);
    EXPECT_EQ(s[1].speed, 4.0f);
    EXPECT_EQ(s[1].wrap, 0u);
    EXPECT_EQ(s[1].columns, 1u);
    EXPECT_EQ(s[2].kind, ShaderStage::kTileGrid);
    EXPECT_EQ(s[2].columns, 4u);
    EXPECT_EQ(s[2].rows, 2u);
    EXPECT_TRUE(s[2].mipMap);
}

// The decimal digits of the frame, without padding, replace as many characters at the end of the
// name. Frame 12 turns "spark0000" into "spark0012", the remaining zeros coming from the name
// itself. A number with more digits than the name has characters leaves it alone: "ab" becomes
// "12" for frame 12 but stays "ab" for 123. Other stage kinds return their name unchanged.
TEST(MaterialBuilders, FrameFileNamesOverwriteTheLastCharacters) {
    ShaderDescriptor material;
    material.AddFrameSequenceStage("fx\\spark0000", 20, 10.0f, false, false);
    material.AddFrameSequenceStage("ab", 200, 10.0f, false, false);
    material.AddTextureStage("single0000", false, false);
    material.AddTileGridStage(2, 2, "grid0000", 4, 1.0f, false, false);
    material.AddFrameSequenceStage("", 3, 1.0f, false, false);
    EXPECT_EQ(material.GetFrameFileName(0, 12), "fx\\spark0012");
    EXPECT_EQ(material.GetFrameFileName(0, 7), "fx\\spark0007");
    EXPECT_EQ(material.GetFrameFileName(0, 0), "fx\\spark0000");
    EXPECT_EQ(material.GetFrameFileName(1, 123), "ab");
    EXPECT_EQ(material.GetFrameFileName(1, 12), "12");
    EXPECT_EQ(material.GetFrameFileName(2, 5), "single0000");
    EXPECT_EQ(material.GetFrameFileName(3, 3), "grid0000");
    EXPECT_EQ(material.GetFrameFileName(4, 1), "");
}

TEST(MaterialBuilders, ACopyOwnsItsStages) {
    auto source = std::make_unique<ShaderDescriptor>();
    source->AddTextureStage("tex\\a", false, false);
    ShaderDescriptor copy(*source);
    // The source is destroyed before the copy is examined, so a copy that shared its stages would
    // be caught here.
    source.reset();
    ASSERT_EQ(copy.stages.size(), 1u);
    EXPECT_EQ(copy.stages[0].fileName, "tex\\a");
}

}  // namespace
