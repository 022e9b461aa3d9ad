// Shape frames becoming device textures, the frame a particle shows, and the embedded
// scene's mesh buffers and mesh picks, on a device that records what it is asked.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "authoring/EmberWriter.h"
#include "particles/CEmberException.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleLayer.h"
#include "tests/particles/EmberTestSupport.h"

namespace {

using namespace EmberTest;
using namespace Authoring;

// Loads documents against a device that records requests and can be told to fail, then checks
// textures, frame choice, mesh buffers and mesh picks. PictureDevice logs what the library asks
// for, and its result fields choose the codes it returns. Host joins such a device to a library,
// which requests its particle buffer before any file is loaded. Mesh buffers are requested during
// loading, so failure codes for them must be set before Load, while shape textures wait for
// CreateTextures.
class Texture : public ITexture {
public:
    explicit Texture(int id) : id(id) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    // With 1 reported per texture, the first total over a file equals its number of textures.
    void GetMemoryUsage(int* a, int* b) override { *a = 1, *b = 2; }
    int id;
};

// Keeps a reference to the device's log, so a buffer must not write after the device is gone.
class Buffer : public IVertexBuffer2 {
public:
    explicit Buffer(std::vector<std::string>& log, int result) : log_(log), result_(result) {}
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return 0; }
    int SetData(const void* data, int offset, int count, bool discard) override {
        // Stores the raw bytes followed by the offset and a "d" for discard: 144 bytes written at
        // offset 0 become a 147-character entry ending in "@0d".
        log_.push_back(std::string(static_cast<const char*>(data), size_t(count)) + "@" + std::to_string(offset) +
                       (discard ? "d" : ""));
        return result_;
    }

private:
    std::vector<std::string>& log_;
    int result_;
};

// Records bitmaps and textures; a bitmap made from a whole file keeps the file pointer.
class PictureDevice : public RecordingDevice {
public:
    int CreateVertexBuffer2(IVertexBuffer2** out, int vertexCount, int vertexSize, int formatCode, int flags) override {
        requests.push_back({vertexCount, vertexSize, formatCode, flags});
        // The first request is the library's particle buffer and is let through, so the failure
        // code hits mesh buffers only.
        if (requests.size() > 1 && meshBufferResult < 0) return meshBufferResult;
        *out = new Buffer(setData, setDataResult);
        return 0;
    }
    // For a whole file, a is the byte count and the width stays 0; otherwise a is the width in
    // pixels. A negative result code returns before a bitmap is made, but the call is still
    // logged.
    int CreateBitmap(CBitmap** out, const void* data, int a, int b, int isFile) override {
        bitmaps.push_back({data, a, b, isFile});
        if (bitmapResult < 0) return bitmapResult;
        auto* bitmap = new CBitmap;
        bitmap->pixels = const_cast<void*>(data);
        bitmap->width = isFile ? 0 : a;
        *out = bitmap;
        return 0;
    }
    int CreateTexture(ITexture** out, CBitmap* bitmap, int) override {
        if (textureResult < 0) return textureResult;
        // The width is the mark by which the tests recognise a frame, since the documents give
        // their pictures different widths.
        textureWidths.push_back(bitmap->width);
        *out = new Texture(int(textureWidths.size()));
        return 0;
    }

    struct BitmapCall {
        const void* data;
        int a, b, isFile;
    };
    std::vector<BitmapCall> bitmaps;
    std::vector<int> textureWidths;
    std::vector<std::string> setData;
    // Zero means success and a negative value is returned to the library as the failure code.
    int bitmapResult = 0, textureResult = 0, meshBufferResult = 0, setDataResult = 0;
};

// The device is declared before the library, so it is built first and outlives it. Files returned
// by Load belong to the caller and are destroyed before the Host in these tests.
struct Host {
    explicit Host(uint32_t flags = 0) : library(NewParticleLibrary(kEmberSdkVersion, flags)) {
        library->Init(&device, nullptr);
    }
    std::unique_ptr<CEmberFile> Load(const EmberDocument& document) {
        // The stream lives only for this call, so the loaded file cannot go back to it for picture
        // data later.
        MemoryStream stream(EmberWriter::Write(document));
        return std::unique_ptr<CEmberFile>(static_cast<CEmberFile*>(library->LoadEmberFile(&stream)));
    }
    PictureDevice device;
    LibraryPtr library;
};

// A 24-bit TGA picture, `width` × 1 pixels.
std::string Tga(int width) {
    // An 18-byte header followed by three bytes per pixel, 21 bytes for width 1. The width goes
    // into a single byte, which is enough for the widths up to 7 used here.
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width);
    bytes[14] = 1;
    bytes[16] = 24;
    bytes[17] = 0x20;
    return bytes + std::string(size_t(width) * 3, '\x40');
}

// The used shape has frames of widths 1, 2 and 3. The unused one gets the given number of frames
// of width 7, so a 7 in the texture log means the unused shape was processed.
EmberDocument ShapesDocument(int keptShapeFrames) {
    EmberDocument document;
    EmberShape used{1, "used", false, "", {{Tga(1), 1, 1}, {Tga(2), 1, 1}, {Tga(3), 1, 1}}};
    EmberShape unused{2, "unused", false, "", {}};
    for (int i = 0; i < keptShapeFrames; ++i) unused.frames.push_back({Tga(7), 1, 1});
    document.shapes = {used, unused};
    EmberEmitter emitter;
    emitter.name = "e";
    EmberLayer layer;
    layer.shape = 1;
    emitter.layers.push_back(layer);
    document.emitters.push_back(emitter);
    return document;
}

// Runs a four-frame shape through the ways an age can map to a frame, including rates and ages
// that are not finite.
TEST(EmberShapeTest, FrameIndexFollowsAge) {
    struct Case {
        const char* name;
        float fps;
        bool pingPong, reverse;
        int loops, start;
        float age;
        int expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The step is age times rate, rounded down: 0.25 at rate 10 gives 2, and 0.45 gives 4, which
    // wraps to 0. Ping-pong repeats every six steps as 0, 1, 2, 3, 2, 1, so step 4 shows frame 2.
    // Reverse counts down from 3. With a single loop, later ages stay at 0. A step of -1 wraps to
    // 3, a start of 9 is limited to 3, and a NaN or infinite input falls back to the start frame.
    const Case cases[] = {
        {"forward", 10, false, false, 0, 0, 0.25f, 2},
        {"second pass", 10, false, false, 0, 0, 0.45f, 0},
        {"one loop over", 10, false, false, 1, 0, 0.45f, 0},
        {"one loop over later", 10, false, false, 1, 0, 0.7f, 0},
        {"ping-pong 0", 10, true, false, 0, 0, 0.0f, 0},
        {"ping-pong 0.1", 10, true, false, 0, 0, 0.1f, 1},
        {"ping-pong 0.2", 10, true, false, 0, 0, 0.2f, 2},
        {"ping-pong 0.3", 10, true, false, 0, 0, 0.3f, 3},
        {"ping-pong 0.4", 10, true, false, 0, 0, 0.4f, 2},
        {"ping-pong 0.5", 10, true, false, 0, 0, 0.5f, 1},
        {"reverse 0", 10, false, true, 0, 0, 0.0f, 3},
        {"reverse 0.3", 10, false, true, 0, 0, 0.3f, 0},
        {"fps 0 keeps start", 0, false, false, 0, 2, 5.0f, 2},
        {"fps 0 reverse keeps start", 0, false, true, 0, 2, 5.0f, 2},
        {"start past the end", 0, false, false, 0, 9, 0.0f, 3},
        {"nan age", 10, false, false, 0, 1, nan, 1},
        {"infinite age", 10, false, false, 0, 1, inf, 1},
        {"nan rate", nan, false, false, 0, 1, 1.0f, 1},
        {"huge age", 10, false, false, 0, 0, 3e30f, 0},
        {"negative age", 10, false, false, 0, 0, -0.1f, 3},
    };
    for (const Case& c : cases) {
        CEmberParticleShape shape;
        // The frames stay empty because only their number matters for the index.
        shape.frames.resize(4);
        shape.framesPerSecond = c.fps;
        shape.pingPong = c.pingPong;
        shape.reverse = c.reverse;
        shape.loopCount = c.loops;
        const int index = shape.GetFrameIndex(c.age, c.start);
        EXPECT_EQ(index, c.expected) << c.name;
        // Callers index the frame list with this result, so it has to be in range whatever the
        // input.
        EXPECT_TRUE(index >= 0 && index < 4) << c.name;
    }
}

// Textures follow frame order, and the unused shape's picture joins in only when the library is
// told to keep such shapes.
TEST(EmberShapeTest, TexturesForUsedShapesInFrameOrder) {
    for (const uint32_t flags : {0u, uint32_t(CEmberParticleLibrary::kKeepUnusedShapes)}) {
        Host host(flags);
        auto file = host.Load(ShapesDocument(1));
        file->CreateTextures();
        const std::vector<int> usedOnly = {1, 2, 3};
        const std::vector<int> all = {1, 2, 3, 7};
        EXPECT_EQ(host.device.textureWidths, flags == 0 ? usedOnly : all);
        // By default the library decodes the picture itself and passes pixels, not a file.
        EXPECT_EQ(host.device.bitmaps[0].isFile, 0);
        int a = 0, b = 0;
        file->GetTextureMemory(&a, &b);
        EXPECT_EQ(a, int(host.device.textureWidths.size()));

        // Destroyed textures come back from the kept file bytes.
        file->DestroyTextures();
        // Cleared so that the next comparison sees only the textures made the second time.
        host.device.textureWidths.clear();
        file->CreateTextures();
        EXPECT_EQ(host.device.textureWidths, flags == 0 ? usedOnly : all);
    }
}

// With this flag the device receives the undecoded file. It gets a pointer to the frame's own
// bytes, not to a copy, and this device's bitmap keeps that pointer, so the bytes must stay in
// place after the texture is made.
TEST(EmberShapeTest, HostDecodedPicturesGetTheFileBytes) {
    Host host(CEmberParticleLibrary::kHostDecodesPictures);
    auto file = host.Load(ShapesDocument(0));
    file->CreateTextures();
    const CEmberParticleShapeFrame& frame = file->GetShape(0)->frames[0];
    ASSERT_EQ(host.device.bitmaps.size(), 3u);
    EXPECT_EQ(host.device.bitmaps[0].isFile, 1);
    EXPECT_EQ(host.device.bitmaps[0].data, frame.bytes.data());
    EXPECT_EQ(host.device.bitmaps[0].a, int(frame.bytes.size()));
    const std::string picture = Tga(1);
    EXPECT_EQ(frame.bytes, std::vector<uint8_t>(picture.begin(), picture.end()));  // never freed
}

// The two refusals share one text, so only the code, passed on from the device, tells them apart.
// A picture that cannot be decoded has no device code and reports -1.
TEST(EmberShapeTest, FailuresCarryTheirTextAndCode) {
    struct Case {
        const char* name;
        std::string picture;
        int bitmapResult, textureResult;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"undecodable picture", "not a picture at all", 0, 0, "Unable to load bitmap", -1},
        {"bitmap refused", Tga(1), -5, 0, "Can't create shape texture", -5},
        {"texture refused", Tga(1), 0, -6, "Can't create shape texture", -6},
    };
    for (const Case& c : cases) {
        Host host;
        host.device.bitmapResult = c.bitmapResult;
        host.device.textureResult = c.textureResult;
        EmberDocument document = ShapesDocument(0);
        document.shapes[0].frames = {{c.picture, 1, 1}};
        // Loading accepts even the undecodable picture; the error is expected from CreateTextures,
        // so this stays outside the try block.
        auto file = host.Load(document);
        try {
            file->CreateTextures();
            ADD_FAILURE() << c.name;
        } catch (const CEmberGraphicsException& error) {
            EXPECT_STREQ(error.GetMessage(), c.text) << c.name;
            EXPECT_EQ(error.GetCode(), c.code) << c.name;
        }
    }
}

// Acts as provider and source at once. It lives on the test's stack, which is why closing a source
// must not delete it.
class OneFrameSource : public IEmberFrameSource, public IEmberImageProvider {
public:
    int GetFrameCount(const char*) override { return 1; }
    ITexture* CreateFrameTexture(const char*, int, int* w, int* h, float* l, float* t, float* r, float* b) override {
        *w = 128, *h = 32, *l = 0.25f, *t = 0.5f, *r = 0.75f, *b = 1.0f;
        return new Texture(0);
    }
    IEmberFrameSource* OpenSource(const char*, const char*) override { return this; }
    void CloseSource(IEmberFrameSource*) override {}
};

// Checks the base size derived from a provider's texture, then how layer flags and 3D turn its
// rectangle around.
TEST(EmberShapeTest, ProviderFramesGetTheirBaseSizeAndLayersFlipTheRectangle) {
    // Provider, device, library and file are declared in this order so that each is destroyed
    // before the ones it uses.
    OneFrameSource provider;
    PictureDevice device;
    LibraryPtr library(NewParticleLibrary(kEmberSdkVersion, 0));
    library->Init(&device, &provider);
    EmberDocument document = ShapesDocument(0);
    document.shapes[0] = EmberShape{1, "p", true, "source", {}};
    MemoryStream stream(EmberWriter::Write(document));
    std::unique_ptr<CEmberFile> file(static_cast<CEmberFile*>(library->LoadEmberFile(&stream)));
    file->CreateTextures();
    const CEmberParticleShapeFrame& frame = file->GetShape(0)->frames[0];
    // The base size covers the frame's part of the texture: 128 × (0.75 - 0.25) = 64 wide and 32 ×
    // (1.0 - 0.5) = 16 high.
    EXPECT_EQ(frame.baseWidth, 64.0f);
    EXPECT_EQ(frame.baseHeight, 16.0f);

    struct Case {
        bool is3D, flipH, flipV;
        float expected[4];
    };
    // The rectangle is left, top, right, bottom, and a flip swaps two of its edges. 3D swaps top
    // and bottom by itself, so a vertical flip on a 3D emitter swaps them back and gives the
    // original rectangle.
    const Case cases[] = {
        {false, false, false, {0.25f, 0.5f, 0.75f, 1.0f}}, {false, true, false, {0.75f, 0.5f, 0.25f, 1.0f}},
        {false, false, true, {0.25f, 1.0f, 0.75f, 0.5f}},  {true, false, false, {0.25f, 1.0f, 0.75f, 0.5f}},
        {true, false, true, {0.25f, 0.5f, 0.75f, 1.0f}},
    };
    CEmberParticleEmitterPrototype* record = file->GetEmitterRecord(0);
    CEmberParticleLayerPrototype& layerRecord = *record->layers[0];
    for (const Case& c : cases) {
        // The records are changed in place, and each case builds a new emitter and layer from them
        // so nothing carries over from the case before.
        record->is3D = c.is3D;
        layerRecord.flipHorizontally = c.flipH;
        layerRecord.flipVertically = c.flipV;
        CEmberParticleEmitter emitter(record, nullptr);
        CEmberParticleLayer layer(&layerRecord, &emitter);
        layer.SelectFrame(5);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(layer.frameRect[i], c.expected[i]) << c.is3D << c.flipH << c.flipV;
        EXPECT_EQ(layer.frameWidth, 64.0f);
        EXPECT_EQ(layer.frameHeight, 16.0f);
    }
}

// A unit square of four vertices, 0 to 3, with faces chosen by the caller. The instance refers to
// object 5 by default; another number gives an instance whose object does not exist.
EmberDocument SceneDocument(std::vector<int32_t> faces, int32_t instanceObject = 5) {
    EmberDocument document;
    EmberObject object;
    object.id = 5;
    object.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    object.faces = std::move(faces);
    // Texture vertex 0 has u 0.5 and texture vertex 1 has u 1.0; the one texture face uses them in
    // the order 1, 0, 1. A second mesh face therefore has no texture face.
    object.channels = {{{0.5f, 0.25f, 1.0f, 1.0f}, {1, 0, 1}}};  // one texture face only
    document.objects = {object};
    document.instances = {{9, instanceObject, {1, 1, 1}}};
    document.images = {{3, "picture", Tga(2)}};
    return document;
}

// Corners are not shared between faces: two faces of three corners give 6 vertices, although the
// object has only 4. Request 0 is the particle buffer, so the mesh buffer is request 1.
TEST(EmberSceneTest, MeshBufferHoldsOneVertexPerFaceCorner) {
    Host host;
    auto file = host.Load(SceneDocument({0, 1, 2, 1, 3, 2}));
    ASSERT_EQ(host.device.requests.size(), 2u);
    EXPECT_EQ(host.device.requests[1].vertexCount, 6);
    EXPECT_EQ(host.device.requests[1].vertexSize, 24);
    EXPECT_EQ(host.device.requests[1].formatCode, 0x10009);
    ASSERT_EQ(host.device.setData.size(), 1u);
    const std::string& data = host.device.setData[0];
    // 6 vertices of 24 bytes make 144, plus the three characters of the log suffix. The assertion
    // also guards the copy below, which reads that many bytes.
    ASSERT_EQ(data.size(), 144u + 3u);
    EXPECT_EQ(data.substr(144), "@0d");
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    Vertex v[6];
    // Copied out because the string's bytes need not be aligned for floats.
    std::memcpy(v, data.data(), sizeof v);
    EXPECT_EQ(v[4].x, 1.0f);  // second face, second corner: vertex 3
    EXPECT_EQ(v[4].y, 1.0f);
    for (const Vertex& vertex : v) EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[0].u, 1.0f);  // texture vertex 1
    EXPECT_EQ(v[1].u, 0.5f);  // texture vertex 0
    EXPECT_EQ(v[3].u, 0.0f);  // no texture face: 0, 0
    EXPECT_EQ(v[3].v, 0.0f);
}

// An instance whose object is missing is skipped without an error, and the file still loads.
TEST(EmberSceneTest, UnknownObjectGetsNoBuffer) {
    Host host;
    auto file = host.Load(SceneDocument({0, 1, 2}, 77));
    EXPECT_EQ(host.device.requests.size(), 1u);  // the particle buffer only
}

// A bad vertex index is reported as a corrupted file, while device refusals are graphics
// exceptions that carry the device's code.
TEST(EmberSceneTest, FailuresCarryTheirText) {
    {
        Host host;
        EXPECT_THROW(
            {
                try {
                    // Index 4 is one past the last of the four vertices. The inner handler checks
                    // the text and throws again so that the outer macro can still check the type.
                    host.Load(SceneDocument({0, 1, 4}));
                } catch (const CEmberException& error) {
                    EXPECT_STREQ(error.GetMessage(), "Invalid or corrupted .ember file ");
                    throw;
                }
            },
            CEmberException);
    }
    struct Case {
        int meshBufferResult, setDataResult, bitmapResult;
        const char* text;
    };
    const Case cases[] = {
        {-3, 0, 0, "Unable to create mesh vertex buffer"},
        {0, -3, 0, "Can't copy buffer data to mesh vertex buffer"},
        {0, 0, -3, "Can't create mesh bitmap"},
    };
    for (const Case& c : cases) {
        Host host;
        host.device.meshBufferResult = c.meshBufferResult;
        host.device.setDataResult = c.setDataResult;
        host.device.bitmapResult = c.bitmapResult;
        try {
            // Loading and texture creation share one statement inside the try block, so a failure
            // from either is caught; mesh buffers already fail during loading.
            host.Load(SceneDocument({0, 1, 2}))->CreateTextures();
            ADD_FAILURE() << c.text;
        } catch (const CEmberGraphicsException& error) {
            EXPECT_STREQ(error.GetMessage(), c.text);
            EXPECT_EQ(error.GetCode(), -3);
        }
    }
}

// A repeated CreateTextures must reuse the scene image's existing bitmap, so the device sees one
// bitmap request in total.
TEST(EmberSceneTest, SecondCreateTexturesKeepsOneBitmapPerImage) {
    Host host;
    auto file = host.Load(SceneDocument({0, 1, 2}));
    file->CreateTextures();
    file->CreateTextures();
    EXPECT_EQ(host.device.bitmaps.size(), 1u);
    EXPECT_NE(file->GetScene().images[0]->bitmap, nullptr);
}

// Checks the pick from an empty list, then the share of picks for weighted and for zero-weight
// entries. The fixed seed makes the counts repeatable.
TEST(EmberSceneTest, PickMeshByWeight) {
    CEmberAse::CMeshInstance first, second;
    CEmberParticleMeshList list;
    CEmberRandom random;
    random.ResetForTesting(1234);

    // An empty list still gives a usable pick: no instance, but a unit axis, angle 0 and scale 1.
    CEmberParticleMeshList::CPick empty = list.PickMesh(random);
    EXPECT_EQ(empty.instance, nullptr);
    EXPECT_EQ(empty.axis[2], 1.0f);
    EXPECT_EQ(empty.angle, 0.0f);
    EXPECT_EQ(empty.scale, 1.0f);

    // Fills the list by hand, so the weight sum has to be set along with the entries. The sum is
    // widened to 64 bits before adding, so two large weights cannot overflow.
    auto countSecond = [&](int32_t w1, int32_t w2) {
        list.entries = {{&first, w1, 2.0f, false}, {&second, w2, 3.0f, true}};
        list.weightSum = int64_t{w1} + w2;
        int seconds = 0;
        for (int i = 0; i < 4000; ++i) {
            const auto pick = list.PickMesh(random);
            if (pick.instance == &second) {
                ++seconds;
                // This is the squared length, which is 1 exactly when the axis has unit length.
                // Only the second entry has its last field set and gets a turned axis; the first
                // must keep angle 0.
                const float length =
                    pick.axis[0] * pick.axis[0] + pick.axis[1] * pick.axis[1] + pick.axis[2] * pick.axis[2];
                EXPECT_NEAR(length, 1.0f, 1e-4f);
                EXPECT_EQ(pick.scale, 3.0f);
            } else {
                EXPECT_EQ(pick.scale, 2.0f);
                EXPECT_EQ(pick.angle, 0.0f);
            }
        }
        return seconds;
    };
    // Weights 1 and 3 give the second entry 3/4 of 4000 picks, 3000. The standard deviation is
    // about 27, so a margin of 150 leaves ample room for chance.
    EXPECT_NEAR(countSecond(1, 3), 3000, 150);
    // With a weight sum of zero the pick falls back to equal shares, about 2000 each, instead of
    // dividing by zero or always taking one entry.
    EXPECT_NEAR(countSecond(0, 0), 2000, 150);
}

}  // namespace
