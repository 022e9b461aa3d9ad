#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quest/SubscreenSet.h"
#include "scene/SceneFwd.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameTools {
class DataKeeper;
class ScriptInitialiserBase;
class SoundLibrary;
}  // namespace GameTools
namespace GUITools {
class GUITextTool;
}
namespace Ostrel {
class SubscreenManagerState;
}

namespace TheGame {

// The close-ups of inventory items, listed once for the whole game in the folder's
// "inventory_subscreens.xml" and opened over the current place. The manager keeps its own
// scene factory, event manager and scene group. A close-up opens on request (`pending`)
// once no other one is current, is asked to close through its scene's "ON_CLOSE" and closes
// when its script sets "close_inventory_sub" to "1"; "ON_OPEN" and "ON_CLOSE" get the two
// numbers the game logic wrote with the request.
class InventorySubscreenManager : public Ostrel::SubscreenSet {
public:
    static constexpr const char* kFileName = "inventory_subscreens.xml";
    static constexpr const char* kCloseVariable = "close_inventory_sub";
    static constexpr int32_t kFirstLayer = 500;

    // Loads every close-up of the file; an unreadable file ends the game. The initialiser
    // (may be null) loads the scenes' scripts.
    InventorySubscreenManager(CorvaneEngine::GUIWindow* parentWindow, SceneTools::SceneVariableManager* variables,
                              const std::string& folder, GameTools::DataKeeper* gameData, GUITools::GUITextTool* texts,
                              GameTools::SoundLibrary* sounds, GameTools::ScriptInitialiserBase* initialiser = nullptr);
    ~InventorySubscreenManager() override;

    // Once a frame: fades, close clicks (unless the caller took the click), the current
    // close-up's controls, and the close answered by the scripts with a pending close-up.
    void Update(bool clickTaken);
    // The game logic's open request with the centre of the item's slot: while a close-up is
    // open it is asked to close and the named one waits as `pending`; otherwise the named
    // one opens at once ("ON_OPEN" with the two numbers). A name the file lacks ends the game.
    void RequestOpen(const std::string& name, float x, float y);
    // Asks an open close-up to close: calls its "ON_CLOSE" when defined.
    void Close(Ostrel::Subscreen& subscreen);
    // The name of the close-up whose scene it is; empty for none.
    std::string GetSceneName(const SceneTools::ScenePlayer* scene) const;
    void SaveState(Ostrel::SubscreenManagerState& state) const;
    // Opens the saved close-up (and its parent) again without script calls. A saved name
    // that the file no longer lists is logged and nothing opens.
    void LoadState(const Ostrel::SubscreenManagerState& state);

    SceneTools::ScenePlayersGroup& GetGroup() const { return *group_; }

    // Written by the game logic with an open request.
    Ostrel::Subscreen* pending = nullptr;
    float firstNumber = 0.0f;
    float secondNumber = 0.0f;
    // Written by the game logic before every update.
    bool controlsAllowed = true;

private:
    static int32_t StartLayer(const CorvaneEngine::GUIWindow* parentWindow);
    void Load(const std::string& folder, CorvaneEngine::GUIWindow* parentWindow);
    void CloseAnswered();
    void OpenPending();
    void Open(Ostrel::Subscreen& subscreen);
    Ostrel::Subscreen& Find(const std::string& name) const;
    void CallScripts(const Ostrel::Subscreen& subscreen, const char* function) const;

    std::unique_ptr<SceneTools::ScenePlayerCreatorBase> factory_;
    std::unique_ptr<SceneTools::SceneEventManager> events_;
    std::unique_ptr<SceneTools::ScenePlayersGroup> group_;
    SceneTools::SceneVariableManager* variables_;
};

}  // namespace TheGame
