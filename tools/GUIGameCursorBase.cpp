/*
 * Keeps a table of cursors and shows the selected one either as a picture window moved to the
 * pointer or as the system cursor. SetVisible and IsVisible pick the side from customOn_ and
 * current_, so both fall back to the system cursor until a registered id has been selected.
 * Cursors are added first and then selected. UpdateCursorMode, run each frame, compares the stored
 * mode and id with those last applied and acts on the differences.
 */
#include "tools/GUIGameCursorBase.h"

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/Window.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"

namespace GUITools {
namespace {

constexpr char kCustomCursorsVariable[] = "ui_custom_cursors";

void ShowWindow(CorvaneEngine::GUIWindow& window, bool shown) {
    window.visible = shown;
    window.UpdateVisible();
}

}  // namespace

GUIGameCursorBase::GUIGameCursorBase(CorvaneEngine::GUIWindow* owner) : owner_(owner) {
    // Registration comes before the read below, since customSetting_ is null until then.
    CorvaneEngine::Config::Instance()->RegisterBool(customSetting_, "1", kCustomCursorsVariable, true, true);
    customOn_ = *customSetting_;
    GUIGameCursorBase::SetVisible(false);
}

GUIGameCursorBase::~GUIGameCursorBase() {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    for (auto& [id, record] : cursors_) {
        CorvaneEngine::GUIWindow* sprite = record.custom->sprite;
        // A picture is deleted only if the manager's window list still held it; without a manager
        // it is left alone.
        if (gui != nullptr && gui->GetWindows().Remove(sprite)) delete sprite;
    }
    cursors_.clear();
    if (CorvaneEngine::Config* config = CorvaneEngine::Config::Instance())
        config->UnbindVariable(kCustomCursorsVariable);
}

void GUIGameCursorBase::AddCursor(const CorvaneEngine::Vector2& hotSpot, CorvaneEngine::GUIWindow* sprite, int32_t id,
                                  int32_t systemCursor) {
    // Hidden even when the id is already taken, in which case the picture is not stored.
    if (sprite != nullptr) ShowWindow(*sprite, false);
    if (cursors_.count(id) != 0) return;
    CursorRecord record;
    record.systemCursor = systemCursor;
    record.custom = std::make_unique<CustomCursor>(CustomCursor{sprite, hotSpot.x, hotSpot.y});
    cursors_.emplace(id, std::move(record));
}

void GUIGameCursorBase::SetCursor(int32_t id) {
    if (id == currentId_) return;
    // Recorded before the lookup, so after an unknown id GetCurrentId gives the new id while
    // current_ still points at the earlier record.
    currentId_ = id;
    auto found = cursors_.find(id);
    if (found == cursors_.end()) return;
    if (current_ != nullptr && customOn_ && IsVisible()) {
        // SetVisible acts on current_, so the old picture must be hidden before the pointer moves
        // and the new one shown after.
        SetVisible(false);
        // Map entries do not move when others are added, so this pointer stays valid until the
        // table is cleared.
        current_ = &found->second;
        SetVisible(true);
    } else {
        current_ = &found->second;
    }
}

bool GUIGameCursorBase::IsVisible() const {
    if (customOn_ && current_ != nullptr) {
        const CorvaneEngine::GUIWindow* sprite = current_->custom->sprite;
        return sprite != nullptr && sprite->IsEffectivelyVisible();
    }
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsCursorShown();
}

void GUIGameCursorBase::SetVisible(bool visible) {
    if (customOn_ && current_ != nullptr) {
        if (current_->custom->sprite != nullptr) ShowWindow(*current_->custom->sprite, visible);
        return;
    }
    ShowSystemCursor(visible);
}

void GUIGameCursorBase::ShowSystemCursor(bool shown) const {
    CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    if (controls == nullptr) return;
    if (shown) {
        controls->ShowSystemCursor();
    } else {
        controls->HideSystemCursor();
    }
}

bool GUIGameCursorBase::UpdateCursorMode() {
    if (!IsVisible()) return false;
    // The mode applied is compared with the variable rather than taking its one-frame
    // changed flag, so a change made while the cursor was hidden is applied now.
    if (customSetting_ != nullptr && *customSetting_ != customOn_) {
        // SetVisible goes by customOn_: hide under the old mode, switch, then show under the new
        // one. Otherwise the old mode's cursor would stay on screen.
        SetVisible(false);
        customOn_ = *customSetting_;
        SetVisible(true);
    }
    if (current_ == nullptr) return true;
    // Done in custom mode too, so the window already has the matching system cursor when the mode
    // changes.
    if (currentId_ != appliedId_) {
        appliedId_ = currentId_;
        if (CorvaneEngine::Window* window = CorvaneEngine::Window::Instance()) {
            window->SetCursor(static_cast<uint32_t>(current_->systemCursor));
        }
    }
    PlaceSprite(*current_->custom);
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    // Custom mode hides the system cursor again whenever something else has shown it.
    if (customOn_ && controls != nullptr && controls->IsCursorShown()) ShowSystemCursor(false);
    return true;
}

void GUIGameCursorBase::PlaceSprite(const CustomCursor& cursor) const {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (cursor.sprite == nullptr || gui == nullptr) return;
    const CorvaneEngine::Vector2 pointer = gui->GetMousePosition();
    // With the pointer at (100, 200), hot spot (4, 6) and a picture 32 high, the position is (104,
    // 174).
    cursor.sprite->SetPosition(
        CorvaneEngine::Vector2{pointer.x + cursor.hotSpotX, pointer.y + cursor.hotSpotY - cursor.sprite->GetSize().y});
}

}  // namespace GUITools
