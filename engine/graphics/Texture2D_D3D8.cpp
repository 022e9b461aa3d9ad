/*
 * Carries the pictures of a texture image into a device texture. A bind acquires the device
 * texture; when there is none, the pictures are loaded, the texture is created, its levels are
 * copied under a lock and the pictures are released. Updates of part of a picture take a shorter
 * path that copies rows straight into level 0, and fall back to the full upload when the picture
 * does not qualify. Device errors are logged and not passed on to the caller.
 */
#include "engine/graphics/Texture2D_D3D8.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/LogDirect3DError.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/TexturePixels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace CorvaneEngine {

namespace {

constexpr std::string_view kMethod = "Texture2D_D3D8::Texture2D_D3D8";

// Codes 7 to 11 choose the block-compressed formats. For other codes the bit depth decides, and
// both results take 4 bytes per texel, which WriteLevel relies on when it checks the room.
Platform::TextureFormat DeviceFormat(uint32_t formatCode, uint32_t bits) {
    switch (formatCode) {
        case 7:
            return Platform::TextureFormat::Dxt1;
        case 8:
            return Platform::TextureFormat::Dxt2;
        case 9:
            return Platform::TextureFormat::Dxt3;
        case 10:
            return Platform::TextureFormat::Dxt4;
        case 11:
            return Platform::TextureFormat::Dxt5;
        default:
            return bits == 24 ? Platform::TextureFormat::X8R8G8B8 : Platform::TextureFormat::A8R8G8B8;
    }
}

// Bytes of a locked level: its rows of texels, or of 4 x 4 blocks.
size_t LockedBytes(const Platform::DeviceTexture& texture, uint32_t level, const Platform::LockedRect& locked) {
    const uint32_t height = texture.Height(level);
    // A block row covers four texel rows, rounded up: a height of 2 still takes (2 + 3) / 4 = 1
    // row of blocks, and 10 takes 3.
    const uint32_t rows = Platform::IsBlockCompressed(texture.Format()) ? (height + 3) / 4 : height;
    return static_cast<size_t>(locked.pitch) * rows;
}

}  // namespace

Texture2D_D3D8::Texture2D_D3D8(RenderSystem_D3D8& renderSystem, const std::string& name, bool useMipMaps,
                               bool skipSizeQuery, bool deferred, int32_t lifetime, bool showMipMaps)
    : Texture2D(name, useMipMaps, skipSizeQuery, deferred, lifetime, showMipMaps), renderSystem_(renderSystem) {}

Texture2D_D3D8::Texture2D_D3D8(RenderSystem_D3D8& renderSystem, const std::string& name, std::unique_ptr<Image> image,
                               std::unique_ptr<Image> alpha, bool useMipMaps, bool deferred, int32_t lifetime,
                               bool showMipMaps)
    : Texture2D(name, std::move(image), std::move(alpha), useMipMaps, deferred, lifetime, showMipMaps),
      renderSystem_(renderSystem) {}

Texture2D_D3D8::~Texture2D_D3D8() = default;

void Texture2D_D3D8::CreateDeviceTexture() {
    // Each acquire comes through here, so an existing texture must end the call before any picture
    // is loaded.
    if (deviceTexture_ != nullptr || !renderSystem_.IsDeviceReady()) return;
    memorySize_ = 0;
    image_->LoadFromFile();
    width_ = image_->GetWidth();
    height_ = image_->GetHeight();
    const Platform::TextureFormat format = DeviceFormat(image_->GetFormat(), image_->GetBits());
    // Counted after loading, since the levels exist only then. By Direct3D convention 0 asks for
    // the whole mip chain and 1 for a single level.
    const uint32_t levels = LevelCount() > 1 ? 0 : 1;
    const Platform::RenderResult result =
        renderSystem_.GetDevice()->CreateTexture(width_, height_, levels, format, deviceTexture_);
    LogDirect3DError(kMethod, result);
    // With the pointer empty, UploadLevels returns at once and the next acquire tries again.
    if (Platform::Failed(result)) deviceTexture_.reset();
    UploadLevels();
    // The upload reads the pictures, so they may be given up only after it.
    image_->ReleaseImages();
}

// This drops one share of the device texture; another holder of the shared pointer keeps it alive
// until it lets go.
void Texture2D_D3D8::ReleaseDeviceTexture() {
    deviceTexture_.reset();
    memorySize_ = 0;
}

std::shared_ptr<Platform::DeviceTexture> Texture2D_D3D8::AcquireDeviceTexture() {
    CreateDeviceTexture();
    return deviceTexture_;
}

// A 256 x 256 colour picture with mip pictures from 128 down to 1 counts 8 + 1 = 9 levels.
uint32_t Texture2D_D3D8::LevelCount() const {
    return static_cast<uint32_t>(image_->GetMipLevels().size()) + (image_->GetColourImage() != nullptr ? 1 : 0);
}

// With a colour picture the mip pictures start at level 1, so level 3 is mips[2]; without one they
// start at level 0. The level must be below LevelCount(). Mip pictures need no separate alpha,
// because downsampling has already merged it into them.
const Image* Texture2D_D3D8::LevelPicture(uint32_t level, const Image** alpha) const {
    *alpha = nullptr;
    const auto& mips = image_->GetMipLevels();
    if (image_->GetColourImage() == nullptr) return mips[level].get();
    if (level > 0) return mips[level - 1].get();
    *alpha = image_->GetAlphaImage();
    return image_->GetColourImage();
}

void Texture2D_D3D8::UploadLevels() {
    if (deviceTexture_ == nullptr) return;
    // The sum starts again at 0, so repeated uploads do not add up; a level that cannot be locked
    // adds nothing.
    memorySize_ = 0;
    const bool compressed = Platform::IsBlockCompressed(deviceTexture_->Format());
    const uint32_t levels = LevelCount();
    for (uint32_t level = 0; level < levels; ++level) {
        Platform::LockedRect locked;
        const Platform::RenderResult result = deviceTexture_->LockRect(level, locked);
        LogDirect3DError(kMethod, result);
        if (Platform::Failed(result)) continue;
        memorySize_ += WriteLevel(level, locked, compressed);
        LogDirect3DError(kMethod, deviceTexture_->UnlockRect(level));
    }
}

// Reads the format of deviceTexture_, so the caller checks first that there is one.
const Image* Texture2D_D3D8::PartPicture(uint32_t width, uint32_t height) const {
    const Image* alpha = nullptr;
    const Image* picture = LevelCount() == 1 ? LevelPicture(0, &alpha) : nullptr;
    if (picture == nullptr || alpha != nullptr || !picture->HasPixels() || picture->GetBytesPerPixel() != 4 ||
        picture->GetPixelFormat() != TexturePixels::kPixelFormatBGRA ||
        Platform::IsBlockCompressed(deviceTexture_->Format()) || width > picture->GetWidth() ||
        height > picture->GetHeight()) {
        return nullptr;
    }
    return picture;
}

void Texture2D_D3D8::UploadPart(uint32_t width, uint32_t height) {
    // A writer that reports no row leaves all of them to the closing copy loop.
    UploadPartWhileWriting(width, height, [](const RowFinished&) {});
}

void Texture2D_D3D8::UploadPartWhileWriting(uint32_t width, uint32_t height,
                                            const std::function<void(const RowFinished&)>& writePicture) {
    // Chosen before the writer runs, because the level is locked around the writing.
    const Image* picture = deviceTexture_ != nullptr ? PartPicture(width, height) : nullptr;
    if (picture == nullptr) {
        // The writer must run even when its rows cannot be copied directly; here its reports are
        // ignored and the finished picture is uploaded whole.
        writePicture([](uint32_t) {});
        if (deviceTexture_ != nullptr) UploadLevels();
        return;
    }
    Platform::LockedRect locked;
    const Platform::RenderResult result = deviceTexture_->LockRect(0, locked);
    LogDirect3DError(kMethod, result);
    if (Platform::Failed(result)) {
        writePicture([](uint32_t) {});
        return;
    }
    const size_t rowBytes = static_cast<size_t>(picture->GetWidth()) * 4;
    // A full picture row must fit the pitch and the requested rows must fit the locked level. With
    // a pitch of 1024 and 256 rows, a height of 256 fits and 257 does not; then no row is copied.
    const bool fits = locked.pitch >= rowBytes &&
                      static_cast<size_t>(locked.pitch) * height <= LockedBytes(*deviceTexture_, 0, locked);
    auto* destination = static_cast<uint8_t*>(locked.bits);
    // Rows are copied in order: one reported out of turn waits for the end.
    uint32_t copied = 0;
    const auto copyRow = [&](uint32_t row) {
        std::memcpy(destination + row * static_cast<size_t>(locked.pitch), picture->Row(row),
                    static_cast<size_t>(width) * 4);
    };
    writePicture([&](uint32_t row) {
        // Reports of rows 0, 2, 1 copy 0 and 1 at once, ignore 2 and leave it to the loop below. A
        // row reported twice is copied once.
        if (!fits || row != copied || row >= height) return;
        copyRow(row);
        ++copied;
    });
    if (fits) {
        for (; copied < height; ++copied) copyRow(copied);
    }
    // The level must be unlocked before the full upload below can lock it again.
    LogDirect3DError(kMethod, deviceTexture_->UnlockRect(0));
    // A writer that made mip levels leaves more than the one level the rows went to.
    if (LevelCount() != 1) UploadLevels();
}

// The returned bytes are added to memorySize_, so a level without pixels counts 0.
uint32_t Texture2D_D3D8::WriteLevel(uint32_t level, const Platform::LockedRect& locked, bool compressed) const {
    const Image* alpha = nullptr;
    const Image* picture = LevelPicture(level, &alpha);
    if (picture == nullptr || !picture->HasPixels()) return 0;
    auto* destination = static_cast<uint8_t*>(locked.bits);
    const size_t room = LockedBytes(*deviceTexture_, level, locked);
    if (compressed) {
        // A picture larger than its level (a damaged file) fills the level and no more.
        const size_t bytes = std::min(static_cast<size_t>(std::max(picture->GetByteSize(), 0)), room);
        std::memcpy(destination, picture->GetPixels(), bytes);
        return static_cast<uint32_t>(bytes);
    }
    const size_t bytes = static_cast<size_t>(picture->GetWidth()) * picture->GetHeight() * 4;
    // Unlike compressed data, an uncompressed picture that is too large is not cut off: nothing is
    // written and the level counts 0.
    if (bytes > room) return 0;
    return TexturePixels::WriteLevel(*picture, alpha, destination);
}

}  // namespace CorvaneEngine
