#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"

namespace CorvaneEngine {

// The picture side of one texture: the colour and alpha pictures (found by name through
// the texture information table, or handed in), grown to power-of-two sizes within the
// device's limits, with their mip levels. A texture made from a name gives its pictures
// up after upload and reads them again when the device texture is rebuilt; one made from
// pictures keeps them.
class TextureImage {
public:
    // Texture format codes.
    static constexpr uint32_t kFormatRGB = 1;
    static constexpr uint32_t kFormatRGBA = 3;
    static constexpr uint32_t kFormatDXT1 = 7;
    static constexpr uint32_t kFormatDXT5 = 11;
    static constexpr uint32_t kLargestPowerOfTwo = 32768;

    // From a texture name: the files (and, for listed textures, size, bits and format) come
    // from the texture information table; no picture is read yet.
    TextureImage(const std::string& name, bool useMipMaps, bool showMipMaps);
    // From pictures, which this object takes over (alpha may be null); the name is the one
    // its messages give.
    TextureImage(std::unique_ptr<Image> colour, std::unique_ptr<Image> alpha, bool useMipMaps, bool showMipMaps,
                 const std::string& name = "");
    virtual ~TextureImage() = default;
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // Learns size, bits and format from the picture file's header.
    void QueryInfo();
    // Makes the pictures and mip levels ready for upload (placeholder for a picture that fails).
    void LoadFromFile();
    void GenerateMipmaps();
    // After upload: drops name-made pictures, and always the mip levels.
    void ReleaseImages();

    static uint32_t NextPowerOfTwo(uint32_t n);
    static bool IsPowerOfTwo(uint32_t n);
    // One mip step: each side halved, each pixel the rounded average of a 2 x 2 block;
    // with an alpha source the result is 32-bit with the alpha taken from it.
    static void DownsampleImage(Image& target, const Image& source, const Image* alphaSource);

    const std::string& GetName() const { return name_; }
    const std::string& GetColourFile() const { return colourFile_; }
    const std::string& GetAlphaFile() const { return alphaFile_; }
    bool OwnsPictures() const { return ownsPictures_; }
    Image* GetColourImage() const { return colour_.get(); }
    Image* GetAlphaImage() const { return alpha_.get(); }
    const std::vector<std::unique_ptr<Image>>& GetMipLevels() const { return mipLevels_; }
    bool GetInfoFlag() const { return infoFlag_; }
    bool UsesMipMaps() const { return useMipMaps_; }
    bool ShowsMipMaps() const { return showMipMaps_; }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    uint32_t GetBits() const { return bits_; }
    uint32_t GetFormat() const { return format_; }

private:
    // The picture file, or the texture's name for a texture made from pictures.
    std::u16string NameInMessages() const;
    bool IsDDS() const;
    bool LoadDDS();
    void LoadPictures();
    void MatchAlphaSize();
    void GrowToPowerOfTwo();
    void FitDeviceLimits();
    void TakeFactsFromPictures();
    void MarkMipLevels();
    void UsePlaceholder();

    std::string name_;
    std::string colourFile_;
    std::string alphaFile_;
    bool ownsPictures_ = true;
    std::unique_ptr<Image> colour_;
    std::unique_ptr<Image> alpha_;
    bool infoFlag_ = false;
    bool useMipMaps_ = false;
    bool showMipMaps_ = false;
    std::vector<std::unique_ptr<Image>> mipLevels_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t bits_ = 0;
    uint32_t format_ = 0;
};

}  // namespace CorvaneEngine
