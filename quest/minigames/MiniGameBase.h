#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quest/minigames/MiniGameContext.h"

namespace Ostrel {

class MiniGameStateBase;

// Base of every mini game: the entry's name and description, completion and skip, play
// time, cursor wishes, the "_allow_to_close_mini_game" variable and the script events
// "ON_MINI_GAME_COMPLETE_" + name and "ON_MINI_GAME_KILL_" + name. Its window is a
// container under the carrying layer's window, of that window's size.
class MiniGameBase {
public:
    explicit MiniGameBase(const MiniGameContext& context);
    virtual ~MiniGameBase();
    MiniGameBase(const MiniGameBase&) = delete;
    MiniGameBase& operator=(const MiniGameBase&) = delete;

    // Adds the frame time to the play time unless paused.
    virtual void Update(bool paused);
    virtual void SetVisible(bool visible);
    // Only the first call counts: completed, skipped as given, the hint system told, the
    // place's scenes' "ON_MINI_GAME_COMPLETE_" + name called, the skip offer withdrawn.
    virtual void Complete(bool skipped);
    virtual bool IsCompleted() const;
    virtual bool IsSkipped() const;
    // Only the first call counts: the place's scenes' "ON_MINI_GAME_KILL_" + name called.
    virtual void Kill();
    virtual void SoftReset();
    virtual bool GetExtraFlag() const;
    // Writes "yes" or "no" to "_allow_to_close_mini_game".
    virtual void SetAllowToClose(bool allowed);
    // Whether "_allow_to_close_mini_game" is exactly "yes".
    virtual bool IsAllowedToClose() const;
    virtual bool HasOwnCursor() const;
    virtual void SetHasOwnCursor(bool ownCursor);
    virtual const std::string& GetCursorName() const;
    virtual bool GetCursorFlag() const;
    virtual void SetCursorFlag(bool flag);
    virtual void SetSkipOffered(bool offered);
    virtual float GetPlayTime() const;
    virtual std::unique_ptr<MiniGameStateBase> CreateState() const;
    // Copy skip offered, completed, skipped and play time into or out of the state.
    virtual void SaveState(MiniGameStateBase& state) const;
    virtual void LoadState(const MiniGameStateBase& state);

    const std::string& GetName() const { return name_; }
    const std::u16string& GetDescription() const { return description_; }
    // "_mini_game_completed-" + name.
    const std::string& GetCompletionVariable() const { return completionVariable_; }
    bool IsSkipOffered() const { return skipOffered_ != 0; }
    bool IsSoftReset() const { return softReset_ != 0; }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    CorvaneEngine::GUIWindow* GetClickAreaWindow() const { return context_.clickAreaWindow; }
    const MiniGameContext& GetContext() const { return context_; }

protected:
    // Calls the global function in every scene of the place whose scripts define it.
    void CallInPlaceScenes(const std::string& functionName) const;

    MiniGameContext context_;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    std::string name_;
    std::u16string description_;
    std::string completionVariable_;
    std::string cursorName_;
    uint8_t cursorFlag_ = 1;
    uint8_t skipOffered_ = 1;
    uint8_t completed_ = 0;
    uint8_t skipped_ = 0;
    uint8_t extraFlag_ = 0;
    uint8_t ownCursor_ = 0;
    uint8_t softReset_ = 0;
    uint8_t killPending_ = 1;
    // The value of "_allow_to_close_mini_game" in the place's store (a value of its own
    // when there is no store).
    std::string ownAllowToClose_;
    std::string* allowToClose_;
    float playTime_ = 0.0f;
};

}  // namespace Ostrel
