/*
 * Shows the line and the picture place for an item handed to the player, using layers that belong
 * to the inventory scene. The constructor looks the layers up once and keeps pointers into the
 * scene, so the scene has to outlive this object. Opening and closing go out through optional
 * script functions, while a wish to close comes back through a scene variable that the owner polls
 * and clears.
 */
#include "game/play/inventory/GiveItemPopUpWindow.h"

#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "quest/QuestLog.h"
#include "quest/inventory/InventoryItemInfo.h"
#include "quest/inventory/InventoryItemRecord.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/GUITextTool.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;

constexpr const char* kOpenFunction = "ON_OPEN_GIVE_ITEM_POPUP";
constexpr const char* kCloseFunction = "ON_CLOSE_GIVE_ITEM_POPUP";

}  // namespace

GiveItemPopUpWindow::GiveItemPopUpWindow(SceneTools::ScenePlayer& scene, const GUITools::GUITextTool* texts)
    : texts_(texts), scene_(scene), closeRequest_(scene.GetVariables()->GetOrCreateVariable(kCloseVariable)) {
    window_ = &FindLayer(kWindowLayer);
    itemPlace_ = &FindLayer(kItemPlaceLayer);
    // Sprite and window both start fully transparent, so the layer stays unseen until something
    // raises their alpha.
    if (GameTools::Sprite2D* visual = window_->GetSprite()) visual->SetAlpha(0.0f);
    window_->GetWindow()->SetAlpha(0.0f);
    label_ = dynamic_cast<CorvaneEngine::GUITextLabel*>(FindLayer(kLabelLayer).GetWindow());
    if (label_ == nullptr) {
        Ostrel::RaiseQuestFatalError("Inventory: layer '" + std::string(kLabelLayer) + "' of scene '" +
                                     scene.GetFilePath() + "' is no text label!");
    }
    const CorvaneEngine::GUIWindow& place = *itemPlace_->GetWindow();
    const Vector2 visual =
        itemPlace_->GetSprite() != nullptr ? itemPlace_->GetSprite()->GetPosition() : place.GetPosition();
    const Vector2 ancestors = place.GetParentPosition();
    // This is the centre of the item place: its position, plus its parents', plus half its size.
    // Position (100, 50), parents at (200, 80) and size (60, 40) give (330, 150). It is taken once
    // and does not follow later moves.
    itemOffset_ =
        Vector2{visual.x + ancestors.x + place.GetSize().x * 0.5f, visual.y + ancestors.y + place.GetSize().y * 0.5f};
}

SceneTools::SceneLayer& GiveItemPopUpWindow::FindLayer(const char* path) const {
    SceneTools::SceneLayer* layer = scene_.GetLayer(path);
    if (layer == nullptr || layer->GetWindow() == nullptr) {
        Ostrel::RaiseQuestFatalError("Inventory: Cannot find layer '" + std::string(path) + "' in scene '" +
                                     scene_.GetFilePath() + "'");
    }
    return *layer;
}

void GiveItemPopUpWindow::OnStateChanged(bool open) {
    // The flag changes before the script function runs, so IsOpen already gives the new state
    // during that call.
    open_ = open;
    SceneTools::SceneScriptManager* scripts = scene_.GetScriptManager();
    const std::string function = open ? kOpenFunction : kCloseFunction;
    if (scripts != nullptr && scripts->IsFunctionExist(function)) scripts->CallFunction(function);
}

void GiveItemPopUpWindow::SetEnabled(bool enabled) {
    CorvaneEngine::GUIWindow* window = window_->GetWindow();
    window->enabled = enabled;
    window->UpdateEnabled();
}

bool GiveItemPopUpWindow::IsEnabled() const { return window_->GetWindow()->enabled; }

Vector2 GiveItemPopUpWindow::GetItemPlacePosition() const {
    const GameTools::Sprite2D* visual = window_->GetSprite();
    return visual != nullptr ? visual->GetPosition() : window_->GetWindow()->GetPosition();
}

CorvaneEngine::GUIWindow* GiveItemPopUpWindow::GetItemPlaceWindow() const { return itemPlace_->GetWindow(); }

void GiveItemPopUpWindow::PlaceItem(GameTools::Sprite2D& sprite) {
    const CorvaneEngine::GUIWindow& place = *itemPlace_->GetWindow();
    sprite.SetParent(itemPlace_->GetWindow());
    sprite.GetControl()->SetLayer(kItemLayer);
    sprite.SetPosition(Vector2{place.GetSize().x * 0.5f, place.GetSize().y * 0.5f});
}

void GiveItemPopUpWindow::SetItem(Ostrel::InventoryItemRecord* record) {
    GiveItemPopUpWindowBase::SetItem(record);
    // A null record still reaches the base class, but the label keeps its old text.
    if (record == nullptr || record->descriptor == nullptr) return;
    ShowName(record->descriptor->GetDisplayName());
}

void GiveItemPopUpWindow::NamePart(const std::string& part) {
    // Call this after SetItem, which would otherwise write the whole item's name over the part's.
    const std::string key = Ostrel::InventoryItemInfo::kDefaultTextPrefix + part;
    if (texts_ != nullptr && texts_->HasText(key)) ShowName(texts_->GetText(key));
}

void GiveItemPopUpWindow::ShowName(const std::u16string& name) {
    // Without texts the template is the bare placeholder, so the line becomes just the name.
    std::u16string text = texts_ != nullptr ? texts_->GetText(kTextKey) : std::u16string(u"%ITEM_NAME%");
    CorvaneEngine::ReplaceAllNoCase(text, u"%ITEM_NAME%", name);
    label_->SetText(text);
}

}  // namespace TheGame
