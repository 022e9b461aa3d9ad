/*
 * Turns a texture name or ready-made pictures into the levels a device texture is filled from. The
 * constructors settle the files and whatever facts are already known. LoadFromFile then reads the
 * pictures, matches alpha to colour, grows both to power-of-two sides, cuts them to the device
 * limits, records the final facts and builds the mip levels. A DDS file that reads well skips
 * those steps, as it brings its own levels. A colour picture that cannot be read is replaced by a
 * placeholder, so the later steps have one to work on.
 */
#include "engine/graphics/TextureImage.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/FileDDS.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/TextureEnvironment.h"
#include "engine/graphics/TextureInfoBox.h"

namespace CorvaneEngine {

namespace {

std::string ExtensionOf(const std::string& file) {
    const auto dot = file.find_last_of('.');
    return dot == std::string::npos ? std::string() : file.substr(dot + 1);
}

// A picture enlarged to power-of-two sides, the old one in its bottom-left corner and the
// rest transparent black. Each byte is written once: a large backdrop grows by megabytes.
std::unique_ptr<Image> Enlarged(const Image& picture) {
    auto grown = std::make_unique<Image>();
    grown->Create(TextureImage::NextPowerOfTwo(picture.GetWidth()), TextureImage::NextPowerOfTwo(picture.GetHeight()),
                  picture.GetBits());
    if (!grown->HasPixels()) return grown;
    // A source without pixels counts as zero rows, so the last memset clears the whole picture.
    const uint32_t rows = picture.HasPixels() ? picture.GetHeight() : 0;
    const size_t used = picture.HasPixels() ? picture.RowBytes() : 0;
    const size_t rowBytes = grown->RowBytes();
    // For a 100 x 60 picture of 32 bits grown to 128 x 64, each of the 60 rows gets 400 bytes
    // copied and 112 cleared; the remaining 4 rows are cleared afterwards.
    for (uint32_t y = 0; y < rows; ++y) {
        std::memcpy(grown->Row(y), picture.Row(y), used);
        std::memset(grown->Row(y) + used, 0, rowBytes - used);
    }
    std::memset(grown->Row(rows), 0, rowBytes * (grown->GetHeight() - rows));
    return grown;
}

// Adding 2 before the shift rounds to the nearest value: 0, 0, 0 and 2 give 4 >> 2 = 1, not 0.
// Four times 255 gives 1022 >> 2 = 255, so the result fits a byte.
uint8_t Average(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return static_cast<uint8_t>((a + b + c + d + 2) >> 2);
}

}  // namespace

TextureImage::TextureImage(const std::string& name, bool useMipMaps, bool showMipMaps) : name_(name) {
    // The engine variable overrides both arguments: when it is off, neither flag is set here.
    const bool mipMapping = UseMipMapping();
    useMipMaps_ = mipMapping && useMipMaps;
    showMipMaps_ = mipMapping && showMipMaps;
    if (name.size() > TextureInfoBox::kMaxNameLength) {
        // No file can have this name: the texture shows the placeholder.
        LogError(u"Texture Image: '" + ToWideString(name) + u"' name is too long");
        return;
    }
    const TextureInfoBox::Record* record = nullptr;
    // The table can also give a record with size and format. Probing gives file names alone, so
    // the facts then wait for QueryInfo or for loading.
    if (const TextureInfoBox* table = TextureInfoBox::Instance()) {
        record = table->FindTexture(name, &colourFile_, &alphaFile_);
    } else {
        TextureInfoBox::ProbeFiles(name, colourFile_, &alphaFile_);
    }
    // The names found are held to the same limit as the given one. Clearing both leads loading to
    // the placeholder.
    if (colourFile_.size() > TextureInfoBox::kMaxNameLength || alphaFile_.size() > TextureInfoBox::kMaxNameLength) {
        LogError(u"Texture Image: '" + ToWideString(name) + u"' name is too long");
        colourFile_.clear();
        alphaFile_.clear();
        return;
    }
    if (record != nullptr) {
        // With size and bits known from the record, QueryInfo returns without opening a file.
        width_ = record->width;
        height_ = record->height;
        bits_ = record->bits;
        format_ = record->format;
        infoFlag_ = record->flag != 0;
    }
}

// The false ownsPictures_ makes ReleaseImages keep the colour and alpha pictures: this constructor
// sets no file they could be read from again.
TextureImage::TextureImage(std::unique_ptr<Image> colour, std::unique_ptr<Image> alpha, bool useMipMaps,
                           bool showMipMaps, const std::string& name)
    : name_(name), ownsPictures_(false), colour_(std::move(colour)), alpha_(std::move(alpha)) {
    const TextureEnvironment environment = CurrentTextureEnvironment();
    useMipMaps_ = UseMipMapping() && useMipMaps;
    showMipMaps_ = UseMipMapping() && showMipMaps;
    if (!colour_) colour_ = std::make_unique<Image>();
    // A first estimate. A 300 x 200 picture is recorded as such until LoadFromFile grows it to 512
    // x 256 and takes the facts again.
    width_ = std::min(colour_->GetWidth(), environment.maxTextureWidth);
    height_ = std::min(colour_->GetHeight(), environment.maxTextureHeight);
    bits_ = (alpha_ || colour_->GetBits() == 32) ? 32 : 24;
    format_ = bits_ == 32 ? kFormatRGBA : kFormatRGB;
}

// 100 gives 128, 128 stays as it is and 0 gives 1. The second loop test matters for huge values,
// where the shift would otherwise overflow to 0 and the loop would never end.
uint32_t TextureImage::NextPowerOfTwo(uint32_t n) {
    uint32_t power = 1;
    while (power < n && power < kLargestPowerOfTwo) power <<= 1;
    return power;
}

// Zero does not count as a power of two, since NextPowerOfTwo(0) is 1.
bool TextureImage::IsPowerOfTwo(uint32_t n) { return n <= kLargestPowerOfTwo && NextPowerOfTwo(n) == n; }

std::u16string TextureImage::NameInMessages() const { return ToWideString(colourFile_.empty() ? name_ : colourFile_); }

bool TextureImage::IsDDS() const { return ExtensionOf(colourFile_) == "dds"; }

void TextureImage::QueryInfo() {
    if (width_ != 0 && height_ != 0 && bits_ != 0) return;
    if (IsDDS()) {
        try {
            FileDDS dds(colourFile_);
            width_ = dds.GetWidth();
            height_ = dds.GetHeight();
            bits_ = 32;
            format_ = dds.GetFormat();
            // The levels in the file replace the setting asked for at construction.
            useMipMaps_ = dds.GetReadableLevels() > 1;
            if (dds.GetReadableLevels() < 2) showMipMaps_ = false;
        } catch (const FileError& error) {
            LogMessage(error.GetMessage());
        }
        return;
    }
    Image header;
    // Loading uses the same placeholder when the file is missing or unreadable, so the query
    // describes the picture that will be shown.
    if (colourFile_.empty() || !header.Load(colourFile_, false)) header.CreateDefault();
    if (!IsPowerOfTwo(header.GetWidth()) || !IsPowerOfTwo(header.GetHeight())) {
        LogWarning(u"Texture Image: '" + NameInMessages() + u"' image size should be power of two");
    }
    const TextureEnvironment environment = CurrentTextureEnvironment();
    width_ = std::min(header.GetWidth(), environment.maxTextureWidth);
    height_ = std::min(header.GetHeight(), environment.maxTextureHeight);
    bits_ = header.GetBits() == 32 ? 32 : 24;
    format_ = bits_ == 32 ? kFormatRGBA : kFormatRGB;
}

// The order matters. Alpha is matched first so that both pictures grow to the same sides, the
// limits come after growth because growing can exceed them, and the facts and mip levels are taken
// from the final pictures. A colour picture already present is not read again. When LoadDDS fails
// it leaves the placeholder in colour_, which then goes through the ordinary steps.
void TextureImage::LoadFromFile() {
    if (!colour_ && IsDDS() && LoadDDS()) return;
    if (!colour_) LoadPictures();
    MatchAlphaSize();
    GrowToPowerOfTwo();
    FitDeviceLimits();
    TakeFactsFromPictures();
    GenerateMipmaps();
}

bool TextureImage::LoadDDS() {
    colour_ = std::make_unique<Image>();
    try {
        FileDDS dds(colourFile_);
        bool read = dds.ReadLevels(*colour_, 0);
        // A file that cannot give its deeper levels (the device form holds level 0 only) is
        // used without them.
        const uint32_t levels = dds.GetReadableLevels();
        // One failed level ends the loop and rejects the whole file. Level n is stored at
        // mipLevels_[n - 1], with level 0 in colour_.
        for (uint32_t level = 1; read && useMipMaps_ && level < levels; ++level) {
            auto picture = std::make_unique<Image>();
            read = dds.ReadLevels(*picture, level);
            mipLevels_.push_back(std::move(picture));
        }
        if (read) {
            width_ = colour_->GetWidth();
            height_ = colour_->GetHeight();
            bits_ = 32;
            format_ = dds.GetFormat();
            useMipMaps_ = levels > 1;
            if (levels < 2) showMipMaps_ = false;
            return true;
        }
    } catch (const FileError& error) {
        LogMessage(error.GetMessage());
    }
    if (ownsPictures_) alpha_.reset();
    // Levels read before the failure must go, or they would be uploaded beneath the placeholder.
    mipLevels_.clear();
    UsePlaceholder();
    return false;
}

void TextureImage::UsePlaceholder() {
    colour_ = std::make_unique<Image>();
    colour_->CreateDefault();
}

void TextureImage::LoadPictures() {
    colour_ = std::make_unique<Image>();
    if (colourFile_.empty() || !colour_->Load(colourFile_, true)) UsePlaceholder();
    if (!alphaFile_.empty()) {
        alpha_ = std::make_unique<Image>();
        // An alpha picture that cannot be read is dropped and the texture goes on with its colour
        // picture alone.
        if (!alpha_->Load(alphaFile_, true)) alpha_.reset();
    }
}

// The two pictures are combined texel by texel, and DownsampleImage ignores an alpha picture of
// another size.
void TextureImage::MatchAlphaSize() {
    if (!alpha_ || (alpha_->GetWidth() == colour_->GetWidth() && alpha_->GetHeight() == colour_->GetHeight())) return;
    LogWarning(u"Texture Image: '" + ToWideString(colourFile_) + u"' image size should be the same as '" +
               ToWideString(alphaFile_) + u"'");
    alpha_->Resize(colour_->GetWidth(), colour_->GetHeight());
}

// When one side is not a power of two both pictures are enlarged, which keeps them equal in size
// after MatchAlphaSize.
void TextureImage::GrowToPowerOfTwo() {
    if (IsPowerOfTwo(colour_->GetWidth()) && IsPowerOfTwo(colour_->GetHeight())) return;
    LogWarning(u"Texture Image: '" + NameInMessages() + u"' image size should be power of two");
    colour_ = Enlarged(*colour_);
    if (alpha_) alpha_ = Enlarged(*alpha_);
}

// Each side is cut on its own, so the proportions can change: with limits of 4096, an 8192 x 1024
// picture becomes 4096 x 1024.
void TextureImage::FitDeviceLimits() {
    const TextureEnvironment environment = CurrentTextureEnvironment();
    if (colour_->GetWidth() <= environment.maxTextureWidth && colour_->GetHeight() <= environment.maxTextureHeight) {
        return;
    }
    const uint32_t width = std::min(colour_->GetWidth(), environment.maxTextureWidth);
    const uint32_t height = std::min(colour_->GetHeight(), environment.maxTextureHeight);
    colour_->Resize(width, height);
    if (alpha_) alpha_->Resize(width, height);
}

void TextureImage::TakeFactsFromPictures() {
    width_ = colour_->GetWidth();
    height_ = colour_->GetHeight();
    // A separate alpha picture makes the texture 32-bit even when the colour picture has 24.
    bits_ = (alpha_ || colour_->GetBits() == 32) ? 32 : 24;
    format_ = bits_ == 32 ? kFormatRGBA : kFormatRGB;
}

// Halves the last level until both sides are 1: an 8 x 2 picture gives 4 x 1, 2 x 1 and 1 x 1,
// while a 1 x 1 picture gives none. The old levels are cleared first, so a second call does not
// append to them.
void TextureImage::GenerateMipmaps() {
    if (!useMipMaps_ && !showMipMaps_) return;
    mipLevels_.clear();
    if (!colour_) return;
    const Image* previous = colour_.get();
    while (std::max(previous->GetWidth(), previous->GetHeight()) >= 2) {
        auto level = std::make_unique<Image>();
        // The alpha picture joins only in the first level, whose fourth byte then holds the
        // averaged alpha; deeper levels average that byte like any other.
        DownsampleImage(*level, *previous, mipLevels_.empty() ? alpha_.get() : nullptr);
        // Points at the image itself, which stays in place when its unique_ptr moves into the
        // vector.
        previous = level.get();
        mipLevels_.push_back(std::move(level));
    }
    if (ShowMipMaps()) MarkMipLevels();
}

// Paints the levels in a flat colour so they stand out when drawn. The second byte is full when
// useMipMaps_ is set, otherwise the first. A fourth byte is left alone, so alpha survives.
void TextureImage::MarkMipLevels() {
    const uint8_t marker[3] = {static_cast<uint8_t>(useMipMaps_ ? 0 : 255), static_cast<uint8_t>(useMipMaps_ ? 255 : 0),
                               0};
    for (auto& level : mipLevels_) {
        const uint32_t step = level->GetBytesPerPixel();
        if (!level->HasPixels() || step == 0) continue;
        const size_t count = static_cast<size_t>(level->GetWidth()) * level->GetHeight();
        uint8_t* p = level->GetPixels();
        for (size_t i = 0; i < count; ++i, p += step) {
            if (step >= 3) {
                std::copy(marker, marker + 3, p);
            } else {
                *p = 255;  // a grey level shows white
            }
        }
    }
}

void TextureImage::ReleaseImages() {
    if (ownsPictures_) {
        colour_.reset();
        alpha_.reset();
    }
    // Cleared even when the other pictures are kept, since GenerateMipmaps can build the levels
    // again from the colour picture.
    mipLevels_.clear();
}

// Each target texel is the mean of a 2 x 2 block of the source. Passing an alpha picture makes the
// target 32-bit, with alpha in the fourth byte.
void TextureImage::DownsampleImage(Image& target, const Image& source, const Image* alphaSource) {
    const uint32_t width = std::max(source.GetWidth() / 2, 1u);
    const uint32_t height = std::max(source.GetHeight() / 2, 1u);
    const uint32_t bits = alphaSource != nullptr ? 32 : source.GetBits();
    if (!target.Create(width, height, bits) || !source.HasPixels() || source.GetWidth() == 0 ||
        source.GetHeight() == 0) {
        return;
    }
    const uint32_t step = source.GetBytesPerPixel();
    const bool alphaUsable = alphaSource != nullptr && alphaSource->HasPixels() &&
                             alphaSource->GetWidth() == source.GetWidth() &&
                             alphaSource->GetHeight() == source.GetHeight();
    const uint32_t alphaStep = alphaUsable ? alphaSource->GetBytesPerPixel() : 0;
    // A 4-byte alpha picture gives its fourth byte, any other its first.
    const uint32_t alphaByte = alphaStep == 4 ? 3 : 0;
    for (uint32_t y = 0; y < height; ++y) {
        // Clamping handles a side of 1: for a 4 x 1 source, y0 and y1 are both 0 and the single
        // row counts twice. With an odd width of 5 the target has 2 columns, made from source
        // columns 0 to 3.
        const uint32_t y0 = std::min(2 * y, source.GetHeight() - 1);
        const uint32_t y1 = std::min(2 * y + 1, source.GetHeight() - 1);
        uint8_t* out = target.Row(y);
        for (uint32_t x = 0; x < width; ++x, out += target.GetBytesPerPixel()) {
            const uint32_t x0 = std::min(2 * x, source.GetWidth() - 1);
            const uint32_t x1 = std::min(2 * x + 1, source.GetWidth() - 1);
            const uint8_t* a = source.Row(y0) + x0 * step;
            const uint8_t* b = source.Row(y0) + x1 * step;
            const uint8_t* c = source.Row(y1) + x0 * step;
            const uint8_t* d = source.Row(y1) + x1 * step;
            if (alphaSource == nullptr) {
                for (uint32_t i = 0; i < step; ++i) out[i] = Average(a[i], b[i], c[i], d[i]);
                continue;
            }
            for (uint32_t i = 0; i < 3; ++i) {
                // A source of fewer than three bytes per texel repeats its first byte in all three
                // colour bytes.
                const uint32_t k = step >= 3 ? i : 0;
                out[i] = Average(a[k], b[k], c[k], d[k]);
            }
            if (!alphaUsable) {
                // Alpha was asked for but has no pixels or another size, so the level becomes
                // opaque.
                out[3] = 255;
                continue;
            }
            auto alphaAt = [&](uint32_t column, uint32_t row) {
                return alphaSource->Row(row)[column * alphaStep + alphaByte];
            };
            out[3] = Average(alphaAt(x0, y0), alphaAt(x1, y0), alphaAt(x0, y1), alphaAt(x1, y1));
        }
    }
}

}  // namespace CorvaneEngine
