#pragma once

#include "engine/core/Vector2.h"

#include <cstdint>
#include <map>
#include <memory>

namespace CorvaneEngine {
class GUIWindow;
}

namespace GUITools {

// The mouse cursor in one of two modes, chosen by the configuration variable
// "ui_custom_cursors": a picture window that follows the pointer (custom), or a system
// cursor taken from the program's cursor resources. Cursors are registered under whole-number
// ids, each with its picture window, hot spot and system cursor; selecting an id swaps the
// cursor shown. The game's cursor derives from it and calls UpdateCursorMode every frame.
class GUIGameCursorBase {
public:
    // A cursor's picture, owned by the table: deleted through the GUI manager's window list.
    struct CustomCursor {
        CorvaneEngine::GUIWindow* sprite = nullptr;
        float hotSpotX = 0.0f;
        float hotSpotY = 0.0f;
    };
    struct CursorRecord {
        int32_t systemCursor = 0;
        std::unique_ptr<CustomCursor> custom;
    };

    // Registers "ui_custom_cursors" (default on, saved) and hides the cursor.
    explicit GUIGameCursorBase(CorvaneEngine::GUIWindow* owner);
    // Deletes the pictures and detaches "ui_custom_cursors" from its storage.
    virtual ~GUIGameCursorBase();
    GUIGameCursorBase(const GUIGameCursorBase&) = delete;
    GUIGameCursorBase& operator=(const GUIGameCursorBase&) = delete;

    // The frame's step: applies a mode change of "ui_custom_cursors", hands a newly selected
    // system cursor to the window and places the picture at the pointer. False (and nothing
    // done) while the cursor is hidden; a mode change made meanwhile waits for the next
    // visible frame.
    virtual bool UpdateCursorMode();
    // In custom mode with a current cursor: its picture's visibility. Otherwise the system
    // cursor's, whose display counter is kept within 0..10 when shown and -10..-1 when hidden.
    virtual void SetVisible(bool visible);

    // Hides the picture and registers the cursor; an id already present keeps its first record.
    void AddCursor(const CorvaneEngine::Vector2& hotSpot, CorvaneEngine::GUIWindow* sprite, int32_t id,
                   int32_t systemCursor);
    // Selects a cursor; an id never added keeps the previous cursor in use.
    void SetCursor(int32_t id);
    bool IsVisible() const;

    bool IsCustomOn() const { return customOn_; }
    int32_t GetCurrentId() const { return currentId_; }
    int32_t GetAppliedId() const { return appliedId_; }
    const CursorRecord* GetCurrentRecord() const { return current_; }
    CorvaneEngine::GUIWindow* GetOwner() const { return owner_; }

private:
    void ShowSystemCursor(bool shown) const;
    void PlaceSprite(const CustomCursor& cursor) const;

    CorvaneEngine::GUIWindow* owner_;
    bool* customSetting_ = nullptr;
    bool customOn_ = true;
    std::map<int32_t, CursorRecord> cursors_;
    int32_t currentId_ = -1;
    int32_t appliedId_ = -1;
    const CursorRecord* current_ = nullptr;
};

}  // namespace GUITools
