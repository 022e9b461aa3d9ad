#pragma once

#include <memory>
#include <string>

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameFramework {
class ProfileBase;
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
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace Ostrel {

// The diary book over a place: its scene's scripts manage the pages; the code opens and
// closes it with sounds and the scripts' ON_OPEN / ON_CLOSE, forwards clicks on its layers
// to ON_CLICK_<path with "/" as "___">, and keeps the open state in the scene's variables
// and in the profile.
class DiaryHUD {
public:
    struct Description {
        std::string name;
        std::string sceneFile;
        std::string openSound;
        std::string closeSound;
    };

    DiaryHUD();
    ~DiaryHUD();
    DiaryHUD(const DiaryHUD&) = delete;
    DiaryHUD& operator=(const DiaryHUD&) = delete;

    // The scene's scripts are loaded with the given initialiser when there is one.
    void Init(const Description& description, CorvaneEngine::GUIWindow* parent, GUITools::GUITextTool* texts,
              GameTools::DataKeeper* resources, GameTools::SoundLibrary* sounds,
              SceneTools::SceneVariableManager* variables, GameTools::ScriptInitialiserBase* scripts = nullptr);
    void Update(bool paused);
    void Open();
    void Close();
    // The scene's state in the gameplay folder under the diary's name, and the open flag.
    void SaveState(GameFramework::ProfileBase& profile);
    void LoadState(GameFramework::ProfileBase& profile);

    bool IsOpened() const { return opened_; }
    bool IsCloseRequested() const { return closeRequested_; }
    const Description& GetDescription() const { return description_; }
    SceneTools::ScenePlayer* GetScene() const { return scene_.get(); }
    CorvaneEngine::GUIWindow* GetWindow() const { return window_; }

private:
    void ForwardClick();
    void PlaySound(const std::string& name) const;
    std::string SavedFlagName() const;

    Description description_;
    GameTools::DataKeeper* resources_ = nullptr;
    GameTools::SoundLibrary* sounds_ = nullptr;
    CorvaneEngine::GUIWindow* window_ = nullptr;
    std::unique_ptr<SceneTools::ScenePlayer> scene_;
    std::string* state_ = nullptr;
    std::string* close_ = nullptr;
    bool opened_ = false;
    bool closeRequested_ = false;
    bool hasOpenFunction_ = false;
    bool hasCloseFunction_ = false;
    SceneTools::SceneVariableManager* variables_ = nullptr;
};

}  // namespace Ostrel
