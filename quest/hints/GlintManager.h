#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quest/hints/GlintSequence.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class GUITextLabel;
}
namespace GameTools {
class DataKeeper;
}
namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace Ostrel {

class Glint;
class HintSystem;
class SubscreenManager;

// The glints of a place: those of the place's scene and of its subscreens, each scene's in
// its own timed sequence. The sequence of the scene in front plays while glints are allowed;
// a glint stops once every quest naming it is done, and scripts show or hide glints by name.
class GlintManager {
public:
    static constexpr const char* kMaterialName = "gameplay/glint";

    // Reads the glint files named by the place's level-list entry and by its subscreen
    // elements (nested ones included) and attaches the quests of the main quest graph that
    // name the glints. A broken glint file, a glint on a missing layer and a subscreen
    // whose scene the group lacks are fatal. The subscreen manager may be null.
    GlintManager(const SceneTools::ScenePlayersGroup& scenes, HintSystem& hints, GameTools::DataKeeper& resources,
                 const GlintTiming& timing, const SubscreenManager* subscreens, GameTools::XMLNode<char>& levelEntry);
    virtual ~GlintManager();
    GlintManager(const GlintManager&) = delete;
    GlintManager& operator=(const GlintManager&) = delete;

    // The frame: the sequence of the scene in front advances, then every glint is updated.
    void Update();
    // Shows or hides the first glint of the name; an unknown name is logged.
    void SetGlintVisible(const std::string& name, bool visible);

    Glint* FindGlint(const std::string& name) const;
    GlintSequence* FindSequence(const std::string& name) const;

    // Written by the game logic before every update.
    void SetGlintsAllowed(bool allowed) { allowed_ = allowed ? 1 : 0; }
    bool AreGlintsAllowed() const { return allowed_ != 0; }

    const std::vector<std::unique_ptr<Glint>>& GetGlints() const { return glints_; }
    const std::vector<std::unique_ptr<GlintSequence>>& GetSubscreenSequences() const { return sequences_; }
    GlintSequence* GetPlaceSequence() const { return placeSequence_.get(); }
    CorvaneEngine::GUITextLabel* GetDebugLabel() const { return debugLabel_; }
    GameTools::XMLNode<char>& GetLevelEntry() const { return *levelEntry_; }
    const GlintTiming& GetTiming() const { return timing_; }

private:
    using Element = GameTools::XMLNode<char>;

    void LoadGlints(GlintSequence& sequence, SceneTools::ScenePlayer& scene, const std::string& sceneFolder,
                    const std::string& glintsFile);
    void LoadSubscreenGlints(Element& element, HintSystem& hints, const SceneTools::ScenePlayersGroup& scenes);
    void AttachToQuests(const std::string& sceneName, HintSystem& hints);
    void CreateDebugLabel();
    // The name of the subscreen in front, or null when the place itself is.
    const std::string* FrontSubscreenName() const;

    GameTools::DataKeeper* resources_;
    const SubscreenManager* subscreens_;
    GlintTiming timing_;
    std::string materialName_ = kMaterialName;
    uint8_t allowed_ = 0;
    std::vector<std::unique_ptr<Glint>> glints_;
    std::vector<std::unique_ptr<GlintSequence>> sequences_;
    std::unique_ptr<GlintSequence> placeSequence_;
    Element* levelEntry_;
    CorvaneEngine::GUITextLabel* debugLabel_ = nullptr;
};

}  // namespace Ostrel
