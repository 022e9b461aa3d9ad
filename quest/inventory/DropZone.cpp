#include "quest/inventory/DropZone.h"

#include <algorithm>

#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tools/Sprite2D.h"

namespace Ostrel {

namespace {

// Around the held picture's centre the outlines of squares of these sides are sampled,
// one point every eighth unit of their outline.
constexpr int kSmallestSquare = 16;
constexpr int kLargestSquare = 128;
constexpr int kSampleStep = 8;
// The picture's centre, measured from its lower-left corner.
constexpr float kCentreOffset = 64.0f;

// Walks the outline of a square from its upper-left corner: right, down, left, up.
template <typename Visit>
bool AnyOutlinePoint(const CorvaneEngine::Vector2& centre, int side, Visit visit) {
    static constexpr float kRuns[4][2] = {{1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}};
    const float half = static_cast<float>(side) / 2.0f;
    CorvaneEngine::Vector2 point{centre.x - half, centre.y + half};
    for (const auto& run : kRuns) {
        for (int step = 0; step < side; ++step) {
            if (step % kSampleStep == 0 && visit(point)) return true;
            point.x += run[0];
            point.y += run[1];
        }
    }
    return false;
}

}  // namespace

DropZone::DropZone(SceneTools::SceneLayer& layer) : layer_(&layer), name_(layer.GetName()), path_(layer.GetPath()) {
    const char* accepts = layer.GetElement() != nullptr ? layer.GetElement()->GetAttribute("accepts_items") : nullptr;
    if (accepts == nullptr) RaiseQuestFatalError("Drop zone xml has no 'accept_items' attribute" + path_);
    std::string list = accepts;
    CorvaneEngine::RemoveNonPrintable(list);
    CorvaneEngine::SplitString(list, '|', acceptedItems_);
}

DropZone::~DropZone() = default;

bool DropZone::AcceptsItem(const std::string& itemName) const {
    return std::find(acceptedItems_.begin(), acceptedItems_.end(), itemName) != acceptedItems_.end();
}

CorvaneEngine::Rect DropZone::ScreenRect(const CorvaneEngine::GUIWindow& window) {
    const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
    const CorvaneEngine::Vector2& size = window.GetSize();
    return CorvaneEngine::Rect(corner, CorvaneEngine::Vector2{corner.x + size.x, corner.y + size.y});
}

bool DropZone::HitTest(const CorvaneEngine::Rect& heldItem, const SceneTools::ScenePlayer& scene) const {
    return HitTest(heldItem, *scene.GetLayerContainer());
}

bool DropZone::HitTest(const CorvaneEngine::Rect& heldItem, const SceneTools::SceneLayerContainer& layers) const {
    if (!TakesInput()) return false;
    if (!CorvaneEngine::Rect::Intersects(ScreenRect(*layer_->GetInputWindow()), heldItem)) return false;
    const CorvaneEngine::Vector2 centre{std::min(heldItem.left, heldItem.right) + kCentreOffset,
                                        std::min(heldItem.bottom, heldItem.top) + kCentreOffset};
    for (int side = kSmallestSquare; side <= kLargestSquare; side += kSmallestSquare) {
        if (AnyOutlinePoint(centre, side,
                            [&](const CorvaneEngine::Vector2& point) { return IsHitAt(point, layers); })) {
            return true;
        }
    }
    return false;
}

// The scene's own click flag is off while the player holds an item (so that its layers do
// not react), which is exactly when zones are tested: only the zone's layer counts.
bool DropZone::TakesInput() const {
    const CorvaneEngine::GUIWindow* window = layer_->GetInputWindow();
    return window != nullptr && window->IsEffectivelyEnabled();
}

bool DropZone::IsHitAt(const CorvaneEngine::Vector2& point, const SceneTools::SceneLayerContainer& layers) const {
    if (!layer_->GetInputWindow()->IsPointInside(point)) return false;
    const GameTools::Sprite2D* sprite = layer_->GetSprite();
    if (sprite != nullptr && !sprite->HitTest(point)) return false;
    return layers.GetLayerAtPoint(point) == layer_;
}

}  // namespace Ostrel
