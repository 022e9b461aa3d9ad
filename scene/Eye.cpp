/*
 * Turns the pointer's position into a direction from the layer's origin and places the pupil
 * picture on a circle in that direction. The constructor only reads the settings; Update makes the
 * pupil window on the first visible frame, moves it on each later one and removes it while the
 * layer is hidden. A creation that fails leaves created_ false, so the next visible Update tries
 * again.
 */
#include "scene/Eye.h"

#include <cmath>
#include <memory>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"

namespace SceneTools {

Eye::Eye(SceneLayer& layer, GameTools::DataKeeper*) : layerWindow_(layer.GetWindow()) {
    SceneLayer::Node& element = *layer.GetElement();
    element.ReadStringAttribute("image", imageName_);
    if (const char* radius = element.GetAttribute("radius")) CorvaneEngine::StringToFloat(radius, radius_);
    if (imageName_.empty()) CorvaneEngine::RaiseFatalError(u"Eye images incorrect!");
}

Eye::~Eye() = default;

void Eye::CreateImages() {
    auto picture = std::make_unique<CorvaneEngine::Image>();
    if (!picture->Load(imageName_) || !picture->HasPixels()) CorvaneEngine::RaiseFatalError(u"Eye image not found!");
    const CorvaneEngine::Vector2 size{static_cast<float>(picture->GetWidth()),
                                      static_cast<float>(picture->GetHeight())};
    if (!pupil_.Create(layerWindow_, CorvaneEngine::Vector2{0.0f, 0.0f}, size, imageName_, std::move(picture))) return;
    // Taken before Update first moves the pupil, because afterwards GetPosition would include the
    // offset on the circle.
    const CorvaneEngine::Vector2 parent = pupil_.Window()->GetParentPosition();
    const CorvaneEngine::Vector2 own = pupil_.Window()->GetPosition();
    centre_ = {parent.x + own.x, parent.y + own.y};
    pupilWidth_ = size.x;
    pupilHeight_ = size.y;
    created_ = true;
}

void Eye::RemovePupil() {
    pupil_.Remove();
    created_ = false;
}

void Eye::Update(bool) {
    if (layerWindow_ == nullptr) return;
    if (layerWindow_->GetEffectiveAlpha() < CorvaneEngine::GUIWindow::kAlphaThreshold) {
        RemovePupil();
        return;
    }
    if (!created_) CreateImages();
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (!created_ || gui == nullptr) return;
    const CorvaneEngine::Vector2 pointer = gui->GetMousePosition();
    CorvaneEngine::Vector2 offset{pointer.x - centre_.x, pointer.y - centre_.y};
    const float length = CorvaneEngine::Vector2::Length(offset);
    // A pointer on the centre would divide by zero, so its offset stays unscaled. Example: radius
    // 10, a 20 by 20 pupil and an offset of (30, 40) give the direction (0.6, 0.8) and the
    // position (6 - 10, 8 - 10) = (-4, -2), which puts the pupil's middle on the circle.
    if (length >= 0.0001f) offset = {offset.x / length, offset.y / length};
    const float angle = std::atan2(offset.y, offset.x);
    pupil_.Window()->SetPosition(
        {radius_ * std::cos(angle) - pupilWidth_ / 2.0f, radius_ * std::sin(angle) - pupilHeight_ / 2.0f});
}

}  // namespace SceneTools
