#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUIWindow;
}

namespace SceneTools {
class ScenePlayersGroup;
}

namespace Ostrel {

class Subscreen;
class SubscreenManagerState;

// The close-ups of a place, read from the place's "subscreens" element of levels.xml: each
// child element is a subscreen named by its tag, its scene at the scene base path +
// "scene_folder" + "\" + "scene_file", and its own child elements are its subscreens. The
// manager opens and closes them (calling the scenes' "ON_OPEN" and "ON_CLOSE" when they
// define them), fades them, closes one whose close controls were clicked and reports
// which one is open.
class SubscreenManager {
public:
    using Node = GameTools::XMLNode<char>;

    // GUI layer of the first subscreen; each further one lies above the previous one's
    // windows by this gap.
    static constexpr int32_t kFirstLayer = 500;
    static constexpr int32_t kLayerGap = 10;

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
    Subscreen* FindSubscreen(const std::string& name) const;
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

    const std::vector<std::unique_ptr<Subscreen>>& GetSubscreens() const { return subscreens_; }
    Subscreen* GetCurrentSubscreen() const { return current_; }
    void SetCurrentSubscreen(Subscreen* subscreen) { current_ = subscreen; }

    // Written by the game logic before every update.
    bool controlsAllowed = true;

private:
    // Loads the element's children as subscreens of the parent, from the GUI layer on;
    // gives the layer for the next subscreen.
    int32_t LoadSubscreens(Node& element, Subscreen* parent, int32_t layer);

    std::string sceneBasePath_;
    SceneTools::ScenePlayersGroup& group_;
    CorvaneEngine::GUIWindow* parentWindow_;
    std::vector<std::unique_ptr<Subscreen>> subscreens_;
    Subscreen* current_ = nullptr;
};

}  // namespace Ostrel
