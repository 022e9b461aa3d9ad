/*
 * Applies the attributes of one element to a layer, its sprite and the sprite's window in a single
 * call, ignoring the clock and delay arguments.
 */
#include "scene/subanimations/SceneWindowSubAnimation.h"

#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

void SceneWindowSubAnimation::Change(Node& element, float, float, float) {
    BeginChange();
    SceneLayer& layer = *GetLayer();
    GameTools::Sprite2D* sprite = layer.GetSprite();
    // Without a sprite nothing is applied, not even the cursor and height, which belong to the
    // layer itself.
    if (sprite == nullptr) return;
    CorvaneEngine::GUIWindow& window = *sprite->GetControl();
    if (ReadBool(element, "enabled", window.enabled)) window.UpdateEnabled();
    CorvaneEngine::Vector2 point;
    if (ReadFloatPair(element, "position", point)) sprite->SetPosition(point);
    ReadSavedText(element, "cursor", layer.cursor);
    uint32_t height = 0;
    // The cast makes values above 2147483647 negative: 4294967295 becomes -1.
    if (ReadUInt(element, "height", height)) layer.SetHeight(static_cast<int32_t>(height));
    if (ReadFloatPair(element, "scale", point)) sprite->SetSize(point);
    bool flip = false;
    if (ReadBool(element, "flip", flip)) layer.SetFlip(flip);
}

}  // namespace SceneTools
