#pragma once

#include <memory>
#include <string>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
class Image;
class Texture2D;
}  // namespace CorvaneEngine

namespace SceneTools {

// The picture window of a layer effect: an image window under the layer's window that shows
// one texture made from a picture, filtered, clamped at the border, without mip-maps and
// blended over what lies behind (source alpha, one minus source alpha). The effects that
// change their picture write into TextureImage and call Upload, which refills the device
// texture in place.
class SceneLayerEffectsWindow {
public:
    SceneLayerEffectsWindow() = default;
    ~SceneLayerEffectsWindow();
    SceneLayerEffectsWindow(const SceneLayerEffectsWindow&) = delete;
    SceneLayerEffectsWindow& operator=(const SceneLayerEffectsWindow&) = delete;

    // Makes the window at `position` of `parent` with `size`, and its texture from `picture`
    // under `textureName` (a texture of that name that exists already is shown instead).
    // False, with nothing made, without a GUI or shader manager.
    bool Create(CorvaneEngine::GUIWindow* parent, const CorvaneEngine::Vector2& position,
                const CorvaneEngine::Vector2& size, const std::string& textureName,
                std::unique_ptr<CorvaneEngine::Image> picture);
    // Takes the window out of the GUI manager and deletes it, with its hold on the texture.
    void Remove();

    bool Exists() const { return window_ != nullptr; }
    CorvaneEngine::GUIWindow* Window() const { return window_; }
    // The picture of the texture the window shows: its colour image, or its first mip image
    // when it has none; null when the window shows no texture.
    CorvaneEngine::Image* TextureImage() const;
    // The texture image of that size and 32 bits, or null (a texture of another user or
    // size that must not be written over).
    CorvaneEngine::Image* TextureImageOfSize(uint32_t width, uint32_t height) const;
    // Rebuilds the texture's mip images and refills its device texture from its pictures.
    void Upload() const;

private:
    CorvaneEngine::Texture2D* ShownTexture() const;

    CorvaneEngine::GUIWindow* window_ = nullptr;
};

}  // namespace SceneTools
