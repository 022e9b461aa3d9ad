/*
 * Each pass walks the shared list by index and skips sprites that have nothing for it. The hit
 * pass advances the frame animation first, and the later update pass then shows the frame that
 * hover was decided on.
 */
#include "tools/SpriteManager.h"

#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIWindow.h"
#include "tools/Sprite2D.h"
#include "tools/VideoPlayer.h"

namespace GameTools {

SpriteManager::SpriteManager() = default;

SpriteManager::~SpriteManager() {
    // Each sprite is taken off the list before it is deleted, so its own removal finds
    // nothing and the list is never changed under a walk.
    while (sprites_.Size() != 0) {
        Sprite2D* sprite = sprites_[sprites_.Size() - 1];
        sprites_.Remove(sprite);
        delete sprite;
    }
}

void SpriteManager::UpdateHitTests() {
    for (size_t i = 0; i < sprites_.Size(); ++i) {
        Sprite2D& sprite = *sprites_[i];
        if (sprite.GetTexturePack() == nullptr) continue;
        if (CorvaneEngine::AnimationControl* frames = sprite.GetFrameAnimation()) frames->Update();
        CorvaneEngine::GUIWindow& control = *sprite.GetControl();
        // The control's own hit test comes first; a control that is not hit loses hover without
        // the sprite's test.
        control.hover = control.IsHit() && sprite.HitTest(control.GetLastPointer());
    }
}

void SpriteManager::Update() {
    for (size_t i = 0; i < sprites_.Size(); ++i) {
        Sprite2D& sprite = *sprites_[i];
        // An alpha of exactly 0 skips the whole step, so a video on such a sprite is not updated
        // here.
        if (sprite.GetAlpha() == 0.0f) continue;
        if (sprite.GetTexturePack() != nullptr) sprite.ApplyTexturePackFrame();
        if (!sprite.GetPositionTrack().empty()) sprite.ApplyMovementFrame();
        if (VideoPlayer* player = sprite.GetVideoPlayer()) player->Update();
        CorvaneEngine::Model* model = sprite.GetControl()->GetModel();
        // Without a model or material only the two switches are skipped; the steps above have
        // already run.
        if (model == nullptr || model->GetMaterial() == nullptr) continue;
        model->GetMaterial()->alphaBlend = !sprite.GetDisableBlending();
        model->GetMaterial()->filtered = !sprite.GetDisableFiltering();
    }
}

}  // namespace GameTools
