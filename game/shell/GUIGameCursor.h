#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/shell/GUIGameCursorRecord.h"
#include "tools/GUIGameCursorBase.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
}

namespace TheGame {

// The game's own mouse pointer: the named cursors of "data\cursors\cursors.xml", each the
// picture "ui/cursors/<name>" of the game registry with its hot spot. Screens and the game
// logic choose a cursor by name; while the left button is held the plain "default" pointer
// shows "click". A text label follows the pointer for the callers that write into it.
class GUIGameCursor : public GUITools::GUIGameCursorBase {
public:
    using CursorMap = std::map<std::string, std::unique_ptr<GUIGameCursorRecord>>;

    static constexpr char kCursorsFile[] = "data\\cursors\\cursors.xml";
    static constexpr char kDefaultCursor[] = "default";
    static constexpr char kClickCursor[] = "click";
    static constexpr char kPictureGroup[] = "ui/cursors/";
    static constexpr float kLabelWidth = 200.0f;
    static constexpr float kLabelHeight = 60.0f;
    static constexpr float kLabelOffsetX = 32.0f;
    static constexpr float kLabelOffsetY = 0.0f;
    static constexpr int32_t kLabelLayer = 200;

    // The cursor list: every child element of the root is a cursor named by its tag, the
    // first of a name winning. A file that cannot be read or parsed, a cursor without
    // "size", or a list without "default" or "click" ends the program.
    static CursorMap LoadCursorList();
    static CursorMap ReadCursorList(GameTools::XMLNode<char>& root);

    // Reads the cursor list (a broken file ends the program), creates the "default" picture
    // and selects it, and creates the hidden label. Neither argument is owned.
    GUIGameCursor(GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parent);
    // Removes the label, then the base deletes the pictures.
    ~GUIGameCursor() override;

    // The frame: the click animation, the label at the pointer, the base's cursor mode.
    virtual void Update();
    // The base's show or hide, then the label's, when the cursor is actually showing.
    void SetVisible(bool visible) override;

    // Creates the pictures of every cursor but "default" (the cursor handler calls it once).
    void LoadTextures();
    // Selects a cursor by name; an empty name selects "default". A name the list lacks is
    // kept as the current name and logged, and the picture shown stays.
    void SetCursor(const std::string& name);
    std::string GetCurrentCursorName() const { return currentName_; }
    // The cursor's record, or null with an error in the log.
    const GUIGameCursorRecord* GetCursorInfo(const std::string& name) const;

    CorvaneEngine::GUITextLabel* GetLabel() const { return label_; }

private:
    void CreateCursorPicture(const std::string& name);
    void CreateLabel(CorvaneEngine::GUIWindow* parent);
    void ShowLabelIfCursorShows(bool shown);

    GameTools::DataKeeper* resources_;
    CursorMap cursors_;
    std::string currentName_ = kDefaultCursor;
    CorvaneEngine::GUITextLabel* label_ = nullptr;
};

}  // namespace TheGame
