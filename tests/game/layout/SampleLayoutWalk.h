#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/game/layout/LayoutFinding.h"

namespace CorvaneEngine {
class GUIWindow;
}
namespace GameRunTest {
class GameRunWorld;
}
namespace SceneTools {
class ScenePlayer;
}

namespace LayoutCheck {

class WalkedPlace;

// The sample game, built into its install folder, run in a window of the game's own size and
// led through every screen a player meets: the logos, the profile windows with a long name,
// a second player chosen in the profile list (its row plain, under the pointer, pressed and
// chosen), the main menu and each of its windows, the extras with the music and the jigsaw
// with its instructions, the strategy guide, the credits, both places of the story with the
// list, the card game, the pop-ups, the dialog, the comments, the shelf's close-up, the diary,
// the map (also with the current place marked) and the bar with an item's name on it, the
// pause window (also over the open diary), the bonus chapter with the tinderbox's close-up,
// the lantern's close-up before and after lighting, the final credits, and the question
// before the finished chapter is played again. Each screen is inspected (LayoutInspector)
// once it has settled, and every warning or error the log shows on the way is a finding of
// the screen being entered.
//
// With a gallery folder, each inspected screen is also saved there as "<nn>_<screen>.png".
class SampleLayoutWalk {
public:
    SampleLayoutWalk();
    ~SampleLayoutWalk();
    SampleLayoutWalk(const SampleLayoutWalk&) = delete;
    SampleLayoutWalk& operator=(const SampleLayoutWalk&) = delete;

    void SetGalleryFolder(const std::filesystem::path& folder) { gallery_ = folder; }
    // Walks every screen; gtest failures mark a screen the walk could not reach.
    void WalkEverything();
    const std::vector<LayoutFinding>& GetFindings() const { return findings_; }
    const std::vector<std::string>& GetScreens() const { return screens_; }

private:
    void ShellScreens();
    void ProfileWindows();
    void ChooseTheOtherPlayer();
    void MenuWindows();
    void ExtrasScreens();
    void JigsawInstructions();
    void GuideAndCredits();
    void MoorGate();
    void FerryHouse();
    void FerryHouseHUD();
    void ItemNameInTheBar(const std::string& item);
    void MapWithTheCurrentPlace();
    void PauseOverTheJournal();
    void BackToTheMenu();
    void BonusChapter();
    void TinderboxCloseUp();
    void TheFinishedChapterAgain();

    // Settles the screen's name for the log lines that follow.
    void Enter(const std::string& screen) { screen_ = screen; }
    // Inspects the frame on screen under the screen's name.
    void Look(const std::string& screen);
    void ReadTheLog();
    std::vector<const SceneTools::ScenePlayer*> LiveScenes() const;
    static std::vector<CorvaneEngine::GUIWindow*> TreeRoots();
    void OpenFromTheMenu(const std::string& button);
    WalkedPlace* Place() const;
    bool InPlace(const std::string& name) const;
    // A list panel of the HUD stands on view, and none slides.
    bool AListPanelStandsOnView() const;
    template <typename Condition>
    void Await(Condition condition, const std::string& what);

    std::unique_ptr<GameRunTest::GameRunWorld> run_;
    std::string screen_ = "start";
    std::vector<std::string> screens_;
    std::vector<LayoutFinding> findings_;
    std::filesystem::path gallery_;
};

}  // namespace LayoutCheck
