/*
 * Shares a fixed set of scene layers among the score popups. SetLayers() registers them,
 * ShowPopupLayer() claims one and starts its animation by an event, and Update() frees it once its
 * sprite has faded. The layers belong to the scene; only pointers are kept, so Clear() has to run
 * before they die.
 */
#include "game/play/hud/PopupItemsManager.h"

#include <algorithm>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

constexpr const char* kPopupText = "gameplay/ui/popup_item_text";
constexpr float kHidden = 0.0001f;

// A layer without a sprite counts as fully faded, so Update() frees it at once.
float SpriteAlpha(const SceneTools::SceneLayer& layer) {
    const GameTools::Sprite2D* sprite = layer.GetSprite();
    return sprite != nullptr ? sprite->GetAlpha() : 0.0f;
}

}  // namespace

PopupItemsManager::PopupItemsManager(GUITools::GUITextTool* texts) : texts_(texts) {}

void PopupItemsManager::SetLayers(const std::array<SceneTools::SceneLayer*, kLayerCount>& layers) {
    entries_.clear();
    for (SceneTools::SceneLayer* layer : layers) entries_.push_back({layer, false});
}

void PopupItemsManager::ShowPopupLayer(SceneTools::ScenePlayer& panelScene, const CorvaneEngine::Vector2& position,
                                       uint32_t score) {
    // The search below needs at least one entry to choose from.
    if (entries_.empty()) {
        CorvaneEngine::RaiseFatalError(u"PopupItemsManager::ShowPopupLayer(). No popup layers in scene " +
                                       CorvaneEngine::ToWideString(panelScene.GetName()));
    }
    auto chosen = std::find_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.active; });
    // With every layer busy, the most faded one is cut short and reused: alphas of 0.8, 0.3 and
    // 0.6 pick the second.
    if (chosen == entries_.end()) {
        chosen = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return SpriteAlpha(*a.layer) < SpriteAlpha(*b.layer);
        });
    }
    chosen->active = true;
    CorvaneEngine::GUIWindow* control = chosen->layer->GetWindow();
    if (auto* label = dynamic_cast<CorvaneEngine::GUITextLabel*>(control)) {
        std::u16string text = texts_->GetText(kPopupText);
        CorvaneEngine::ReplaceAll(text, u"#SCORE#", CorvaneEngine::ToWideString(std::to_string(score)));
        label->SetText(text);
    }
    // The parent is moved, which leaves the control's own offset inside it alone.
    if (control != nullptr && control->GetParent() != nullptr) control->GetParent()->SetPosition(position);
    panelScene.FireEventOnLayers(chosen->layer->GetPath(), "show_bonus", 0.0f);
}

// Frees and blanks the layers but keeps them registered, unlike Clear().
void PopupItemsManager::HideAll() {
    for (Entry& entry : entries_) {
        entry.active = false;
        if (GameTools::Sprite2D* sprite = entry.layer->GetSprite()) sprite->SetAlpha(0.0f);
        if (CorvaneEngine::GUIWindow* control = entry.layer->GetWindow()) control->SetAlpha(0.0f);
    }
}

void PopupItemsManager::Update() {
    for (Entry& entry : entries_) {
        // Alpha alone decides: an entry still below 0.0001 when this runs is free again, even if
        // it was only just claimed.
        if (entry.active && SpriteAlpha(*entry.layer) < kHidden) entry.active = false;
    }
}

void PopupItemsManager::Clear() { entries_.clear(); }

}  // namespace TheGame
