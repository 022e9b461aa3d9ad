/*
 * Sets up the device-independent part of a texture: its name, its texture image, its lifetime and,
 * where it is already known, its size.
 */
#include "engine/graphics/Texture2D.h"

#include "engine/graphics/Image.h"

#include <utility>

namespace CorvaneEngine {

Texture2D::Texture2D(const std::string& name, bool useMipMaps, bool skipSizeQuery, bool deferred, int32_t lifetime,
                     bool showMipMaps)
    : name_(name),
      image_(std::make_unique<TextureImage>(name, useMipMaps, showMipMaps)),
      deferred_(deferred),
      lifetime_(lifetime) {
    // Otherwise width_ and height_ stay 0 until the pictures are loaded.
    if (deferred && !skipSizeQuery) {
        image_->QueryInfo();
        width_ = image_->GetWidth();
        height_ = image_->GetHeight();
    }
}

// image_ is declared before width_ and height_, so it is already built when their initialisers
// read it.
Texture2D::Texture2D(const std::string& name, std::unique_ptr<Image> image, std::unique_ptr<Image> alpha,
                     bool useMipMaps, bool deferred, int32_t lifetime, bool showMipMaps)
    : name_(name),
      image_(std::make_unique<TextureImage>(std::move(image), std::move(alpha), useMipMaps, showMipMaps, name)),
      deferred_(deferred),
      width_(image_->GetWidth()),
      height_(image_->GetHeight()),
      lifetime_(lifetime) {}

Texture2D::~Texture2D() = default;

}  // namespace CorvaneEngine
