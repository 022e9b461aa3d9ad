#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CorvaneEngine {
class GUITextLabel;
class GUIWindow;
}  // namespace CorvaneEngine
namespace GameTools {
class DataKeeper;
}
namespace GUITools {
class GUITextTool;
}
namespace Ostrel {
struct ProfileDialogState;
}
namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

// A list of phrases ("gameplay/dialogs/<name>/<key>", in key order) shown one after the
// other in the interface panel's "dialog_text_area", each fading in and out on the
// "dialog_text_parent". A click advances a dialog that is not modal; `_show_next_dialog_phrase`
// advances any dialog; `_current_dialog_phrase` names the phrase on view.
class Dialog {
public:
    enum State : int32_t { kIdle = 0, kAppearing = 1, kShown = 2, kDisappearing = 3 };

    // A missing text area or text parent, or a text area that is no text label, ends the game.
    Dialog(GUITools::GUITextTool* texts, SceneTools::SceneVariableManager* variables, GameTools::DataKeeper* resources,
           SceneTools::ScenePlayer* panelScene);
    virtual ~Dialog() = default;

    // An empty list ends the game.
    void StartDialog(const std::string& name, bool modal);
    void Close();
    void ShowCurrentPhrase();
    // Resumes an active saved dialog at its phrase. A saved list the texts no longer have is
    // logged, starts nothing and clears the record; returns whether a dialog started.
    bool StartFromRecord(Ostrel::ProfileDialogState& record);
    // Once a frame, on the main game timer's frame time.
    void Update();

    // Whether the texts hold at least one phrase for the list.
    bool HasPhrases(const std::string& name) const;

    bool IsActive() const { return active_; }
    const std::string& GetName() const { return name_; }
    bool IsModal() const { return modal_; }
    int32_t GetState() const { return state_; }
    int32_t GetPhraseIndex() const { return phraseIndex_; }
    void SetPhraseIndex(int32_t index) { phraseIndex_ = index; }
    float GetAlpha() const { return alpha_; }
    const std::vector<std::string>& GetPhrases() const { return phrases_; }
    CorvaneEngine::GUITextLabel* GetTextArea() const { return textArea_; }
    CorvaneEngine::GUIWindow* GetTextParent() const { return textParent_; }
    GameTools::DataKeeper* GetResources() const { return resources_; }

private:
    static std::string PathOf(const std::string& name);
    void Advance();
    void FadeOut(float frameTime);
    void End();

    GameTools::DataKeeper* resources_;
    GUITools::GUITextTool* texts_;
    SceneTools::SceneVariableManager* variables_;
    SceneTools::ScenePlayer* scene_;
    int32_t state_ = kIdle;
    int32_t phraseIndex_ = 0;
    bool modal_ = false;
    std::string* currentPhrase_ = nullptr;
    std::string* nextPhrase_ = nullptr;
    std::string name_;
    std::string path_;
    float alpha_ = 0.0f;
    bool active_ = false;
    bool stopRequested_ = false;
    std::vector<std::string> phrases_;
    CorvaneEngine::GUITextLabel* textArea_ = nullptr;
    CorvaneEngine::GUIWindow* textParent_ = nullptr;
};

}  // namespace TheGame
