/*
 * Runs textures against a recording device and checks which calls reach it, which texels its
 * levels hold afterwards, and when a texture gives up its pictures or reads them again. Textures
 * come from pictures in memory through the render system, or by name from picture files through
 * textures_. SetTexture is the point where a texture without a device texture gets one, so the
 * tests on deferral, lost devices and failed creation compare the state before and after a bind.
 * The upload tests instead change the picture a texture still holds and look at which texels
 * follow.
 */
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/Texture2D_D3D8.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Image;
using CorvaneEngine::Texture2D;
using Platform::RenderResult;
using Platform::TextureFormat;

// Textures on a recording device: what is asked of the device and what lands in its levels.
class Texture2DTest : public TextureTestBase {
protected:
    void SetUp() override {
        // Start hands out the render system, and the device is then taken from the same
        // environment, so device_ records the calls this render system makes.
        renderSystem_ = &environment_.Start();
        device_ = environment_.device;
        StartTextures();
    }

    // Both pictures move into the texture. A test that compares pixels later has to take a
    // reference, or copy the byte it needs, before the call.
    std::unique_ptr<Texture2D> FromImages(std::unique_ptr<Image> colour, std::unique_ptr<Image> alpha,
                                          bool useMipMaps = false, bool deferred = false) {
        return renderSystem_->CreateTextureFromImage("made", std::move(colour), std::move(alpha), useMipMaps, deferred,
                                                     -1, false);
    }
    // The levels count asked for by the last CreateTexture.
    uint32_t RequestedLevels() const {
        // Walks the calls from newest to oldest, so an earlier texture in the same test does not
        // hide the latest request. For CreateTexture the recorded stage field carries the levels
        // argument.
        for (auto call = device_->Calls().rbegin(); call != device_->Calls().rend(); ++call) {
            if (call->method == "CreateTexture") return call->stage;
        }
        // ADD_FAILURE does not leave the function, so a value is still returned; 99 matches none
        // of the expected counts.
        ADD_FAILURE() << "no texture was created";
        return 99;
    }

    // Both pointers are borrowed from environment_ and are null until SetUp has run.
    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
    RecordingGraphicsDevice* device_ = nullptr;
};

// 0xAARRGGBB of a picture's pixel (x, y) with the given alpha.
uint32_t Packed(const Image& picture, uint32_t x, uint32_t y, uint32_t alpha) {
    // A one-byte pixel is grey and is repeated in red, green and blue: byte 0x40 with alpha 0xFF
    // gives 0xFF404040. Wider pixels supply bytes 0, 1 and 2 from the high colour byte down; a
    // fourth byte is ignored because alpha is passed in.
    const uint8_t* p = picture.Row(y) + x * picture.GetBytesPerPixel();
    if (picture.GetBytesPerPixel() == 1) return alpha << 24 | p[0] << 16 | p[0] << 8 | p[0];
    return alpha << 24 | p[0] << 16 | p[1] << 8 | p[2];
}

TEST_F(Texture2DTest, FormatLevelsAndMemoryFollowThePictures) {
    // A 24-bit picture: opaque X8R8G8B8, one level.
    auto colour = Counting(256, 256, 24);
    // Taken before the move: the Image object itself stays where it is, owned by the texture from
    // then on, so the reference can still be read below.
    const Image& colourPixels = *colour;
    auto opaque = FromImages(std::move(colour), nullptr);
    const Platform::DeviceTexture* texture = DeviceTextureOf(opaque.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format(), TextureFormat::X8R8G8B8);
    EXPECT_EQ(RequestedLevels(), 1u);
    // 256 * 256 * 4: the 24-bit picture takes four bytes per texel on the device.
    EXPECT_EQ(opaque->GetMemorySize(), 262144u);
    EXPECT_EQ(opaque->GetWidth(), 256u);
    EXPECT_EQ(texture->Texels(0)[256 * 7 + 5], Packed(colourPixels, 5, 7, 255));

    // A grey picture with a 32-bit alpha picture: (g, g, g, the alpha picture's fourth byte).
    auto grey = Counting(8, 4, 8, 3);
    auto alpha = Counting(8, 4, 32, 90);
    const Image& greyPixels = *grey;
    // Byte 27 of row 2 is the alpha of pixel (6, 2), the same pixel as texel 8 * 2 + 6 = 22
    // checked below. It is copied now because alpha is moved away next.
    const uint8_t alphaByte = alpha->Row(2)[6 * 4 + 3];
    auto translucent = FromImages(std::move(grey), std::move(alpha));
    texture = DeviceTextureOf(translucent.get());
    EXPECT_EQ(texture->Format(), TextureFormat::A8R8G8B8);
    EXPECT_EQ(texture->Texels(0)[8 * 2 + 6], Packed(greyPixels, 6, 2, alphaByte));

    // Mip levels: the full chain is asked for and every level is written.
    auto mipped = FromImages(Counting(4, 2, 32), nullptr, true);
    texture = DeviceTextureOf(mipped.get());
    // Zero levels is Direct3D's request for the full chain. For 4 x 2 that is 4 x 2, 2 x 1 and 1 x
    // 1, hence three levels and 8 + 2 + 1 = 11 texels of four bytes.
    EXPECT_EQ(RequestedLevels(), 0u);
    ASSERT_EQ(texture->LevelCount(), 3u);
    EXPECT_EQ(mipped->GetMemorySize(), (8u + 2u + 1u) * 4u);
    EXPECT_NE(texture->Texels(2)[0], 0u);
}

TEST_F(Texture2DTest, ADxtPictureIsCopiedAsItsBlocks) {
    PictureTest::Bytes blocks(16 * 4);  // 8 x 8 texels of DXT3: four blocks
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<uint8_t>(i * 13);
    WriteFile("crate.dds", PictureTest::DeviceForm(PictureTest::DdsHeader(8, 8, "DXT3"), blocks));
    Texture2D* crate = textures_->LoadTexture("pictures\\crate", false, false, false, -1);
    const Platform::DeviceTexture* texture = DeviceTextureOf(crate);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format(), TextureFormat::Dxt3);
    // Four blocks of 16 bytes; the same picture as 32-bit texels would take 256.
    EXPECT_EQ(crate->GetMemorySize(), 64u);
    EXPECT_EQ(crate->GetWidth(), 8u);
}

TEST_F(Texture2DTest, ADeferredTextureIsMadeAtItsFirstBind) {
    WritePicture(*Counting(32, 16, 24), "door.png");
    // The fourth argument defers creation in both loads, so the device sees no CreateTexture. The
    // first texture already reports the size of door.png, yet its memory size stays 0 until a
    // device texture exists.
    Texture2D* sized = textures_->LoadTexture("pictures\\door", false, false, true, -1);
    Texture2D* unsized = textures_->LoadTexture("pictures\\door_again", false, true, true, -1);
    EXPECT_EQ(device_->Count("CreateTexture"), 0u);
    EXPECT_EQ(sized->GetWidth(), 32u);
    EXPECT_EQ(sized->GetHeight(), 16u);
    EXPECT_EQ(unsized->GetWidth(), 0u);
    EXPECT_EQ(unsized->GetHeight(), 0u);
    EXPECT_EQ(sized->GetMemorySize(), 0u);

    // The bind makes the device texture and puts it on the stage in one step. The count of 1 also
    // shows that the other deferred texture stays unmade.
    renderSystem_->SetTexture(0, sized);
    EXPECT_EQ(device_->Count("CreateTexture"), 1u);
    EXPECT_EQ(device_->BoundTexture(0), DeviceTextureOf(sized));
    EXPECT_EQ(sized->GetMemorySize(), 32u * 16u * 4u);
    // The name-made texture gives its pictures up once they are on the device.
    EXPECT_EQ(sized->GetImage().GetColourImage(), nullptr);
}

TEST_F(Texture2DTest, TheTextureIsMadeOnlyWhenTheDeviceIsReady) {
    // The render system learns of the device's new state through CheckDeviceState, so each change
    // of level is followed by that call.
    device_->SetCooperativeLevel(RenderResult::DeviceLost);
    renderSystem_->CheckDeviceState();
    // This texture is not deferred, yet neither its creation nor the bind reaches CreateTexture
    // while the device is lost, and the stage stays empty.
    auto texture = FromImages(Counting(4, 4, 24), nullptr);
    renderSystem_->SetTexture(0, texture.get());
    EXPECT_EQ(device_->Count("CreateTexture"), 0u);
    EXPECT_EQ(device_->BoundTexture(0), nullptr);

    // DeviceNotReset is Direct3D's sign that a lost device can be reset. After this check the
    // render system is ready again, and binding the same texture makes it.
    device_->SetCooperativeLevel(RenderResult::DeviceNotReset);
    renderSystem_->CheckDeviceState();
    ASSERT_TRUE(renderSystem_->IsDeviceReady());
    renderSystem_->SetTexture(0, texture.get());
    EXPECT_EQ(device_->Count("CreateTexture"), 1u);
    EXPECT_NE(device_->BoundTexture(0), nullptr);
}

TEST_F(Texture2DTest, AFailedCreationIsLoggedAndTriedAgainAtTheNextBind) {
    WritePicture(*Counting(16, 16, 24), "key.png");
    // The failure stays in force until it is set back to Ok below. The load still returns a
    // texture object, with no device texture, no memory size and its picture already given up, so
    // the later bind has to get the picture again.
    device_->FailCalls("CreateTexture", RenderResult::OutOfVideoMemory);
    Texture2D* key = textures_->LoadTexture("pictures\\key", false, false, false, -1);
    EXPECT_TRUE(PictureTest::Logged(
        3, PictureTest::AsError(u"Direct3D Subsystem (Texture2D_D3D8::Texture2D_D3D8): Out of video memory")));
    EXPECT_EQ(DeviceTextureOf(key), nullptr);
    EXPECT_EQ(key->GetMemorySize(), 0u);
    EXPECT_EQ(key->GetImage().GetColourImage(), nullptr);

    device_->FailCalls("CreateTexture", RenderResult::Ok);
    renderSystem_->SetTexture(0, key);
    ASSERT_NE(DeviceTextureOf(key), nullptr);
    EXPECT_EQ(key->GetMemorySize(), 16u * 16u * 4u);
}

TEST_F(Texture2DTest, AReleasedTextureIsReadAgainFromItsFileAtTheNextBind) {
    // The two versions of note.png use different seeds, so texel 9, which is pixel (1, 1) at 8 * 1
    // + 1, tells which version was read.
    auto before = Counting(8, 8, 24, 1);
    WritePicture(*before, "note.png");
    Texture2D* note = textures_->LoadTexture("pictures\\note", false, false, false, -1);
    EXPECT_EQ(DeviceTextureOf(note)->Texels(0)[9], Packed(*before, 1, 1, 255));

    auto after = Counting(8, 8, 24, 77);
    WritePicture(*after, "note.png");
    // Rewriting the file does not touch the loaded texture by itself. Releasing drops the device
    // texture, and the next bind then brings in the new content.
    note->ReleaseDeviceTexture();
    EXPECT_EQ(DeviceTextureOf(note), nullptr);
    EXPECT_EQ(note->GetMemorySize(), 0u);

    renderSystem_->SetTexture(0, note);
    ASSERT_NE(DeviceTextureOf(note), nullptr);
    EXPECT_EQ(DeviceTextureOf(note)->Texels(0)[9], Packed(*after, 1, 1, 255));
    EXPECT_EQ(note->GetMemorySize(), 8u * 8u * 4u);
}

// A frame picture whose corner changes: only that corner is written again. A picture the
// device holds in another form (24 bits) is written whole.
TEST_F(Texture2DTest, APartUploadWritesOnlyThePicturesCorner) {
    // Each byte of a pixel is the same, so the expected texel does not depend on channel order:
    // 0x22 gives 0x22222222.
    const auto filled = [](uint8_t byte) {
        auto picture = std::make_unique<Image>();
        picture->Create(8, 4, 32, true, 0, 5);
        std::fill(picture->GetPixels(), picture->GetPixels() + picture->GetByteSize(), byte);
        return picture;
    };
    auto frame = FromImages(filled(0x11), nullptr);
    Image& picture = *frame->GetImage().GetColourImage();
    // The whole picture changes but only three columns and two rows are uploaded. Texel (2, 1)
    // turns to 0x22222222, while (3, 1) and (2, 2) keep 0x11111111.
    std::fill(picture.GetPixels(), picture.GetPixels() + picture.GetByteSize(), uint8_t{0x22});
    frame->UploadPart(3, 2);
    const Platform::DeviceTexture* texture = DeviceTextureOf(frame.get());
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(texture->Texels(0)[8 * y + x], x < 3 && y < 2 ? 0x22222222u : 0x11111111u) << x << " " << y;
        }
    }

    auto opaque = FromImages(Counting(8, 4, 24, 1), nullptr);
    Image& opaquePicture = *opaque->GetImage().GetColourImage();
    std::fill(opaquePicture.GetPixels(), opaquePicture.GetPixels() + opaquePicture.GetByteSize(), uint8_t{0x33});
    // The part is one texel, yet the far corner (7, 3) at index 31 changes too. Its alpha is 0xFF
    // because a 24-bit picture has none of its own.
    opaque->UploadPart(1, 1);
    EXPECT_EQ(DeviceTextureOf(opaque.get())->Texels(0)[8 * 3 + 7], 0xFF333333u);
}

// Written while the picture is written: a row reported finished is on the device at once;
// rows not reported, or reported out of turn, arrive after the writer; the columns and rows
// outside the part stay as they were. A texture without the one 32-bit level runs its writer
// once and is written whole.
TEST_F(Texture2DTest, APartUploadWhileWritingCopiesFinishedRowsAtOnce) {
    auto picture = std::make_unique<Image>();
    picture->Create(8, 4, 32, true, 0, 5);
    std::fill(picture->GetPixels(), picture->GetPixels() + picture->GetByteSize(), uint8_t{0x11});
    auto frame = FromImages(std::move(picture), nullptr);
    Image& colour = *frame->GetImage().GetColourImage();
    const Platform::DeviceTexture* texture = DeviceTextureOf(frame.get());
    // Fills all eight pixels of a row, wider than the three-column part, so a copy of too many
    // columns would show.
    const auto fillRow = [&](uint32_t row, uint8_t byte) { std::fill(colour.Row(row), colour.Row(row) + 8 * 4, byte); };
    frame->UploadPartWhileWriting(3, 3, [&](const Texture2D::RowFinished& finished) {
        fillRow(0, 0x22);
        finished(0);
        EXPECT_EQ(texture->Texels(0)[0], 0x22222222u);
        // Row 1 is written but not reported, which puts the report of row 2 out of turn: the
        // device keeps the old row 2 until the writer returns.
        fillRow(1, 0x33);
        fillRow(2, 0x44);
        finished(2);
        EXPECT_EQ(texture->Texels(0)[8 * 2], 0x11111111u);
        // Row 3 lies outside the three-row part, so 0x55 never reaches the device.
        fillRow(3, 0x55);
    });
    const uint32_t rowValues[] = {0x22222222u, 0x33333333u, 0x44444444u, 0x11111111u};
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(texture->Texels(0)[8 * y + x], x < 3 && y < 3 ? rowValues[y] : 0x11111111u) << x << " " << y;
        }
    }

    auto opaque = FromImages(Counting(8, 4, 24, 1), nullptr);
    Image& opaquePicture = *opaque->GetImage().GetColourImage();
    int writes = 0;
    opaque->UploadPartWhileWriting(1, 1, [&](const Texture2D::RowFinished& finished) {
        ++writes;
        std::fill(opaquePicture.GetPixels(), opaquePicture.GetPixels() + opaquePicture.GetByteSize(), uint8_t{0x33});
        finished(0);
    });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(DeviceTextureOf(opaque.get())->Texels(0)[8 * 3 + 7], 0xFF333333u);
}

TEST_F(Texture2DTest, ADeletedTextureLeavesTheRenderSystemsStageCache) {
    Texture2D* texture = textures_->CreateTextureFromImage("lamp", Counting(4, 4, 24), false, false);
    renderSystem_->SetTexture(2, texture);
    // Asserted first, so that the null after the release is due to the release and not to a bind
    // that never took hold. A pointer left in the cache would outlive its texture.
    ASSERT_EQ(renderSystem_->GetTexture(2), texture);
    textures_->ReleaseTexture(texture);
    EXPECT_EQ(renderSystem_->GetTexture(2), nullptr);
}

}  // namespace
