#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quest/SubscreenSet.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace SceneTools {
class ScenePlayersGroup;
}

namespace Ostrel {

class Subscreen;
class SubscreenManagerState;

// The close-ups of a place, read from the place's "subscreens" element of levels.xml (see
// SubscreenSet for the tree). The manager opens and closes them (calling the scenes'
// "ON_OPEN" and "ON_CLOSE" when they define them), fades them, closes one whose close
// controls were clicked and reports which one is open.
class SubscreenManager : public SubscreenSet {
public:
    // GUI layer of the first subscreen.
    static constexpr int32_t kFirstLayer = 500;

    // Loads every subscreen under the element (none without one). Scene players are made in
    // the group (which owns them) under the parent window.
    SubscreenManager(Node* subscreens, std::string sceneBasePath, SceneTools::ScenePlayersGroup& group,
                     CorvaneEngine::GUIWindow* parentWindow);
    virtual ~SubscreenManager();
    SubscreenManager(const SubscreenManager&) = delete;
    SubscreenManager& operator=(const SubscreenManager&) = delete;

    // The frame: fades, then closes subscreens whose controls were clicked unless the
    // caller took the click; the current subscreen's controls follow `controlsAllowed`.
    void Update(bool clickTaken);
    // A name that no subscreen has ends the game.
    void OpenSubscreen(const std::string& name);
    void CloseSubscreen(Subscreen& subscreen);
    // Closes the open chain innermost first.
    void CloseCurrentSubscreen();
    // Calls the global function in every subscreen scene whose scripts define it.
    void CallScriptFunction(const std::string& functionName) const;
    // The current subscreen's name when it is open and its parent's name; both empty
    // when no subscreen is open.
    void GetState(SubscreenManagerState& state) const;
    // Marks the saved subscreens open again, without script calls: the named current one
    // becomes current, and its named parent is opened too. A name the place lacks ends the game.
    void LoadState(const SubscreenManagerState& state);

    // Written by the game logic before every update.
    bool controlsAllowed = true;

private:
    std::string sceneBasePath_;
    SceneTools::ScenePlayersGroup& group_;
    CorvaneEngine::GUIWindow* parentWindow_;
};

}  // namespace Ostrel
