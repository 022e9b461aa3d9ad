#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
class SceneVariableManager;
}  // namespace SceneTools

namespace Ostrel {

class LocationInfo;
class SubscreenInfo;

// The hints of a hidden-object place: the hints file of its main scene and of each of its
// subscreens. On request it picks at random one hint whose condition holds and hands over
// the points the hint effect marks, each with its radius.
class HiddenObjectsHintManager {
public:
    // One marked point. A layer mark is named by the layer's path, a point mark by its
    // position written "512.0000 386.0000".
    struct Mark {
        float x = 0.0f;
        float y = 0.0f;
        float radius = 0.0f;
        std::string name;
    };
    struct Hint {
        std::string condition;
        std::vector<Mark> marks;
    };
    using Hints = std::vector<Hint>;

    // Loads the hints of the place's main scene and of every subscreen, each from its
    // scene's "hints_file"; a scene without one has no hints. A scene the group lacks and
    // broken hints files are fatal.
    HiddenObjectsHintManager(SceneTools::SceneVariableManager* variables, const SceneTools::ScenePlayersGroup& scenes,
                             const LocationInfo& location);
    virtual ~HiddenObjectsHintManager();
    HiddenObjectsHintManager(const HiddenObjectsHintManager&) = delete;
    HiddenObjectsHintManager& operator=(const HiddenObjectsHintManager&) = delete;

    // Replaces the hints by those of one hints file; layer marks are measured on the scene.
    static void LoadHints(const std::string& path, Hints& hints, const SceneTools::ScenePlayer& scene);

    // The hints of the scene whose condition holds, in file order, their layer marks moved
    // to where the main scene's layers of those paths are now. Fatal for a scene without
    // loaded hints.
    void SelectAvaliableHints(const std::string& sceneName, std::vector<Hint*>& available);

    // The marks of one available hint chosen at random, or none.
    std::optional<std::vector<Mark>> GetHint(const std::string& sceneName);

    const std::map<std::string, std::unique_ptr<Hints>>& GetHintsByScene() const { return hintsByScene_; }

private:
    void LoadSceneHints(const SceneTools::ScenePlayersGroup& scenes, const std::string& sceneName,
                        const std::string& hintsFile);
    void LoadSubscreenHints(const SceneTools::ScenePlayersGroup& scenes, const SubscreenInfo& subscreen);
    bool IsAvailable(const Hint& hint) const;
    void MoveLayerMarks(Hint& hint) const;

    SceneTools::SceneVariableManager* variables_;
    std::map<std::string, std::unique_ptr<Hints>> hintsByScene_;
    SceneTools::ScenePlayer* mainScene_ = nullptr;
};

}  // namespace Ostrel
