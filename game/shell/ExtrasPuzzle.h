#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace CorvaneEngine {
class GUIButton;
class GUIWindow;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class PiecesManager;

// The extras jigsaw: its own scene "data\extras_puzzle\ho_puzzle.xml" (with its own
// variable store) holding the panel, the picture, a dark veil that closes the puzzle and
// two buttons; the picture and its smooth cover; and the pieces manager that runs the
// board. The profile keeps the saved layout (State) and the collected puzzle pieces
// (CollectorState).
class ExtrasPuzzle {
public:
    static constexpr unsigned kPieceCount = 35;
    static constexpr const char* kSceneFile = "data\\extras_puzzle\\ho_puzzle.xml";
    static constexpr const char* kConfigFile = "data\\extras_puzzle\\config.xml";
    static constexpr const char* kLayoutName = "ce_01";

    enum StateId : int32_t {
        kFadeIn = 0,
        kRevealing = 1,
        kClosing = 2,
        kPlaying = 3,
        kClosed = 4,
        kReplayFadeOut = 5,
        kReplayFadeIn = 6,
        kReplayRequested = 7
    };

    class State;
    class CollectorState;

    // Builds and starts the scene in the parent window and runs Setup.
    ExtrasPuzzle(GameTools::DataKeeper* gameData, GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds,
                 CorvaneEngine::GUIWindow* parentWindow);
    ~ExtrasPuzzle();
    ExtrasPuzzle(const ExtrasPuzzle&) = delete;
    ExtrasPuzzle& operator=(const ExtrasPuzzle&) = delete;

    // (Re)builds the picture, the smooth cover and the pieces from the configuration and
    // the layout; a file that cannot be read, or a scene without the panel or the picture,
    // ends the game.
    void Setup();
    void Update();
    void SaveState(State& state) const;
    // Only a state whose saved flag is set; its entries are checked against the board.
    void LoadState(const State& state);
    void ApplyCollected(const std::set<uint32_t>& collected);
    void OnComplete();

    int32_t GetState() const { return state_; }
    bool IsCompleted() const { return completed_; }
    bool IsCursorVisible() const { return cursorVisible_; }
    const std::string& GetCursorName() const { return cursorName_; }
    uint32_t GetPiecesPerItem() const { return piecesPerItem_; }
    bool IsInstructionClicked() const;
    PiecesManager* GetPiecesManager() const { return pieces_.get(); }
    SceneTools::ScenePlayer& GetScene() const { return *scene_; }
    SceneTools::SceneVariableManager& GetVariables() const { return *variables_; }
    GameTools::Sprite2D* GetPicture() const { return picture_.get(); }
    GameTools::Sprite2D* GetSmooth() const { return smooth_.get(); }
    CorvaneEngine::GUIWindow* GetPictureWindow() const { return pictureWindow_; }
    CorvaneEngine::GUIWindow* GetDarkveilWindow() const { return darkveilWindow_; }
    CorvaneEngine::GUIButton* GetCloseButton() const { return closeButton_; }

private:
    CorvaneEngine::GUIWindow* LayerWindow(const std::string& path) const;
    void DeleteBoard();
    void UpdatePlaying();
    void SetDarkveilEnabled(bool enabled);
    CorvaneEngine::GUIWindow* RootWindow() const;

    CorvaneEngine::GUIWindow* panelWindow_ = nullptr;
    CorvaneEngine::GUIWindow* pictureWindow_ = nullptr;
    CorvaneEngine::GUIWindow* darkveilWindow_ = nullptr;
    CorvaneEngine::GUIButton* instructionButton_ = nullptr;
    CorvaneEngine::GUIButton* closeButton_ = nullptr;
    int32_t state_ = kFadeIn;
    std::unique_ptr<SceneTools::SceneVariableManager> variables_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    std::unique_ptr<GameTools::Sprite2D> picture_;
    std::unique_ptr<GameTools::Sprite2D> smooth_;
    std::unique_ptr<PiecesManager> pieces_;
    uint32_t piecesPerItem_ = 1;
    bool completed_ = false;
    std::string cursorName_ = "default";
    bool cursorVisible_ = true;
    GameTools::DataKeeper* gameData_;
    GameTools::SoundLibrary* sounds_;
};

}  // namespace TheGame
