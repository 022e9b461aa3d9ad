// The kit's shared strings, memory stream, fresh records and the file's frame textures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "authoring/EmberWriter.h"
#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitterPrototype.h"
#include "particles/CString.h"
#include "particles/files/CMemoryFile.h"
#include "tests/particles/EmberTestSupport.h"

namespace {

using namespace EmberTest;

TEST(EmberString, CopiesShareUntilWrittenAndFormatGrows) {
    Engine::CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    // A null pointer makes an empty string, equal to "".
    EXPECT_EQ(Engine::CString(nullptr), "");
    Engine::CString a("flame");
    Engine::CString b = a;
    EXPECT_EQ(a.GetString(), b.GetString()) << "a copy shares the characters";
    // Asking for a writable buffer must first give b its own characters, otherwise this copy would
    // change a as well. The requested length matches the five bytes written.
    std::memcpy(b.GetBufferSetLength(5), "smoke", 5);
    EXPECT_EQ(a, "flame");
    EXPECT_EQ(b, "smoke");
    // The result has 1000 + 3 = 1003 characters, far more than a small fixed buffer would hold.
    // From position 998 on, two x's and "-42" remain.
    const std::string longText(1000, 'x');
    const Engine::CString formatted = Engine::CString::Format("%s-%d", longText.c_str(), 42);
    EXPECT_EQ(formatted.GetLength(), 1003);
    EXPECT_EQ(std::string(formatted.GetString()).substr(998), "xx-42");
}

TEST(EmberMemoryFile, GrowsWhileWritingAndReadsBack) {
    Engine::CMemoryFile file;
    // The second argument chooses the direction: true writes to the file, false reads from it.
    Engine::CArchive out(file, true);
    for (int i = 0; i < 100; ++i) out.WriteInt32(i);
    out.WriteString(Engine::CString("end"));
    // A hundred integers take 400 bytes; the string adds one length byte and three characters.
    EXPECT_EQ(file.GetSize(), 404);
    Engine::CMemoryFile reading(file.GetData(), file.GetSize());
    Engine::CArchive in(reading, false);
    EXPECT_EQ(in.BytesLeft(), 404);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(in.ReadInt32(), i);
    EXPECT_EQ(in.ReadString(), "end");
    EXPECT_EQ(in.BytesLeft(), 0);
    // A seek before the start is refused with -1 and leaves the length as it was.
    EXPECT_EQ(reading.Seek(-1, 0), -1);
    EXPECT_EQ(reading.GetLength(), 404);
}

TEST(EmberRecords, FreshRecordsHaveTheirDefaults) {
    LibraryOnDevice host;
    CEmberFile file(static_cast<CEmberParticleLibrary*>(host.library.get()));
    CEmberParticleEmitterPrototype record(&file, nullptr);
    EXPECT_EQ(record.GetName(), nullptr);
    EXPECT_EQ(record.tint[0], 0.5f);
    EXPECT_EQ(record.tint[3], 1.0f);
    EXPECT_FALSE(record.reverseDirection);
    EXPECT_TRUE(record.bothDirections);
    EXPECT_EQ(record.pointCount1, 1);
    EXPECT_EQ(record.pointCount2, 1);
    EXPECT_EQ(record.shapeType, 0);
    EXPECT_EQ(record.GetDuration(), 100.0f);
    EXPECT_FALSE(record.Is3D());
    EXPECT_EQ(record.GetScale(), 1.0f);
    EXPECT_EQ(record.curves[0].GetKeyCount(), 0);
    // Starting from nines makes a write visible: the sum stays 27 only if the call leaves the
    // three arguments alone.
    float x = 9, y = 9, z = 9;
    record.GetOffset(&x, &y, &z);
    EXPECT_EQ(x + y + z, 27.0f) << "records leave output arguments untouched";

    CEmberParticleLayerPrototype layer(&file, &record);
    EXPECT_TRUE(layer.additive);
    EXPECT_TRUE(layer.uniformSize);
    EXPECT_TRUE(layer.sourceAlpha);
    EXPECT_EQ(layer.orientationMode, 1);
    EXPECT_EQ(layer.burstCount, 1);
    EXPECT_EQ(layer.directionMode, 0);
    EXPECT_EQ(layer.colorCurve.GetRepeat(), 1);
    EXPECT_EQ(layer.shape, nullptr);
    EXPECT_EQ(layer.owner, &record);
}

}  // namespace

namespace {

// Stands in for a device texture. It counts living instances through a shared counter, which shows
// when the file frees its textures, and counts resets to show that a restore reached it.
class CountingTexture : public EmberTest::ITexture {
public:
    explicit CountingTexture(int* alive) : alive_(alive) { ++*alive_; }
    ~CountingTexture() override { --*alive_; }
    int OnDeviceLost() override { return 0; }
    int OnDeviceReset() override { return ++resets, 0; }
    // Adds to the arguments instead of setting them, so one pair of totals can be passed from
    // texture to texture.
    void GetMemoryUsage(int* a, int* b) override {
        *a += 100;
        *b += 1;
    }
    int resets = 0;

private:
    int* alive_;
};

TEST(EmberFileTextures, FrameTexturesAreSummedRestoredAndDestroyed) {
    Authoring::EmberDocument document;
    Authoring::EmberShape shape;
    shape.frames.resize(2);
    document.shapes.push_back(shape);
    // No layer uses the shape, so without this flag its frames would be dropped and the accesses
    // below would have nothing to index.
    LibraryOnDevice host(CEmberParticleLibrary::kKeepUnusedShapes);
    const auto loaded = host.Load(Authoring::EmberWriter::Write(document));
    auto& file = static_cast<CEmberFile&>(*loaded);
    int alive = 0;
    auto* first = new CountingTexture(&alive);
    // The frame takes ownership. The plain pointer is kept only to read the reset count and must
    // not be used after DestroyTextures.
    file.GetShape(0)->frames[0].texture.reset(first);
    file.GetShape(0)->frames[1].texture.reset(new CountingTexture(&alive));
    // Starting at -1 shows that the totals are cleared before summing: two textures give exactly
    // 200 and 2, not 199 and 1.
    int a = -1, b = -1;
    file.GetTextureMemory(&a, &b);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(b, 2);
    file.RestoreTextures();
    EXPECT_EQ(first->resets, 1);
    file.DestroyTextures();
    EXPECT_EQ(alive, 0);
    file.GetTextureMemory(&a, &b);
    EXPECT_EQ(a + b, 0);
}

}  // namespace
