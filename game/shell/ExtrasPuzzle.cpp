/*
 * Runs the extras jigsaw as a small state machine on top of its own scene. The constructor starts
 * the scene, looks up the windows and calls Setup, which builds the pictures and the pieces;
 * Update then advances the scene and the current state once per call. Play leads to the reveal
 * when the board is complete, or to a fade-out when the player closes it. A replay fades the
 * picture out and waits in kReplayRequested until Setup is called again. Scripts ask for a replay
 * through a variable in the puzzle's own store.
 */
#include "game/shell/ExtrasPuzzle.h"

#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/ExtrasPuzzleConfig.h"
#include "game/shell/ExtrasPuzzleState.h"
#include "game/shell/PiecesManager.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/DataKeeper.h"
#include "tools/Sprite2D.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

// Alpha values this close to their target count as having reached it.
constexpr float kTolerance = 0.0001f;
constexpr float kSceneFadeSpeed = 3.0f;
constexpr float kRevealSpeed = 0.2f;
constexpr float kSmoothFadeSpeed = 1.0f;
constexpr float kRevealStartAlpha = 0.4f;
constexpr int32_t kPictureLayer = 1;
constexpr int32_t kSmoothLayer = 3;
// Above kSmoothLayer, so the finished picture moves from layer 1 past the smooth cover on layer 3.
constexpr int32_t kRevealLayer = 4;
constexpr const char* kStateVariable = "_extras_puzzle_state_var";

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager the time is 0, so fades stand still.
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

// Raises the window's alpha towards 1 (or lowers it towards 0); true once it is there.
bool Fade(CorvaneEngine::GUIWindow& window, bool in, float step) {
    // The alpha is tested before the step, so true comes on a later call than the last step.
    // Overshoot counts as arrived: fading in from 0.98 by 0.05 gives at most 1.03, and the next
    // test passes.
    const float alpha = window.GetAlpha();
    if (in ? 1.0f - alpha > kTolerance : alpha > kTolerance) {
        window.ChangeAlpha(in ? step : -step);
        return false;
    }
    return true;
}

std::unique_ptr<GameTools::XMLNode<char>> ReadXml(const std::string& file) {
    std::unique_ptr<GameTools::XMLNode<char>> root = GameTools::XMLParser().ParseFile(file);
    // An empty file becomes the same Error type that Setup catches, so it ends in the same fatal
    // message path.
    if (root == nullptr) throw CorvaneEngine::Error(CorvaneEngine::ToWideString("'" + file + "' is empty!"));
    return root;
}

std::unique_ptr<GameTools::Sprite2D> MakePicture(GameTools::TexturePack* pack, const char* texture,
                                                 CorvaneEngine::GUIWindow* parent, const CorvaneEngine::Color& color,
                                                 int32_t layer) {
    auto sprite = std::make_unique<GameTools::Sprite2D>(pack, texture);
    sprite->SetParent(parent);
    sprite->SetColor(color);
    sprite->GetControl()->SetLayer(layer);
    return sprite;
}

}  // namespace

ExtrasPuzzle::ExtrasPuzzle(GameTools::DataKeeper* gameData, GUITools::GUITextTool* texts,
                           GameTools::SoundLibrary* sounds, CorvaneEngine::GUIWindow* parentWindow)
    : gameData_(gameData), sounds_(sounds) {
    CorvaneEngine::LogMessage(u"ExtrasPuzzle");
    // Created before the scene, which receives a raw pointer to this store.
    variables_ = std::make_unique<SceneTools::SceneVariableManager>();
    scene_ = std::make_unique<SceneTools::ScenePlayer>(kSceneFile, gameData, parentWindow, texts, sounds,
                                                       variables_.get(), nullptr, nullptr, false);
    scene_->Start();
    panelWindow_ = LayerWindow("parent_panel");
    pictureWindow_ = LayerWindow("parent_image");
    darkveilWindow_ = LayerWindow("darkveil");
    // The cast gives null when the layer is missing or its window is not a button; the code that
    // uses the buttons checks for that.
    instructionButton_ = dynamic_cast<CorvaneEngine::GUIButton*>(LayerWindow("button_instruction"));
    closeButton_ = dynamic_cast<CorvaneEngine::GUIButton*>(LayerWindow("close_button"));
    Setup();
}

ExtrasPuzzle::~ExtrasPuzzle() {
    CorvaneEngine::LogMessage(u"~ExtrasPuzzle");
    // Teardown runs from user to used: the board hangs in the scene's windows, and the scene was
    // given the variable store.
    DeleteBoard();
    scene_.reset();
    variables_.reset();
}

CorvaneEngine::GUIWindow* ExtrasPuzzle::LayerWindow(const std::string& path) const {
    const SceneTools::SceneLayer* layer = scene_->GetLayer(path);
    return layer != nullptr ? layer->GetWindow() : nullptr;
}

CorvaneEngine::GUIWindow* ExtrasPuzzle::RootWindow() const { return scene_->GetLayerContainer()->GetRootWindow(); }

void ExtrasPuzzle::DeleteBoard() {
    pieces_.reset();
    smooth_.reset();
    picture_.reset();
}

void ExtrasPuzzle::SetDarkveilEnabled(bool enabled) {
    // The veil is optional, unlike the panel and picture windows, whose absence Setup treats as
    // fatal.
    if (darkveilWindow_ == nullptr) return;
    darkveilWindow_->enabled = enabled;
    darkveilWindow_->UpdateEnabled();
}

void ExtrasPuzzle::Setup() {
    // The old board goes first, so a replay never has two sets of pieces in the same windows.
    DeleteBoard();
    const std::string layoutFile = std::string("data\\extras_puzzle\\layouts\\") + kLayoutName + ".xml";
    ExtrasPuzzleConfig config;
    // Declared outside the try block because the pieces manager needs the layout tree further
    // down.
    std::unique_ptr<GameTools::XMLNode<char>> layout;
    try {
        config.ReadConfig(*ReadXml(kConfigFile));
        layout = ReadXml(layoutFile);
        config.ReadLayout(*layout);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    for (const auto& [window, name] :
         {std::pair{panelWindow_, "parent_panel"}, std::pair{pictureWindow_, "parent_image"}}) {
        if (window == nullptr) {
            CorvaneEngine::RaiseFatalError(CorvaneEngine::ToWideString(std::string("Puzzle scene '") + kSceneFile +
                                                                       "' has no layer '" + name + "'!"));
        }
    }
    piecesPerItem_ = config.piecesPerItem;
    GameTools::TexturePack* pack =
        gameData_ != nullptr ? gameData_->GetTexturePack(std::string("extras_puzzle/") + kLayoutName) : nullptr;
    picture_ = MakePicture(pack, "image", pictureWindow_, config.backgroundColor, kPictureLayer);
    smooth_ = MakePicture(pack, "smooth", pictureWindow_, config.smoothColor, kSmoothLayer);
    pieces_ = std::make_unique<PiecesManager>(panelWindow_, pictureWindow_, pack, config.slotCount,
                                              config.neighboursOrder, config.snapRadius, *layout, sounds_);
    // The first Setup runs in kFadeIn and keeps it, so the whole scene fades in. A later one, for
    // instance from kReplayRequested, fades in only the picture window.
    if (state_ != kFadeIn) state_ = kReplayFadeIn;
    SetDarkveilEnabled(true);
}

void ExtrasPuzzle::SaveState(State& state) const {
    const PiecesLayout& layout = pieces_->GetLayout();
    state.queue = layout.queue;
    state.panelEntries = layout.panelEntries;
    state.placed = layout.placed;
    state.next = layout.next;
    // Marks the record as usable; LoadState ignores one without this flag and leaves the board as
    // Setup built it.
    state.saved = true;
}

void ExtrasPuzzle::LoadState(const State& state) {
    if (!state.saved) return;
    PiecesLayout layout;
    layout.queue = state.queue;
    layout.panelEntries = state.panelEntries;
    layout.placed = state.placed;
    layout.next = state.next;
    pieces_->SetLayout(layout);
}

void ExtrasPuzzle::ApplyCollected(const std::set<uint32_t>& collected) {
    pieces_->ApplyCollected(collected);
    // Collected pieces can complete the board without a move by the player, so the reveal may
    // start from here as well as from UpdatePlaying.
    if (pieces_->IsComplete()) OnComplete();
}

void ExtrasPuzzle::OnComplete() {
    picture_->GetControl()->SetLayer(kRevealLayer);
    picture_->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    // Set after the colour, whose own alpha is 1. From 0.4 at 0.2 per time unit the reveal takes
    // (1 - 0.4) / 0.2 = 3 units.
    picture_->SetAlpha(kRevealStartAlpha);
    SetDarkveilEnabled(false);
    completed_ = true;
    scene_->GetScriptManager()->CallFunction("ON_PUZZLE_COMPLETE");
    state_ = kRevealing;
}

bool ExtrasPuzzle::IsInstructionClicked() const {
    return instructionButton_ != nullptr && instructionButton_->IsClicked();
}

void ExtrasPuzzle::Update() {
    // A reference into the store, so clear() below changes the variable itself and the replay is
    // taken once. A request set during scene_->Update() is seen on the next call.
    std::string& request = variables_->GetOrCreateVariable(kStateVariable);
    if (request == "replay") {
        request.clear();
        state_ = kReplayFadeOut;
        SetDarkveilEnabled(false);
    }
    CorvaneEngine::GUIWindow* root = RootWindow();
    root->enabled = true;
    root->UpdateEnabled();
    scene_->Update();
    const float frameTime = FrameTime();
    switch (state_) {
        case kFadeIn:
            if (Fade(*root, true, kSceneFadeSpeed * frameTime)) state_ = kPlaying;
            break;
        case kRevealing:
            if (1.0f - picture_->GetAlpha() > kTolerance) {
                // Capped at 1, so a long frame cannot push the alpha past full.
                picture_->SetAlpha(std::fmin(1.0f, picture_->GetAlpha() + kRevealSpeed * frameTime));
            } else {
                SetDarkveilEnabled(true);
                state_ = kPlaying;
            }
            // The cover fades five times as fast as the picture appears; from alpha 1 it is gone
            // after 1 unit, well within the 3 units of the reveal.
            if (smooth_->GetAlpha() > kTolerance)
                smooth_->SetAlpha(std::fmax(0.0f, smooth_->GetAlpha() - kSmoothFadeSpeed * frameTime));
            pieces_->Update(true);
            break;
        case kClosing:
            if (Fade(*root, false, kSceneFadeSpeed * frameTime)) state_ = kClosed;
            break;
        case kPlaying:
            UpdatePlaying();
            break;
        case kReplayFadeOut:
            // Update goes no further than kReplayRequested by itself; Setup has to rebuild the
            // board and start the fade-in.
            if (Fade(*pictureWindow_, false, kSceneFadeSpeed * frameTime)) state_ = kReplayRequested;
            break;
        case kReplayFadeIn:
            if (Fade(*pictureWindow_, true, kSceneFadeSpeed * frameTime)) state_ = kPlaying;
            break;
        // kClosed and kReplayRequested have no work of their own here; they hold until a replay
        // request or Setup changes the state.
        default:
            break;
    }
}

void ExtrasPuzzle::UpdatePlaying() {
    const bool closeClicked = closeButton_ != nullptr && closeButton_->IsClicked();
    if (scene_->IsClickedOnLayer("darkveil") || closeClicked) state_ = kClosing;
    pieces_->Update(false);
    cursorName_ = pieces_->GetCursorName();
    // While a piece is dragged the cursor is hidden and both buttons are disabled; they come back
    // once nothing is dragged.
    cursorVisible_ = pieces_->GetDragged() == nullptr;
    for (CorvaneEngine::GUIButton* button : {instructionButton_, closeButton_}) {
        if (button == nullptr) continue;
        button->enabled = cursorVisible_;
        button->UpdateEnabled();
    }
    // After the reveal the state returns to kPlaying with the board still complete. Without the
    // completed_ test the reveal would start again on that frame and never settle.
    if (pieces_->IsComplete() && !completed_) OnComplete();
}

}  // namespace TheGame
