#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "game/shell/GameFwd.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

// The in-game interface panel: the scene "data\ingame_ui\ui.xml" with its left and right
// parts (the hidden-object list, the hint or skip button, the diary and map buttons) that
// slide out of the lower corners, the place's list panels, hint runes, the rapid-click
// penalty, the comment box, the mini-game description and the score pop-ups. The panel
// scene's scripts run the buttons from the variables the game writes here.
class UI {
public:
    enum HintButtonMode : int32_t { kHint = 0, kSkip = 1, kUnset = 2 };
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui.xml";
    static constexpr const char* kHintButton =
        "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button";
    static constexpr const char* kSkipButton =
        "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button";
    static constexpr float kMinimumRuneRadius = 80.0f;

    // Missing pop-up layers end the game; missing panel parts are tolerated.
    UI(GUITools::GUITextTool* texts, CorvaneEngine::GUIWindow* parent, GameTools::DataKeeper* resources,
       GameTools::SoundLibrary* sounds, SceneTools::SceneVariableManager* variables);
    virtual ~UI();
    UI(const UI&) = delete;
    UI& operator=(const UI&) = delete;

    // Once a frame with the game logic's pause flags.
    void Update(bool paused, bool diaryOpen, bool mapOpen);

    bool IsItemListBusy() const;
    void SetItemListShown(bool shown);
    void SelectGroup(uint32_t index);

    void SetHintButtonMode(int32_t mode);
    // A missing button layer, or one that is no button, ends the game.
    bool IsHintButtonPushed() const;
    bool IsSkipButtonPushed() const;
    // A click this frame on the button while the panel's scripts keep it greyed (shown, but
    // taking no clicks, as while it recharges); as pushes, only while the buttons are active.
    bool IsHintButtonClickedWhileGreyed() const;
    bool IsSkipButtonClickedWhileGreyed() const;
    void OnHintUsed(float seconds);
    void OnSkipUsed();

    void ShowHintRunes(const CorvaneEngine::Vector2& centre, float radius, CorvaneEngine::GUIWindow* parent);
    void DeleteHintRunes();

    void SetDiaryBookSelection(bool on);
    // Whether the scripts asked to open the diary; the request is taken.
    bool TakeOpenDiaryRequest();

    void SetButtonsActive(bool active) { buttonsActive_ = active; }
    bool AreButtonsActive() const { return buttonsActive_; }
    void SetPanelShown(bool shown) { panelShown_ = shown; }
    float GetSlide() const { return slide_; }
    void SetSkipChargeTime(float seconds) { skipChargeTime_ = seconds; }
    float GetSkipChargeTime() const { return skipChargeTime_; }
    int32_t GetHintButtonMode() const { return hintButtonMode_; }
    bool IsItemListShown() const { return itemListShown_; }
    uint32_t GetCurrentList() const { return currentList_; }
    // The game logic replaces the place's list panels when it loads a place.
    std::vector<std::unique_ptr<GroupsDisplayList>>& GetListPanels() { return listPanels_; }
    const std::vector<std::unique_ptr<HintRunes>>& GetHintRunes() const { return hintRunes_; }
    const std::string& GetClickOnMap() const { return *clickOnMap_; }

    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }
    CorvaneEngine::GUIWindow* GetLeftPart() const { return leftPart_; }
    CorvaneEngine::GUIWindow* GetRightPart() const { return rightPart_; }
    CorvaneEngine::GUIWindow* GetLeftCut() const { return leftCut_; }
    CorvaneEngine::GUIWindow* GetRightCut() const { return rightCut_; }
    CorvaneEngine::GUIWindow* GetRunesWindow() const { return runesWindow_; }
    CorvaneEngine::GUIWindow* GetCommentWindow() const { return commentWindow_; }
    CorvaneEngine::GUIWindow* GetPenaltyWindow() const { return penaltyWindow_; }
    CorvaneEngine::GUIWindow* GetLeftBlocker() const { return leftBlocker_; }
    CorvaneEngine::GUIWindow* GetRightBlocker() const { return rightBlocker_; }
    RapidClickPenalty& GetPenalty() const { return *penalty_; }
    CommentBox& GetCommentBox() const { return *commentBox_; }
    MiniGameDescription& GetDescription() const { return *description_; }
    PopupItemsManager& GetPopups() const { return *popups_; }

private:
    CorvaneEngine::GUIWindow* FindControl(const char* path) const;
    void CreateWindows();
    void CreatePopups();
    bool IsButtonPushed(const char* path) const;
    bool IsButtonClickedWhileGreyed(const char* path) const;
    void UpdatePause(bool paused);
    void UpdateHintRunes(bool anyPause);
    void UpdatePenalty();
    void UpdateSlide();
    void SetVariable(const char* name, const std::string& value);

    GameTools::DataKeeper* resources_;
    GUITools::GUITextTool* texts_;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    CorvaneEngine::GUIWindow* parent_;
    CorvaneEngine::GUIWindow* leftCut_ = nullptr;
    CorvaneEngine::GUIWindow* rightCut_ = nullptr;
    CorvaneEngine::GUIWindow* leftPart_ = nullptr;
    CorvaneEngine::GUIWindow* rightPart_ = nullptr;
    CorvaneEngine::GUIWindow* runesWindow_ = nullptr;
    CorvaneEngine::GUIWindow* commentWindow_ = nullptr;
    CorvaneEngine::GUIWindow* penaltyWindow_ = nullptr;
    CorvaneEngine::GUIWindow* leftBlocker_ = nullptr;
    CorvaneEngine::GUIWindow* rightBlocker_ = nullptr;
    std::unique_ptr<RapidClickPenalty> penalty_;
    std::unique_ptr<CommentBox> commentBox_;
    SceneTools::SceneVariableManager* variables_;
    std::string* clickOnMap_ = nullptr;
    bool buttonsActive_ = true;
    int32_t hintButtonMode_ = kUnset;
    std::unique_ptr<MiniGameDescription> description_;
    GameTools::SoundLibrary* sounds_;
    std::vector<std::unique_ptr<HintRunes>> hintRunes_;
    uint32_t currentList_ = 0;
    std::vector<std::unique_ptr<GroupsDisplayList>> listPanels_;
    std::unique_ptr<PopupItemsManager> popups_;
    float skipChargeTime_ = 30.0f;
    bool panelShown_ = true;
    float slide_ = 1.0f;
    bool itemListShown_ = false;
};

}  // namespace TheGame
