#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/IScriptOwner.h"
#include "scene/SceneFwd.h"
#include "tools/XMLNode.h"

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

namespace SceneTools {

// One scene: a screen, a place, a close-up, a mini-game or a dialog. Construction loads the
// scene file completely (layers, named animations, event maps, effects, the list of hosted
// child scenes); `Start` and then `Update` every frame run it: timers, the scene's Lua
// scripts (`init` once, `startup` after every start, `update` every frame), layers, hover,
// effects and child scenes. Scripts reach the player as their global `scene`.
class ScenePlayer : public IScriptOwner {
public:
    enum RunState : int32_t { kNew = 0, kPaused = 1, kRunning = 2 };

    // A layer that hosts another scene, and the open child scene on it.
    struct ChildScene {
        std::string layerPath;
        std::string sceneFile;
        SceneLayer* layer = nullptr;  // found on first use
        std::unique_ptr<ScenePlayer> player;
    };

    // Loads the scene; any failure ends the program. Null variables, events or factory make
    // the player its own. An externally driven player leaves its timers and scripts to its
    // parent scene or group.
    ScenePlayer(const std::string& sceneFile, GameTools::DataKeeper* resources, CorvaneEngine::GUIWindow* parentWindow,
                GUITools::GUITextTool* texts, GameTools::SoundLibrary* sounds, SceneVariableManager* variables,
                SceneEventManager* events, SceneEffectsFactoryBase* effectsFactory, bool externallyDriven);
    ~ScenePlayer() override;
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    const std::string& GetName() const override { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // A new player starts running; every call makes `startup` run on the next frame and
    // loads the scripts while they are not loaded. A paused player stays paused.
    void Start();
    // The frame: sounds, then for a running player the scene time and the step.
    void Update();
    // The parts of a frame an external driver runs; each recurses into open child scenes.
    void RunScripts();
    void UpdateTimers();
    void RemoveExpiredTimers();
    // Loads the scripts listed in the scene's "scripts" section, with the initialiser (may
    // be null) for every script state.
    void LoadScripts(GameTools::ScriptInitialiserBase* initialiser);

    // The event, or null (with a warning in the log) when no layer subscribed to it.
    SceneEvent* FireEvent(const std::string& name);
    SceneEvent* FireEvent(const std::string& name, float timeOffset);
    // Fires only on the subscribed layers whose path contains the filter.
    SceneEvent* FireEventOnLayers(const std::string& filter, const std::string& name, float timeOffset);

    // A missing layer or animation ends the program.
    void PlayAnimationOnLayer(const std::string& animationName, const std::string& layerPath);
    // By sub-animation kind name ("fade", "model", "shader", "video", "movement", "scale",
    // "rotate", "text_label"); a missing layer or another kind ends the program.
    bool IsAnimationComplete(const std::string& kindName, const std::string& layerPath);
    bool IsPlayingAnimation(const std::string& kindName, const std::string& layerPath);

    // Widget queries; a missing layer or a layer of another kind ends the program.
    bool IsButtonPushed(const std::string& layerPath);
    bool GetCheckBoxState(const std::string& layerPath);
    std::string GetEditBoxValue(const std::string& layerPath);
    std::string GetSliderTick(const std::string& sliderPath);
    std::string GetSliderTickCount(const std::string& sliderPath);

    // Whether "MOUSE1" went down this frame over exactly this layer of this scene.
    bool IsClickedOnLayer(const std::string& layerPath);
    bool IsKeyPressed(const std::string& keyName);
    bool IsKeyPressedOnce(const std::string& keyName);
    // The front-most hovered layer of all scenes when it is one of this scene's, else null.
    SceneLayer* GetTopHoveredLayer() const;
    float GetCursorPosX() const;
    float GetCursorPosY() const;
    bool IsLayer(const std::string& layerPath) const;
    SceneLayer* GetLayer(const std::string& layerPath) const;
    // The position on the screen of the first layer whose path contains the text, or 0.
    float GetLayerPosX(const std::string& pathPart) const;
    float GetLayerPosY(const std::string& pathPart) const;

    std::string GetVariable(const std::string& name) const;
    void SetSoundVolume(const std::string& soundName, float volume);

    // The caller owns the state.
    std::unique_ptr<SceneState> CreateState() const;
    void FillState(SceneState& state) const;
    void RestoreState(const SceneState& state);

    SceneLayerContainer* GetLayerContainer() const { return layers_.get(); }
    SceneAnimationContainer* GetAnimationContainer() const { return animations_.get(); }
    SceneEventManager* GetEventManager() const { return events_; }
    SceneTimerManager* GetTimerManager() const { return timers_.get(); }
    SceneSoundManager* GetSoundManager() const { return sounds_.get(); }
    SceneScriptManager* GetScriptManager() const { return scripts_.get(); }
    SceneVariableManager* GetVariables() const { return variables_; }
    CorvaneEngine::GUIWindow* GetSceneWindow() const { return window_; }
    SceneEffectsManager* GetEffectsManager() const { return effects_.get(); }
    SceneEffectsFactoryBase* GetEffectsFactory() const { return effectsFactory_; }
    GameTools::DataKeeper* GetResources() const { return resources_; }
    GUITools::GUITextTool* GetTexts() const { return texts_; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary_; }
    int32_t GetRunState() const { return runState_; }
    void SetRunState(int32_t runState) { runState_ = runState; }
    float GetSceneTime() const { return sceneTime_; }
    const std::string& GetFilePath() const { return filePath_; }
    ScenePlayerCreatorBase* GetCreator() const { return creator_; }
    void SetCreator(ScenePlayerCreatorBase* creator) { creator_ = creator; }
    const std::vector<ChildScene>& GetChildScenes() const { return childScenes_; }
    bool OwnsVariables() const { return ownedVariables_ != nullptr; }
    bool IsExternallyDriven() const { return externallyDriven_; }
    bool AreScriptsLoaded() const { return scriptsLoaded_; }
    int32_t GetLoadStage() const { return loadStage_; }

private:
    void Load();
    void Build();
    void CreateEffects();
    void Step();
    void CheckLoaded() const;
    void UpdateChildScenes();
    void OpenChildScene(ChildScene& record);
    void CloseChildScene(ChildScene& record);
    bool IsSubAnimationDone(const char* function, const std::string& kindName, const std::string& layerPath,
                            bool complete);
    float GetLayerPosition(const std::string& pathPart, bool x) const;
    void PrintScriptsMemory() const;

    std::vector<ChildScene> childScenes_;
    ScenePlayerCreatorBase* creator_ = nullptr;
    GameTools::SoundLibrary* soundLibrary_;
    std::string name_;
    GameTools::DataKeeper* resources_;
    GUITools::GUITextTool* texts_;
    std::string filePath_;
    std::unique_ptr<GameTools::XMLNode<char>> tree_;
    std::unique_ptr<SceneEffectsManager> effects_;
    SceneEffectsFactoryBase* effectsFactory_ = nullptr;
    std::unique_ptr<SceneEffectsFactoryBase> ownedEffectsFactory_;
    std::unique_ptr<SceneAnimationContainer> animations_;
    std::unique_ptr<SceneLayerContainer> layers_;
    std::unique_ptr<SceneEventManager> ownedEvents_;
    SceneEventManager* events_ = nullptr;
    std::unique_ptr<SceneTimerManager> timers_;
    std::unique_ptr<SceneSoundManager> sounds_;
    std::unique_ptr<SceneScriptManager> scripts_;
    bool scriptsLoaded_ = false;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    std::unique_ptr<SceneVariableManager> ownedVariables_;
    SceneVariableManager* variables_ = nullptr;
    bool externallyDriven_;
    int32_t runState_ = kNew;
    int32_t loadStage_ = 0;
    float sceneTime_ = 0.0f;
    bool firstFrame_ = true;
    bool startupDone_ = false;
};

}  // namespace SceneTools
