/*
 * Tests the model file reader against bytes produced by ModelWriter. Each test describes a model
 * as ModelFileData, builds its bytes, optionally patches them, and passes them to the fixture's
 * Read, which writes a temporary file and returns the error message or an empty string. Good files
 * are compared field by field with what was written. Bad ones cover the header, the counts and
 * contents that contradict each other, and must end in a format or version error.
 */
#include <gtest/gtest.h>

#include <string>

#include "authoring/ModelWriter.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/graphics/ModelFileReader.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using Authoring::ModelWriter;
using CorvaneEngine::FileError;
using CorvaneEngine::ModelFileData;
using CorvaneEngine::ModelFileReader;
using CorvaneEngine::SkinnedVertex;

// The message contains the file name, so this constant matches only because Read stores all its
// input under "model.mdl".
constexpr const char16_t* kFormatError = u"Incorrect 'model.mdl' file format";

class ModelFileTest : public testing::Test {
protected:
    // Reads the bytes as a model file named "model.mdl"; the error message, or empty.
    std::u16string Read(const std::string& bytes, ModelFileData& data, uint32_t extraFlags = 0) {
        const auto file = folder_.Write("model.mdl", bytes);
        CorvaneEngine::FileBinary binary(std::u16string_view(PictureTest::EnginePath(file)), false, 1 << 20);
        // Only FileError is turned into a message. An exception of another type, such as a failed
        // allocation, leaves Read and fails the test, so a damaged file cannot pass by failing in
        // the wrong way.
        try {
            ModelFileReader(binary, "model.mdl").Read(data, extraFlags);
        } catch (const FileError& error) {
            return error.GetMessage();
        }
        return u"";
    }

    std::u16string ReadBack(const ModelFileData& written, ModelFileData& read) {
        return Read(ModelWriter::Build(written), read);
    }

    // A skinned strip of two vertices on two bones with two frames.
    static ModelFileData Skinned(uint32_t version) {
        ModelFileData model;
        model.version = version;
        model.flags = ModelFileData::kSkinned;
        model.frameCount = 2;
        model.speed = 5.0f;
        model.bones.resize(2);
        model.bones[0].name = "root";
        model.bones[0].pivot = {1.0f, 2.0f, 3.0f};
        model.bones[0].bounds.localMin = {-1, -1, -1};
        model.bones[0].bounds.localMax = {1, 1, 1};
        model.bones[1].name = "tip";
        model.bones[1].excludeFromBounds = true;
        model.bones[1].storedValues[0] = 7;
        model.bones[1].storedValues[1] = 9;
        // Two frames of two bones with ten floats each make 40 values. Each value equals its own
        // position, so a shifted or shortened read shows up: element 39 must be 39.
        for (int i = 0; i < 2 * 2 * 10; ++i) model.boneFrames.push_back(static_cast<float>(i));
        model.vertexCount = 2;
        model.indices = {0, 1};
        model.textureCoordinates = {0.0f, 0.25f, 1.0f, 0.75f};
        model.skinnedVertices.resize(2);
        model.skinnedVertices[0].influenceCount = 1;
        model.skinnedVertices[0].influences[0] = {0, 1.0f, {0, 0, 1}, {1, 2, 3}};
        model.skinnedVertices[1].influenceCount = 2;
        model.skinnedVertices[1].influences[0] = {0, 0.5f, {0, 1, 0}, {4, 5, 6}};
        model.skinnedVertices[1].influences[1] = {1, 0.5f, {1, 0, 0}, {7, 8, 9}};
        model.bounds.push_back({{-2, -2, -2}, {2, 2, 2}});
        return model;
    }

    TestSupport::TempDir folder_;
};

TEST_F(ModelFileTest, StaticQuadsReadBackAsWritten) {
    for (bool list : {false, true}) {
        ModelFileData written = ModelWriter::Quad(-1, -2, 3, 4, 0.5f, list);
        // The scale factors take up room in the file only with this flag; the size sum in
        // IndexSizeFollowsTheIndexCount, for a quad without it, has no place for them.
        written.flags |= ModelFileData::kPostScale;
        written.scaleX = 2.0f;
        written.scaleY = 0.5f;
        ModelFileData read;
        ASSERT_EQ(ReadBack(written, read), u"");
        EXPECT_EQ(read.flags, written.flags);
        EXPECT_EQ(read.frameCount, 1u);
        EXPECT_EQ(read.scaleX, 2.0f);
        EXPECT_EQ(read.scaleY, 0.5f);
        EXPECT_EQ(read.indices, written.indices);
        EXPECT_EQ(read.vertexCount, 4u);
        EXPECT_EQ(read.vertices, written.vertices);
        ASSERT_EQ(read.bounds.size(), 1u);
        EXPECT_EQ(read.bounds[0].maximum.y, 4.0f);
    }
}

TEST_F(ModelFileTest, ExtraFlagsJoinTheFileFlags) {
    ModelFileData read;
    ASSERT_EQ(Read(ModelWriter::Build(ModelWriter::Quad(0, 0, 1, 1, 0, true)), read, 0x20), u"");
    EXPECT_EQ(read.flags, ModelFileData::kStatic | ModelFileData::kTriangleList | 0x20u);
}

TEST_F(ModelFileTest, MorphFramesAndTheirBoxesAreRead) {
    ModelFileData written = ModelWriter::MorphQuad(0, 0, 1, 1, 3, 2.0f, 0.0f, 4.0f);
    ModelFileData read;
    ASSERT_EQ(ReadBack(written, read), u"");
    EXPECT_EQ(read.frameCount, 3u);
    EXPECT_EQ(read.speed, 4.0f);
    // Three frames of four vertices with eight floats each, 96 in total. The frames lie in a
    // single array.
    EXPECT_EQ(read.vertices.size(), 3u * 4 * 8);
    EXPECT_EQ(read.vertices, written.vertices);
    ASSERT_EQ(read.bounds.size(), 3u);
    // The quad moves 2 units in x per frame from 0, so the box of frame 2 starts at 0 + 2 * 2 = 4.
    // This also shows that there is one box per frame.
    EXPECT_EQ(read.bounds[2].minimum.x, 4.0f);
}

// Up to 65535 indices are stored in two bytes each, and from 65536 on in four. The choice depends
// on the number of indices, not on their values, which here never exceed 3.
TEST_F(ModelFileTest, IndexSizeFollowsTheIndexCount) {
    for (uint32_t count : {65535u, 65536u}) {
        ModelFileData written = ModelWriter::Quad(0, 0, 1, 1, 0, true);
        written.indices.assign(count, 0);
        // The last index is the only one that is not zero, so reading with the wrong width would
        // miss it. It is also the highest value allowed with four vertices.
        written.indices.back() = 3;
        const std::string bytes = ModelWriter::Build(written);
        ModelFileData read;
        ASSERT_EQ(Read(bytes, read), u"");
        EXPECT_EQ(read.indices.size(), count);
        EXPECT_EQ(read.indices.back(), 3u);
        const size_t indexBytes = count == 65536u ? 4 : 2;
        // The fixed parts are 25 bytes of header, flags and two counts, 128 bytes of vertices and
        // a 24-byte box, 177 together. With 65535 indices the file has 131070 + 177 = 131247
        // bytes, with 65536 it has 262144 + 177 = 262321.
        EXPECT_EQ(bytes.size(), 4 + 5 + 4 + 4 + 8 + count * indexBytes + 4 * 32 + 24) << count;
    }
}

TEST_F(ModelFileTest, SkinnedVersion201HasNoPivotsAnd202Has) {
    ModelFileData read201;
    ModelFileData read202;
    const std::string bytes201 = ModelWriter::Build(Skinned(201));
    const std::string bytes202 = ModelWriter::Build(Skinned(202));
    // The extra bytes are one pivot of three floats for each of the two bones. Version 201 has no
    // room for it, so the pivot set in Skinned is lost and reads back as zero.
    EXPECT_EQ(bytes202.size(), bytes201.size() + 2 * 12);
    ASSERT_EQ(Read(bytes201, read201), u"");
    ASSERT_EQ(Read(bytes202, read202), u"");
    EXPECT_EQ(read201.bones[0].pivot.x, 0.0f);
    EXPECT_EQ(read201.bones[0].pivot.z, 0.0f);
    EXPECT_EQ(read202.bones[0].pivot.y, 2.0f);
    EXPECT_EQ(read202.bones[0].pivot.z, 3.0f);
    for (const ModelFileData* read : {&read201, &read202}) {
        ASSERT_EQ(read->bones.size(), 2u);
        EXPECT_EQ(read->bones[0].name, "root");
        EXPECT_FALSE(read->bones[0].excludeFromBounds);
        EXPECT_EQ(read->bones[0].bounds.worldMax.x, 1.0f);
        EXPECT_TRUE(read->bones[1].excludeFromBounds);
        EXPECT_EQ(read->bones[1].storedValues[1], 9);
        EXPECT_EQ(read->boneFrames.size(), 40u);
        EXPECT_EQ(read->boneFrames[39], 39.0f);
        EXPECT_EQ(read->textureCoordinates[3], 0.75f);
        EXPECT_EQ(read->skinnedVertices[1].influenceCount, 2);
        EXPECT_EQ(read->skinnedVertices[1].influences[1].bone, 1);
        EXPECT_EQ(read->skinnedVertices[1].influences[1].position.z, 9.0f);
    }
}

TEST_F(ModelFileTest, HeaderErrors) {
    const std::string good = ModelWriter::Build(ModelWriter::Quad(0, 0, 1, 1, 0, true));
    ModelFileData read;
    EXPECT_EQ(Read(good + '\0', read), kFormatError);
    std::string badMagic = good;
    badMagic[8] = 'G';
    EXPECT_EQ(Read(badMagic, read), kFormatError);
    // These are the nearest versions outside the range: 201 and 202 are read successfully above,
    // and the message names 203 as the current one.
    for (uint32_t version : {200u, 204u}) {
        ModelFileData model = ModelWriter::Quad(0, 0, 1, 1, 0, true);
        model.version = version;
        EXPECT_EQ(Read(ModelWriter::Build(model), read), u"Incorrect 'model.mdl' format version, current is 203");
    }
}

// Files whose counts or contents cannot be drawn are refused as damaged.
TEST_F(ModelFileTest, UndrawableContentsAreFormatErrors) {
    struct Case {
        const char* what;
        ModelFileData model;
    };
    std::vector<Case> cases;
    cases.push_back({"index past the vertices", ModelWriter::Quad(0, 0, 1, 1, 0, true)});
    cases.back().model.indices[5] = 4;
    cases.push_back({"five influences", Skinned(203)});
    cases.back().model.skinnedVertices[0].influenceCount = 5;
    cases.push_back({"unknown bone", Skinned(203)});
    cases.back().model.skinnedVertices[1].influences[1].bone = 2;
    cases.push_back({"morph without frames", ModelWriter::MorphQuad(0, 0, 1, 1, 1, 0, 0, 1)});
    cases.back().model.frameCount = 0;
    // The vertices and boxes are emptied along with the frame count so that the file agrees with
    // itself. The refusal then comes from having no frames and not from leftover bytes.
    cases.back().model.vertices.clear();
    cases.back().model.bounds.clear();
    cases.push_back({"skinned without frames", Skinned(203)});
    cases.back().model.frameCount = 0;
    cases.back().model.boneFrames.clear();
    cases.push_back({"no kind of vertices", ModelWriter::Quad(0, 0, 1, 1, 0, true)});
    cases.back().model.flags = ModelFileData::kTriangleList;
    cases.back().model.vertices.clear();
    cases.push_back({"two kinds of vertices", ModelWriter::Quad(0, 0, 1, 1, 0, true)});
    // The quad is already marked static, so adding the morph flag leaves two vertex kinds set at
    // once, the opposite of the case before it.
    cases.back().model.flags |= ModelFileData::kMorph;
    cases.push_back({"vertex count past the file", ModelWriter::Quad(0, 0, 1, 1, 0, true)});
    // At 32 bytes a vertex this count asks for 0x200000000 bytes. In 32-bit arithmetic that
    // product would wrap to 0 and seem to fit, so the case also guards the width of the size
    // calculation.
    cases.back().model.vertexCount = 0x10000000;
    for (const Case& c : cases) {
        ModelFileData read;
        EXPECT_EQ(Read(ModelWriter::Build(c.model), read), kFormatError) << c.what;
    }
}

TEST_F(ModelFileTest, CountsBeyondTheFileAreRefusedBeforeAllocating) {
    std::string bytes = ModelWriter::Build(ModelWriter::Quad(0, 0, 1, 1, 0, true));
    // The index count sits after the header (13 bytes) and the flags.
    for (int i = 17; i < 21; ++i) bytes[i] = '\xFF';
    ModelFileData read;
    EXPECT_EQ(Read(bytes, read), kFormatError);
    // An empty vector shows that the count of 0xFFFFFFFF was compared with the file before the
    // indices were given any room.
    EXPECT_TRUE(read.indices.empty());
}

}  // namespace
