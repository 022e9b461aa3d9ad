#pragma once

#include "engine/gui/GUIButton.h"

namespace CorvaneEngine {

// A button that turns its checked flag over on every click and shows it through three more
// frames: 0, 1, 2 unchecked and 3, 4, 5 checked (normal, hovered, pressed); disabled 6
// unchecked and 7 checked.
class GUICheckBox : public GUIButton {
public:
    GUICheckBox(const Vector2& position, const Vector2& size, GUISoundManager* soundManager, Camera* camera,
                const Model* model, const ShaderDescriptor* descriptor);

    bool UpdateInput(const Vector2& pointer, bool held, bool pressed) override;
    int32_t GetVisualState() const override;

    bool checked = false;
};

}  // namespace CorvaneEngine
