/*
 * Drives the real game through its screens with simulated clicks, keys and pointer moves, and
 * gathers what LayoutInspector reports on them. A typical step acts on run_, waits with Await
 * until the game shows the result, lets fades end with Frames, and then calls Look, which reads
 * the frame, inspects the window trees and can save the picture. A hook run after each frame adds
 * logged warnings and errors to the same findings_ list. All steps share one running game and
 * start from the state the step before left, so their order in WalkEverything matters.
 */
#include "tests/game/layout/SampleLayoutWalk.h"

#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cstdio>
#include <set>

#include "engine/core/MessageManager.h"
#include "engine/core/Random.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/play/inventory/InventorySlot.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "game/shell/ExtrasPuzzle.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameHandlerGameExtras.h"
#include "game/shell/GameHandlerGameStrategy.h"
#include "game/shell/GameHandlerLogos.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/GameMainMenu.h"
#include "platform/system/Utf8.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/GameRunWorld.h"
#include "tests/game/layout/LayoutInspector.h"
#include "tests/game/layout/WalkedPlace.h"

namespace LayoutCheck {

namespace {

using GameRunTest::GameRunWorld;
using GameRunTest::GameWindow;

// At most this many frames for the game to show what the walk waits for.
constexpr int kPatience = 900;
// Frames for a window's fade and a text's slide to end.
constexpr int kSettle = 40;
// The longest name the profile windows take that still reads as a name.
constexpr char kLongName[] = "Bartholomew Featherstonehaugh";
constexpr char kSecondName[] = "Ann";
// The card game deals with the engine's random numbers.
constexpr uint32_t kRandomSeed = 1235;

// Gives null when the slot is empty or holds another kind of HUD. LiveScenes and
// AListPanelStandsOnView test for that; the steps that dereference the result run after a wait for
// a loaded place.
TheGame::HUDManager* Hud(const GameRunWorld& run) {
    return dynamic_cast<TheGame::HUDManager*>(*run.Game().GetHUDSlot());
}

// Numbers the picture so that a folder listing follows the order of the walk. Index 7 and "ferry
// house" give "07_ferry_house.png". Space, slash and comma turn into an underscore one for one, so
// "chapters, one" becomes "chapters__one" with two.
std::string FileNameOf(size_t index, const std::string& screen) {
    char number[8];
    std::snprintf(number, sizeof number, "%02zu_", index);
    std::string name = number + screen;
    for (char& letter : name) {
        if (letter == ' ' || letter == '/' || letter == ',') letter = '_';
    }
    return name + ".png";
}

}  // namespace

// The maker is installed before the game is built, so that the places the game makes are
// WalkedPlace objects, which Place() casts to. Messages logged while the game starts come before
// the hook exists, so the log is read once by hand, and from then on after each frame.
SampleLayoutWalk::SampleLayoutWalk() {
    TheGame::GameLogicMaker::Install(std::make_unique<WalkedPlace::Maker>());
    run_ = std::make_unique<GameRunWorld>(GameRunTest::kInstall, "sample", GameWindow::GameSize);
    Enter("start-up");
    ReadTheLog();
    run_->afterEachFrame = [this] { ReadTheLog(); };
}

// Undoes the constructor in reverse. The game goes first: its frame hook holds this object, and it
// was built with the maker installed, which is taken out once the game is gone.
SampleLayoutWalk::~SampleLayoutWalk() {
    run_.reset();
    TheGame::GameLogicMaker::Install(nullptr);
}

// A failed ASSERT returns from the function it stands in and no further, so the walk asks
// HasFatalFailure between steps and stops rather than act on a screen that did not come up. A new
// step belongs where the game's state suits it: the shell windows need the main menu, the HUD
// steps need the ferry house.
void SampleLayoutWalk::WalkEverything() {
    ShellScreens();
    if (::testing::Test::HasFatalFailure()) return;
    ProfileWindows();
    MenuWindows();
    ExtrasScreens();
    GuideAndCredits();
    if (::testing::Test::HasFatalFailure()) return;
    MoorGate();
    if (::testing::Test::HasFatalFailure()) return;
    FerryHouse();
    if (::testing::Test::HasFatalFailure()) return;
    FerryHouseHUD();
    MapWithTheCurrentPlace();
    PauseOverTheJournal();
    BackToTheMenu();
    if (::testing::Test::HasFatalFailure()) return;
    BonusChapter();
    if (::testing::Test::HasFatalFailure()) return;
    TheFinishedChapterAgain();
}

// Turns warnings and errors of the message log into findings under the current screen_, so a
// missing resource counts like a layout fault. Milder messages are skipped.
void SampleLayoutWalk::ReadTheLog() {
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.kind < CorvaneEngine::MessageManager::kWarning) continue;
        std::string text = Platform::ToUtf8(message.text);
        // A finding is printed as one line, so line breaks become spaces. Leading spaces are then
        // cut and trailing ones stay: "\n no font\n" ends as "no font " with one space after it. A
        // text of nothing but spaces becomes empty.
        for (char& letter : text) {
            if (letter == '\n' || letter == '\r') letter = ' ';
        }
        const size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? "" : text.substr(first);
        const char* kind = message.kind >= CorvaneEngine::MessageManager::kError ? "error" : "warning";
        findings_.push_back({screen_, "log", kind + std::string(": ") + text, ""});
    }
}

// Collects the scenes that exist at this moment, from which the inspector takes the names of
// windows. Look asks for the list anew each time, because the jigsaw, the place and the HUD come
// and go during the walk.
std::vector<const SceneTools::ScenePlayer*> SampleLayoutWalk::LiveScenes() const {
    TheGame::Game& game = run_->Game();
    std::vector<const SceneTools::ScenePlayer*> scenes{game.GetMainMenu()->GetScene(), game.GetInterface()->GetScene()};
    // The puzzle exists while the jigsaw is open; ExtrasScreens waits on the same pointer to learn
    // that it has opened and closed.
    auto& extras = run_->FindHandler<TheGame::GameHandlerGameExtras>();
    if (extras.GetPuzzle() != nullptr) scenes.push_back(&extras.GetPuzzle()->GetScene());
    if (WalkedPlace* place = Place()) {
        for (SceneTools::ScenePlayer* scene : place->Scenes()) scenes.push_back(scene);
    }
    if (TheGame::HUDManager* hud = Hud(*run_)) {
        scenes.push_back(hud->ui->GetScene());
        scenes.push_back(hud->ui->GetDescription().GetScene());
        scenes.push_back(&hud->inventory->GetScene());
        scenes.push_back(hud->diary->GetScene());
        scenes.push_back(hud->map->GetScene());
    }
    return scenes;
}

// Judges the screen as it stands. No frame runs between reading the picture and inspecting the
// trees, so window positions and pixels belong together. Callers must therefore run enough frames
// beforehand for fades and slides to end, or a half-faded text is measured.
void SampleLayoutWalk::Look(const std::string& screen) {
    Enter(screen);
    screens_.push_back(screen);
    CorvaneEngine::Image frame;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(frame);
    const LayoutInspector inspector(LiveScenes());
    for (LayoutFinding& finding : inspector.Inspect(screen, TreeRoots(), frame))
        findings_.push_back(std::move(finding));
    if (!gallery_.empty()) {
        // The screen was added to screens_ above, so its size is this screen's number and the
        // first picture is 01.
        const std::filesystem::path file = gallery_ / FileNameOf(screens_.size(), screen);
        // EXPECT rather than ASSERT: a picture that can't be saved fails the test but lets the
        // walk go on.
        EXPECT_TRUE(frame.Save(TestSupport::EnginePath(file))) << file;
    }
}

namespace {

// Climbs from each widget to the window without a parent. Widgets of one tree lead to the same
// root, and the set keeps it once, so a tree is not inspected several times.
template <typename Widget>
void AddRootsOf(const CorvaneEngine::ObjectManager<Widget>& widgets, std::set<CorvaneEngine::GUIWindow*>& roots) {
    for (Widget* widget : widgets) {
        // Held as the base type, because a parent may be another kind of window than the widget
        // the climb starts from.
        CorvaneEngine::GUIWindow* root = widget;
        while (root->GetParent() != nullptr) root = root->GetParent();
        roots.insert(root);
    }
}

}  // namespace

// The top of every tree of widgets (scenes may hang theirs outside the GUI's own root).
std::vector<CorvaneEngine::GUIWindow*> SampleLayoutWalk::TreeRoots() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    std::set<CorvaneEngine::GUIWindow*> roots;
    // The manager keeps its widgets in separate lists by kind, so a tree whose windows are all
    // labels, say, is reached through the label list.
    AddRootsOf(gui.GetWindows(), roots);
    AddRootsOf(gui.GetButtons(), roots);
    AddRootsOf(gui.GetCheckBoxes(), roots);
    AddRootsOf(gui.GetTextLabels(), roots);
    AddRootsOf(gui.GetEditBoxes(), roots);
    // The set orders its pointers by address, so the order of the roots can differ from run to
    // run.
    return {roots.begin(), roots.end()};
}

// Null when no place is being played, as in the main menu, or when the slot holds something other
// than a WalkedPlace.
WalkedPlace* SampleLayoutWalk::Place() const {
    return dynamic_cast<WalkedPlace*>(*run_->Game().GetCurrentGameLogicSlot());
}

// All four conditions are needed. While the game moves from one place to the next, the old place
// may still be in the slot, which the name rules out; the state variable rules out a pause or a
// place that is not yet in play.
bool SampleLayoutWalk::InPlace(const std::string& name) const {
    WalkedPlace* place = Place();
    return place != nullptr && place->IsLoaded() && place->GetPlaceName() == name &&
           run_->Variable("_engine_game_logic_state") == "game";
}

// True when at least one list panel stands on view and none is moving. One panel on view and
// another sliding in gives false; one on view and the rest at neither slide state gives true. With
// no HUD or no panels the answer is false, so it can be awaited while a place is still loading.
bool SampleLayoutWalk::AListPanelStandsOnView() const {
    TheGame::HUDManager* hud = Hud(*run_);
    if (hud == nullptr) return false;
    bool onView = false;
    for (const auto& panel : hud->ui->GetListPanels()) {
        const int32_t state = panel->GetSlideState();
        if (state == TheGame::GroupsDisplayList::kSlidingIn || state == TheGame::GroupsDisplayList::kSlidingOut) {
            return false;
        }
        onView = onView || state == TheGame::GroupsDisplayList::kOnView;
    }
    return onView;
}

// Runs frames until the condition holds, for kPatience frames at most, and otherwise fails naming
// what was waited for. The ASSERT returns from Await itself, not from the calling step;
// WalkEverything notices the failure at its next check. The condition is evaluated repeatedly, so
// it must tolerate objects that do not exist yet.
template <typename Condition>
void SampleLayoutWalk::Await(Condition condition, const std::string& what) {
    ASSERT_TRUE(run_->FramesUntil(condition, kPatience)) << "the walk waited in vain for " << what;
}

// Needs the bare main menu on screen. The frames afterwards let the opened window finish its fade,
// so callers can look or click at once.
void SampleLayoutWalk::OpenFromTheMenu(const std::string& button) {
    run_->ClickMenuLayer("window_main_menu/controls/" + button);
    run_->Frames(kSettle);
}

// Goes from the first logo to the main menu, making the first player on the way.
void SampleLayoutWalk::ShellScreens() {
    GameRunWorld& run = *run_;
    auto& logos = run.FindHandler<TheGame::GameHandlerLogos>();
    Enter("logo");
    run.Frames(60);
    Look("logo");
    run.ClickAt(683.0f, 384.0f);
    // The logo index shows that the click has really moved on to the next logo, so the second look
    // can't judge the first one again.
    Await([&] { return logos.GetLogoIndex() == 1; }, "the logo video");
    run.Frames(60);
    Look("logo video");
    run.ClickAt(683.0f, 384.0f);
    Await([&] { return !run.Variable("_activate_main_menu").empty(); }, "the welcome window");
    run.Frames(kSettle);
    // Makes sure that the welcome window is up before the name is typed, since the typing would
    // otherwise go nowhere and the later profile steps would lack their first player.
    ASSERT_EQ(run.Variable("_engine_track_welcome"), "track");
    // Typed before the look, so that the edit box is judged holding the long name rather than
    // empty.
    run.Type(kLongName);
    Look("welcome");
    run.ClickMenuLayer("window_welcome/controls/button_ok");
    run.Frames(kSettle);
    Look("main menu");
}

void SampleLayoutWalk::ProfileWindows() {
    GameRunWorld& run = *run_;
    OpenFromTheMenu("button_profile");
    Look("profiles");
    run.ClickMenuLayer("window_profiles/controls/button_new");
    run.Frames(kSettle);
    run.Type(kLongName);
    Look("create profile");
    // Here the window is left by button_1; ChooseTheOtherPlayer, which wants the player made,
    // leaves it by button_0.
    run.ClickMenuLayer("window_create_profile/controls/button_1");
    run.Frames(kSettle);
    OpenFromTheMenu("button_profile");
    run.ClickMenuLayer("window_profiles/controls/button_delete");
    run.Frames(kSettle);
    Look("delete profile");
    // The deletion is declined because ChooseTheOtherPlayer needs the first player's row in the
    // list.
    run.ClickMenuLayer("window_delete_profile/controls/button_no");
    run.Frames(kSettle);
    ChooseTheOtherPlayer();
}

// A second player is made, and the list shows the first player's row, below the new player's,
// plain, under the pointer, pressed, and chosen once clicked.
void SampleLayoutWalk::ChooseTheOtherPlayer() {
    GameRunWorld& run = *run_;
    OpenFromTheMenu("button_profile");
    run.ClickMenuLayer("window_profiles/controls/button_new");
    run.Frames(kSettle);
    run.Type(kSecondName);
    // The short name makes a second row beside the long one, so the list is judged with both.
    run.ClickMenuLayer("window_create_profile/controls/button_0");
    run.Frames(kSettle);
    OpenFromTheMenu("button_profile");
    const CorvaneEngine::GUIWindow& row =
        *run.Game().GetMainMenu()->FindLayerWindow("window_profiles/controls/scroll/window_users/name_01");
    const CorvaneEngine::Vector2 corner = row.GetAbsolutePosition();
    // Moves the pointer off the list first, so that the row is seen plain and not highlighted by
    // where the last click left the pointer.
    run.MoveTo(683.0f, 40.0f);
    run.Frames(2);
    Look("profiles of two players");
    // Position plus half the size is the row's centre: a row at (500, 300) of size (200, 40) is
    // pointed at in (600, 320).
    run.MoveTo(corner.x + row.GetSize().x / 2.0f, corner.y + row.GetSize().y / 2.0f);
    run.Frames(2);
    Look("profiles with the other player under the pointer");
    // Press and release are sent apart, where ClickWindow would do both, so that the pressed look
    // can be judged in between. The release below completes the click and chooses the player.
    run.Button(true);
    run.Frames(2);
    Look("profiles with the other player pressed");
    run.Button(false);
    // A button's new state shows in the next frame's picture.
    run.Frames(2);
    Look("profiles after choosing the other player");
    run.ClickMenuLayer("window_profiles/controls/button_0");
    run.Frames(kSettle);
}

void SampleLayoutWalk::MenuWindows() {
    GameRunWorld& run = *run_;
    OpenFromTheMenu("button_difficulty");
    Look("difficulty");
    // This choice also holds for the play that follows: MoorGate has to switch the rapid-click
    // penalty on by hand because of it.
    run.ClickMenuLayer("window_difficulty/controls/button_casual");
    run.Frames(kSettle);
    OpenFromTheMenu("button_options");
    Look("options");
    run.ClickMenuLayer("window_options/controls/button_1");
    run.Frames(kSettle);
}

void SampleLayoutWalk::ExtrasScreens() {
    GameRunWorld& run = *run_;
    auto& extras = run.FindHandler<TheGame::GameHandlerGameExtras>();
    OpenFromTheMenu("button_extras");
    Look("extras");
    run.ClickMenuLayer("window_extras/window_music/tracks/button_track_1");
    run.Frames(kSettle);
    Look("extras playing music");
    run.ClickMenuLayer("window_extras/controls/button_puzzle");
    // The puzzle is made some time after the click, so the pointer is awaited before
    // JigsawInstructions uses it; the frames after that let the jigsaw settle before it is judged.
    Await([&] { return extras.GetPuzzle() != nullptr; }, "the jigsaw");
    run.Frames(120);
    Look("jigsaw");
    JigsawInstructions();
    run.ClickWindow(*extras.GetPuzzle()->GetCloseButton());
    // Once this holds the puzzle is gone, and references taken from its scene must no longer be
    // used.
    Await([&] { return extras.GetPuzzle() == nullptr; }, "the jigsaw closed");
    run.Frames(kSettle);
    run.ClickMenuLayer("window_extras/controls/button_close");
    run.Frames(kSettle);
}

// The jigsaw's "?" button shows how to play on a card; a click on the card puts it away.
void SampleLayoutWalk::JigsawInstructions() {
    GameRunWorld& run = *run_;
    const SceneTools::ScenePlayer& jigsaw = run.FindHandler<TheGame::GameHandlerGameExtras>().GetPuzzle()->GetScene();
    // Checked first because the lines below dereference the layer. A failure leaves this method,
    // and the caller goes on to close the jigsaw.
    ASSERT_TRUE(jigsaw.IsLayer("instructions")) << "the jigsaw has no instructions";
    const CorvaneEngine::GUIWindow& instructions = *jigsaw.GetLayer("instructions")->GetWindow();
    run.ClickWindow(*jigsaw.GetLayer("button_instruction")->GetWindow());
    // The fade is awaited by its exact end value, so the card is judged at full opacity. The same
    // test with 0 tells below that it is gone.
    Await([&] { return instructions.GetAlpha() == 1.0f; }, "the jigsaw's instructions");
    run.Frames(2);
    Look("jigsaw instructions");
    run.ClickWindow(instructions);
    Await([&] { return instructions.GetAlpha() == 0.0f; }, "the jigsaw's instructions put away");
}

void SampleLayoutWalk::GuideAndCredits() {
    GameRunWorld& run = *run_;
    auto& guide = run.FindHandler<TheGame::GameHandlerGameStrategy>();
    OpenFromTheMenu("button_guide");
    Await([&] { return guide.IsOpen(); }, "the strategy guide");
    run.Frames(kSettle);
    Look("guide chapters");
    const CorvaneEngine::GUIWindow& chapter =
        *run.Game().GetInterface()->FindLayerWindow("window_strategy/chapters_menu/button_0");
    // Points at the middle of the chapter button without clicking, to judge its highlighted look.
    run.MoveTo(chapter.GetAbsolutePosition().x + chapter.GetSize().x / 2.0f,
               chapter.GetAbsolutePosition().y + chapter.GetSize().y / 2.0f);
    run.Frames(2);
    Look("guide chapters, one under the pointer");
    for (const char* chapter : {"button_0", "button_1"}) {
        run.ClickInterfaceLayer(std::string("window_strategy/chapters_menu/") + chapter);
        run.Frames(kSettle);
        // Character 7 of "button_0" is the digit after the seven characters of "button_", so the
        // screen is called "guide chapter 0 page 1". A button name of another form would need
        // another index.
        Look(std::string("guide chapter ") + chapter[7] + " page 1");
        run.ClickInterfaceLayer("window_strategy/inner_menu/arrow_right");
        run.Frames(kSettle);
        Look(std::string("guide chapter ") + chapter[7] + " page 2");
        // Returns to the list of chapters, where the next pass looks for its button.
        run.ClickInterfaceLayer("window_strategy/button_back");
        run.Frames(kSettle);
    }
    run.ClickInterfaceLayer("window_strategy/button_close");
    Await([&] { return !guide.IsOpen(); }, "the strategy guide closed");
    run.Frames(kSettle);

    auto& credits = run.FindHandler<TheGame::GameHandlerGameCredits>();
    OpenFromTheMenu("button_credits");
    // The roll must exist before the looks below, or they would judge the main menu under the
    // credits' name.
    ASSERT_NE(credits.GetRoll(), nullptr);
    for (int second = 1; second <= 3; ++second) {
        run.Frames(second == 1 ? 60 : 180);
        Look("credits after " + std::to_string(second == 1 ? 1 : 3 * second - 3) + " s");
    }
    run.ClickAt(100.0f, 100.0f);
    // The variable is empty while no credits are open. BonusChapter reads the same variable and
    // waits for "final" in it.
    Await([&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable).empty(); }, "the credits closed");
    run.Frames(kSettle);
}

void SampleLayoutWalk::MoorGate() {
    GameRunWorld& run = *run_;
    run.ClickMenuLayer("window_main_menu/controls/button_new_game");
    Enter("loading");
    Await([&] { return !run.Variable("_engine_loading_game_logic_data_state").empty(); }, "the loading screen");
    // Gives the loading screen one frame to be drawn, since Look reads the picture already on
    // screen.
    run.Frames(1);
    Look("loading");
    // The list panel slides in under the loading window; its titles are judged once it stands.
    Await([&] { return AListPanelStandsOnView(); }, "the list panel on view");
    Enter("moor gate");
    Await([&] { return InPlace("moor_gate"); }, "the moor gate");
    run.Frames(120);
    Look("moor gate");

    // Quick clicks on the bare moor raise the rapid-click comment, which the casual
    // difficulty chosen above leaves out: it is switched on for this look.
    const bool chosenPenalty = Hud(run)->difficulty.rapidClickPenaltyOn;
    Place()->SetRapidClickPenalty(true);
    for (int click = 0; click < 8; ++click) run.ClickAt(683.0f, 600.0f);
    run.Frames(20);
    Look("moor gate rapid clicks");
    // Waits for the comment to go away, so that it does not cover the looks that follow. The
    // penalty is then put back to the value kept above, and the rest is played at the chosen
    // difficulty.
    run.Frames(600);
    Place()->SetRapidClickPenalty(chosenPenalty);

    WalkedPlace& place = *Place();
    // The longest name is crossed out before the list closes.
    for (const char* item : {"lantern", "quill", "horseshoe", "bell"}) {
        const CorvaneEngine::GUIWindow& window = *place.GetMainPlayer()->GetLayer(item)->GetWindow();
        run.ClickWindow(window);
        // Lets a found item finish leaving the scene and be crossed out before the next click.
        run.Frames(240);
        // Taken after the third of four items, since finding the bell ends the list. The
        // std::string makes this a comparison of text; two plain char pointers would be compared
        // by address.
        if (std::string(item) == "horseshoe") Look("moor gate list three found");
    }
    Await(
        [&] {
            // The table starts the card game when clicked, so the walk waits until it is fully
            // visible and no game is open yet.
            return place.CardPairs() == nullptr &&
                   place.GetMainPlayer()->GetLayer("card_table")->GetWindow()->GetAlpha() == 1.0f;
        },
        "the card table");
    run.Frames(60);
    Look("moor gate second list");

    // Seeded right before the click that opens the game, so the deal does not depend on how many
    // random numbers the earlier steps drew, and the same cards come up in each run.
    CorvaneEngine::SetRandomSeed(kRandomSeed);
    run.ClickWindow(*place.GetMainPlayer()->GetLayer("card_table")->GetWindow());
    Await(
        [&] {
            // CardPairs() is null until the game is made, so it is tested first. Input state means
            // that the cards are dealt and wait for the player, so nothing is moving in the
            // picture.
            return place.CardPairs() != nullptr &&
                   place.CardPairs()->GetState() == TheGame::HoCardPairs::Gameplay::kInput;
        },
        "the card game");
    Look("card game");

    const SceneTools::ScenePlayer& cards = place.CardPairs()->GetScene();
    ASSERT_TRUE(cards.IsLayer("instructions")) << "the card game has no instructions";
    const CorvaneEngine::GUIWindow& instructions = *cards.GetLayer("instructions")->GetWindow();
    run.ClickWindow(*cards.GetLayer("button_instruction")->GetWindow());
    Await([&] { return instructions.GetAlpha() == 1.0f; }, "the card game's instructions");
    run.Frames(2);
    Look("card game instructions");
    run.ClickWindow(instructions);
    // The card game stays open when this step ends; FerryHouse leaves the moor gate through the
    // variables.
    Await([&] { return instructions.GetAlpha() == 0.0f; }, "the card game's instructions put away");
}

void SampleLayoutWalk::FerryHouse() {
    GameRunWorld& run = *run_;
    // The card game is left as won: the place's last list, as its end leaves the variables.
    SceneTools::SceneVariableManager& variables = *Place()->GetVariables();
    variables.SetVariable("_hidden_completed-moor_gate", "1");
    variables.SetVariable("_all_items_collected_on-moor_gate", "1");
    // Names the item handed over on arrival, whose pop-up is awaited below.
    variables.SetVariable("_item_name_after_hidden_completed", "key");
    // Asks the game to change places. All four variables are set with no frame in between, so the
    // game meets them together.
    variables.SetVariable("_go_to_place", "ferry_house");
    Enter("ferry house");
    Await([&] { return InPlace("ferry_house"); }, "the ferry house");
    TheGame::HUDManager& hud = *Hud(run);
    TheGame::Inventory& inventory = *hud.inventory;
    Await([&] { return inventory.GetPopUp().IsOpen(); }, "the key's pop-up");
    run.Frames(40);
    Look("ferry house key pop-up");
    run.ClickWindow(*inventory.GetScene().GetLayer("give_item_pop_up/window/background/close_button")->GetWindow());
    Await([&] { return !inventory.GetPopUp().IsOpen(); }, "the key's pop-up closed");
    run.Frames(120);
    Look("ferry house");

    TheGame::Dialog& dialog = *hud.dialog;
    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("ferryman")->GetWindow());
    // The click at the end of a pass moves the dialog on. The first click brings the second
    // phrase, looked at as "ferryman phrase 2", and the second click ends the greeting.
    for (int phrase = 0; phrase < 2; ++phrase) {
        Await(
            [&] {
                // The index matters as much as the state: just after the click the old phrase may
                // still count as shown, and the second pass would then look at the first phrase
                // again.
                return dialog.IsActive() && dialog.GetPhraseIndex() == phrase &&
                       dialog.GetState() == TheGame::Dialog::kShown;
            },
            "the ferryman's phrase");
        run.Frames(20);
        Look("ferryman phrase " + std::to_string(phrase + 1));
        run.ClickAt(683.0f, 700.0f);
    }
    Await([&] { return !dialog.IsActive(); }, "the end of the greeting");
    run.Frames(60);

    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("boat")->GetWindow());
    run.Frames(20);
    Look("ferry house boat comment");
    // Lets the boat comment run out before the HUD is judged.
    run.Frames(300);
}

void SampleLayoutWalk::FerryHouseHUD() {
    GameRunWorld& run = *run_;
    TheGame::HUDManager& hud = *Hud(run);
    TheGame::Inventory& inventory = *hud.inventory;
    // Resting the pointer here raises the bar. Its openProgress runs from 0 when down to 1 when
    // up, and both ends are awaited exactly.
    run.MoveTo(400.0f, 10.0f);
    Await([&] { return inventory.openProgress == 1.0f; }, "the bar up");
    run.Frames(10);
    Look("ferry house bar up");
    // Has to come while the bar is still up, because the pointer leaves it with the next click.
    ItemNameInTheBar("key");

    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("shelf")->GetWindow());
    // The close-up becomes the active player while the main player stays the ferry house, so the
    // clicks below look up their layers in the active one.
    Await([&] { return Place()->GetActivePlayer()->GetName() == "ferry_shelf"; }, "the shelf's close-up");
    run.Frames(30);
    Look("ferry shelf");
    run.ClickWindow(*Place()->GetActivePlayer()->GetLayer("coin")->GetWindow());
    Await([&] { return inventory.GetPopUp().IsOpen(); }, "the coin's pop-up");
    run.Frames(40);
    Look("ferry shelf coin pop-up");
    run.ClickWindow(*inventory.GetScene().GetLayer("give_item_pop_up/window/background/close_button")->GetWindow());
    Await([&] { return !inventory.GetPopUp().IsOpen(); }, "the coin's pop-up closed");
    run.Frames(120);
    run.ClickWindow(*Place()->GetActivePlayer()->GetLayer("piece_01")->GetWindow());
    run.Frames(30);
    Look("ferry shelf piece found");
    run.Frames(120);
    run.ClickWindow(*Place()->GetActivePlayer()->GetLayer("close_button")->GetWindow());
    Await([&] { return Place()->GetActivePlayer()->GetName() == "ferry_house"; }, "the shelf closed");
    run.Frames(30);

    // The loop below waits for the bar to go down, so a checked lock box is clicked off first.
    if (inventory.GetLockBox()->checked) run.ClickWindow(*inventory.GetLockBox());
    SceneTools::ScenePlayer& panel = *hud.ui->GetScene();
    // One full-screen book of the HUD: the layer path of the button that opens it, a test for it
    // being open, its scene, the layer path of its close button in that scene, and the name used
    // for the look and for failed waits.
    struct Book {
        const char* button;
        std::function<bool()> opened;
        SceneTools::ScenePlayer* scene;
        const char* closeButton;
        const char* screen;
    };
    // The scene pointers are read here, before either book is opened, so both scenes must already
    // exist. The lambdas refer to hud, which outlives the table.
    const Book books[] = {
        {"left_part_parent/diary_ui_parent/book_selection", [&] { return hud.diary->IsOpened(); },
         hud.diary->GetScene(), "book/close_button", "diary"},
        {"left_part_parent/map_ui_parent/map_button", [&] { return hud.map->IsOpened(); }, hud.map->GetScene(),
         "root_container/close_button", "map"},
    };
    for (const Book& book : books) {
        // Takes the pointer off the bar so that it sinks before the book's button is clicked.
        run.MoveTo(683.0f, 400.0f);
        Await([&] { return inventory.openProgress == 0.0f; }, "the bar down");
        run.ClickWindow(*panel.GetLayer(book.button)->GetWindow());
        Await(book.opened, book.screen);
        run.Frames(60);
        Look(book.screen);
        run.ClickWindow(*book.scene->GetLayer(book.closeButton)->GetWindow());
        Await([&] { return !book.opened(); }, std::string(book.screen) + " closed");
        run.Frames(60);
    }
}

// The pointer resting on an item in the open bar unrolls its name plate with the item's name.
void SampleLayoutWalk::ItemNameInTheBar(const std::string& item) {
    GameRunWorld& run = *run_;
    TheGame::Inventory& inventory = *Hud(run)->inventory;
    // The slot moves with the bar, so the caller must have the bar fully up before this position
    // is read.
    const CorvaneEngine::Vector2 slot = inventory.GetItemSlotCenter(item);
    run.MoveTo(slot.x, slot.y);
    // No slot is hovered until a frame has handled the pointer's move, hence the null test before
    // asking for the name.
    Await([&] { return inventory.GetHoveredSlot() != nullptr && inventory.GetHoveredSlot()->IsNameShown(); },
          "the name of the " + item);
    run.Frames(kSettle);
    Look("ferry house bar item name");
}

// The map opened in the ferry house marks the ferry house, and no other place, as the one the
// player stands in.
void SampleLayoutWalk::MapWithTheCurrentPlace() {
    GameRunWorld& run = *run_;
    TheGame::HUDManager& hud = *Hud(run);
    Ostrel::MapHUD& map = *hud.map;
    run.MoveTo(683.0f, 400.0f);
    Await([&] { return hud.inventory->openProgress == 0.0f; }, "the bar down");
    run.ClickWindow(*hud.ui->GetScene()->GetLayer("left_part_parent/map_ui_parent/map_button")->GetWindow());
    Await([&] { return map.IsOpened(); }, "the map");
    run.Frames(30);
    // The loop variable is a std::string, made from each literal, so that the path can be joined
    // with + and the name compared by text below.
    for (const std::string place : {"moor_gate", "ferry_house"}) {
        const SceneTools::SceneLayer* mark = map.GetScene()->GetLayer("root_container/" + place + "/slot/here");
        ASSERT_NE(mark, nullptr) << place << " has no mark of the current place";
        // Expects 1 for ferry_house and 0 for moor_gate. As an EXPECT it lets the walk still look
        // at the map and close it after a mismatch.
        EXPECT_EQ(mark->GetWindow()->GetEffectiveAlpha(), place == "ferry_house" ? 1.0f : 0.0f) << place;
    }
    Look("map with the current place");
    run.ClickWindow(*map.GetScene()->GetLayer("root_container/close_button")->GetWindow());
    Await([&] { return !map.IsOpened(); }, "the map closed");
    run.Frames(30);
}

// Escape with the journal open: the pause window over the journal. A click goes on, and the
// journal is closed again.
void SampleLayoutWalk::PauseOverTheJournal() {
    GameRunWorld& run = *run_;
    TheGame::HUDManager& hud = *Hud(run);
    run.MoveTo(683.0f, 400.0f);
    Await([&] { return hud.inventory->openProgress == 0.0f; }, "the bar down");
    run.ClickWindow(*hud.ui->GetScene()->GetLayer("left_part_parent/diary_ui_parent/book_selection")->GetWindow());
    Await([&] { return hud.diary->IsOpened(); }, "the diary");
    run.Frames(30);
    // Puts the pointer where the closing click will land, away from the journal, so that nothing
    // under it is highlighted in the picture.
    run.MoveTo(100.0f, 700.0f);
    run.PressKey(SDL_SCANCODE_ESCAPE);
    Await([&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause over the diary");
    run.Frames(30);
    Look("pause over the journal");
    run.ClickAt(100.0f, 700.0f);
    Await([&] { return run.Variable("_engine_game_logic_state") == "game"; }, "the game going on");
    run.Frames(30);
    // The pause left the journal open, and BackToTheMenu expects the bare ferry house, so it is
    // closed by its own button.
    run.ClickWindow(*hud.diary->GetScene()->GetLayer("book/close_button")->GetWindow());
    Await([&] { return !hud.diary->IsOpened(); }, "the diary closed");
    run.Frames(60);
}

void SampleLayoutWalk::BackToTheMenu() {
    GameRunWorld& run = *run_;
    run.PressKey(SDL_SCANCODE_ESCAPE);
    Await([&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause");
    run.Frames(30);
    Look("pause");
    run.ClickInterfaceLayer("window_pause/button_main_menu");
    Enter("main menu after play");
    Await(
        [&] {
            // The empty slot shows that the place is gone, and the other two that the menu is
            // back. Pointers into the old place and its HUD must not be used after this.
            return *run.Game().GetCurrentGameLogicSlot() == nullptr &&
                   run.Game().GetMainMenu()->GetScene() != nullptr && run.Variable("_engine_is_main_menu").empty();
        },
        "the main menu");
    run.Frames(60);
    Look("main menu after play");
}

void SampleLayoutWalk::BonusChapter() {
    GameRunWorld& run = *run_;
    run.ClickMenuLayer("window_main_menu/controls/button_bonus");
    Enter("moor gate at dusk");
    Await([&] { return InPlace("moor_gate_dusk"); }, "the moor gate at dusk");
    run.Frames(60);
    Look("moor gate at dusk");
    // The HUD is looked up again for this chapter rather than carried over from an earlier step.
    TheGame::Inventory& inventory = *Hud(run)->inventory;
    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("oar_blade")->GetWindow());
    Await([&] { return inventory.GetPopUp().IsOpen(); }, "the oar part's pop-up");
    run.Frames(40);
    Look("oar part pop-up");
    run.ClickWindow(*inventory.GetScene().GetLayer("give_item_pop_up/window/background/close_button")->GetWindow());
    Await([&] { return !inventory.GetPopUp().IsOpen(); }, "the oar part's pop-up closed");
    run.Frames(120);

    TheGame::HUDManager& hud = *Hud(run);
    run.ClickWindow(*hud.ui->GetScene()->GetLayer("left_part_parent/diary_ui_parent/book_selection")->GetWindow());
    Await([&] { return hud.diary->IsOpened(); }, "the diary at dusk");
    run.Frames(60);
    Look("diary at dusk");
    run.ClickWindow(*hud.diary->GetScene()->GetLayer("book/close_button")->GetWindow());
    Await([&] { return !hud.diary->IsOpened(); }, "the diary at dusk closed");
    run.Frames(60);

    // Must be over before the lantern post is clicked, since it ends with its close-up shut and
    // the main scene free for clicks.
    TinderboxCloseUp();
    if (::testing::Test::HasFatalFailure()) return;
    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("lantern_post")->GetWindow());
    TheGame::UI& ui = *Hud(run)->ui;
    Await([&] { return ui.GetDescription().GetSlide() == 0.0f && run.Variable("_engine_game_logic_state") == "game"; },
          "the lantern game's description");
    run.Frames(30);
    Look("lantern game");
    const SceneTools::ScenePlayer& closeUp = *Place()->GetActivePlayer();
    // The wick and flame below are looked up in this scene, so the walk first makes sure that the
    // click opened the lantern's close-up.
    ASSERT_EQ(closeUp.GetName(), "lantern_close_up");
    run.ClickWindow(*closeUp.GetLayer("lantern_game/wick")->GetWindow());
    const CorvaneEngine::GUIWindow& flame = *closeUp.GetLayer("lantern_game/flame")->GetWindow();
    Await([&] { return flame.GetAlpha() == 1.0f; }, "the lantern's flame");
    run.Frames(30);
    Look("lantern lit");
    Enter("final credits");
    // Lighting the lantern ends the chapter, and the credits open without a click. "final" tells
    // them from the ones opened in the menu.
    Await([&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable) == "final"; }, "the final credits");
    for (int look = 1; look <= 3; ++look) {
        // The looks fall 120, 300 and 480 frames after the credits open, so that different parts
        // of the roll are judged.
        run.Frames(look == 1 ? 120 : 180);
        Look("final credits " + std::to_string(look));
    }
}

// From the final credits back to the menu, whose bonus chapter button now asks whether to
// play the finished chapter again; "No" keeps it.
void SampleLayoutWalk::TheFinishedChapterAgain() {
    GameRunWorld& run = *run_;
    Enter("main menu after the final credits");
    // BonusChapter ends with the final credits still rolling, so this step begins by clicking them
    // away.
    run.ClickAt(100.0f, 100.0f);
    Await([&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable).empty(); }, "the credits closed");
    run.Frames(kSettle);
    OpenFromTheMenu("button_bonus");
    Look("play the finished bonus chapter again");
    run.ClickMenuLayer("window_play_again/controls/button_no");
    run.Frames(kSettle);
    Look("main menu after the final credits");
}

// The tinderbox, taken into the bar and clicked there, opens its close-up over the place; the
// flint's spark and the hero's word on it are seen before the close-up closes by itself.
void SampleLayoutWalk::TinderboxCloseUp() {
    GameRunWorld& run = *run_;
    TheGame::Inventory& inventory = *Hud(run)->inventory;
    run.ClickWindow(*Place()->GetMainPlayer()->GetLayer("tinderbox")->GetWindow());
    Await([&] { return inventory.GetPopUp().IsOpen(); }, "the tinderbox's pop-up");
    run.Frames(40);
    run.ClickWindow(*inventory.GetScene().GetLayer("give_item_pop_up/window/background/close_button")->GetWindow());
    Await(
        [&] {
            // The item must be in the bar and no longer arriving, or the slot position read below
            // might not be where the tinderbox comes to rest.
            return !inventory.GetPopUp().IsOpen() && inventory.FindItem("tinderbox") != nullptr && !inventory.arriving;
        },
        "the tinderbox in the bar");
    run.Frames(60);
    run.MoveTo(400.0f, 10.0f);
    Await([&] { return inventory.openProgress == 1.0f; }, "the bar up");
    // Read once the bar is up, because the slot's centre moves with the bar.
    const CorvaneEngine::Vector2 slot = inventory.GetItemSlotCenter("tinderbox");
    run.ClickAt(slot.x, slot.y);
    Ostrel::Subscreen& closeUp = *Place()->InventoryCloseUp("iss_tinderbox");
    Await(
        [&] {
            // Opened alone is not enough: the root window's alpha shows that the fade has ended,
            // so the close-up is judged at full strength.
            return closeUp.IsOpened() && closeUp.GetScene()->GetLayerContainer()->GetRootWindow()->GetAlpha() == 1.0f;
        },
        "the tinderbox's close-up");
    // Leaves the bar, so that it sinks and does not cover the close-up in the picture.
    run.MoveTo(683.0f, 500.0f);
    run.Frames(30);
    Look("tinderbox");
    run.ClickWindow(*closeUp.GetScene()->GetLayer("flint")->GetWindow());
    run.Frames(20);
    Look("tinderbox spark");
    // Waits for both the closing and the item's disappearance from the bar, so that the lantern
    // game starts with the tinderbox spent.
    Await([&] { return !closeUp.IsOpened() && inventory.FindItem("tinderbox") == nullptr; }, "the tinderbox used up");
    run.Frames(60);
}

}  // namespace LayoutCheck
