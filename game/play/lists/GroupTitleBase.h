#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class SoundLibrary;
}
namespace Ostrel {
class Group;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

// One title of a hidden-object list panel: the picture of one group in a cell of the titles
// area. It owns an image window under the titles-area window; the kinds add the text or the
// silhouette, their animations and the slide in and out of a cell.
class GroupTitleBase {
public:
    enum State : int32_t { kCrossOutRequested = 1, kWaiting = 6, kCompleted = 7, kUnfound = 8 };
    enum Motion : int32_t { kNoMotion = 0, kAppear = 1, kDisappear = 2 };

    // position is relative to the titles area; the group is read, never owned.
    GroupTitleBase(Ostrel::Group* group, CorvaneEngine::GUIWindow* titlesArea, const CorvaneEngine::Vector2& position,
                   const CorvaneEngine::Vector2& size, GameTools::SoundLibrary* sounds);
    virtual ~GroupTitleBase();
    GroupTitleBase(const GroupTitleBase&) = delete;
    GroupTitleBase& operator=(const GroupTitleBase&) = delete;

    virtual void Update(bool hidden);
    virtual void UpdateColor(const SceneTools::SceneVariableManager& variables);
    virtual void StartCrossOut();
    virtual void SetWaiting();
    virtual void SetCompleted();
    // Slides in from beside the cell to the position.
    virtual void MoveTo(const CorvaneEngine::Vector2& position);
    // Slides away from the cell and fades out.
    virtual void StartDisappear();
    // Centre in absolute GUI units: where a found object flies to.
    virtual CorvaneEngine::Vector2 GetCenter() const;
    virtual void BringToFront();
    virtual bool IsCompleted() const = 0;
    // Out of sight for good: a title that starts among the done titles.
    virtual void Retire();
    // While set the group's title waits outside the list (its layers take no clicks).
    virtual void SetHiddenFromList(bool hidden);

    Ostrel::Group* GetGroup() const { return group_; }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }
    const CorvaneEngine::Vector2& GetPosition() const { return position_; }
    const CorvaneEngine::Vector2& GetSize() const { return size_; }
    int32_t GetState() const { return state_; }
    int32_t GetMotion() const { return motion_; }
    float GetMotionProgress() const { return motionProgress_; }
    bool HasUnfoundItems() const;
    // Set once StartDisappear was called: the title is on its way out.
    bool IsLeaving() const { return leaving_; }

protected:
    // The motion step for the moved window: in from position + appearOffset, out towards
    // position − disappearOffset while the window's alpha rises, then falls, by alphaRate.
    void UpdateMotion(CorvaneEngine::GUIWindow& moved, float appearOffset, float disappearOffset, float alphaRate);
    static float FrameTime();

    CorvaneEngine::Vector2 position_;
    CorvaneEngine::Vector2 size_;
    int32_t motion_ = kNoMotion;
    float motionProgress_ = 1.0f;
    Ostrel::Group* group_;
    CorvaneEngine::GUIWindow* window_;
    int32_t state_;
    GameTools::SoundLibrary* sounds_;
    bool leaving_ = false;
};

// Deletes a window the GUI manager made, when it still lists it.
void DeleteGUIWindow(CorvaneEngine::GUIWindow* window);

}  // namespace TheGame
