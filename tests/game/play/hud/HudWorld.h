/*
 * Writes the data files a whole HUD needs into the test install folder and builds a game profile
 * on top of them. The constants hold the scene, quest, navigation and text XML, and HudWorld's
 * constructor writes the quest and map files before it creates the profile, whose active game
 * state supplies the hint system. Panel and HUD files are left to WritePanel() and WriteHud(),
 * which a test calls before it builds the objects that load them. The location names hall,
 * library, garden and cellar tie the quests, navigation, map names and titles together, so a
 * rename has to reach all of them.
 */
#pragma once

// The HUD's world: the HUD parts' world with a game profile in its "user" folder whose two
// gameplays share one quest file and one navigation graph (hall, library, garden, cellar;
// the garden is reachable from the hall while "open_gate" is not done, the cellar never),
// and a map scene whose names file lists the four places.

#include <algorithm>
#include <memory>
#include <string>

#include "authoring/MaterialWriter.h"
#include "authoring/ModelWriter.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "game/play/hud/RapidClickPenalty.h"
#include "game/shell/Profile.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"
#include "tests/game/play/GreyClip.h"
#include "tests/game/play/hud/HudPartsWorld.h"
#include "tests/game/play/inventory/InventoryBarWorld.h"
#include "tests/support/SceneWorld.h"

namespace HudTest {

// Each location holds one click quest. The one in the library, "read", is named as the final
// quest, while "open_gate" in the hall is the one the navigation condition refers to.
constexpr const char* kQuests = R"(<q final_quest="read"><hall><open_gate type="click" click_layer="gate"/></hall>
<library><read type="click" click_layer="book"/></library></q>)";

// The condition "!open_gate" holds while the quest is not done, so finishing it closes the way
// from hall to garden. No location lists the cellar as a neighbour, which is what makes it
// unreachable.
constexpr const char* kNavigation = R"(<n start_location="hall">
<hall><library layer="to_library"/><garden layer="to_garden" condition="!open_gate"/></hall>
<library><hall layer="back"/></library><garden><hall layer="back"/></garden><cellar/></n>)";

// Slot s<i> at x = 100 + 150 i: a 60 × 60 picture and the scroll's parent below it.
inline std::string MapSlot(int index) {
    // Slots 0 to 3 get x = 100, 250, 400 and 550. With a width of 60 the last one ends at 610,
    // inside the 800 wide container; index 5 would start at 850, outside it.
    const std::string x = std::to_string(100 + 150 * index);
    return "<s" + std::to_string(index) + "><slot><opened_picture shader=\"scene/white\" position=\"" + x +
           " 300\" size=\"60 60\"/><scene_name_label position=\"" + x + " 200\" size=\"10 10\"/></slot></s" +
           std::to_string(index) + ">";
}

// The four slots must match the s0 to s3 entries in kMapNames, since the slot's element name is
// the only link between a picture and its location.
inline std::string MapScene() {
    return "<map><animations/><maps/><layers><root_container position=\"0 0\" size=\"800 600\">" + MapSlot(0) +
           MapSlot(1) + MapSlot(2) + MapSlot(3) + "</root_container></layers></map>";
}

// Maps slot elements to location names: s2, the slot at x = 400, is the garden.
constexpr const char* kMapNames = R"(<names><s0 name="hall"/><s1 name="library"/><s2 name="garden"/>
<s3 name="cellar"/></names>)";

// Keyed by location name, not by slot. The titles for hall and library differ from their names, so
// a test can tell a translated title from a raw name.
constexpr const char* kMapTexts = R"(<gameplay><map><location_titles><hall>Great Hall</hall>
<library>Old Library</library><garden>Garden</garden><cellar>Cellar</cellar></location_titles></map></gameplay>)";

// The interface panel: both panel parts with the hint and skip buttons and the diary's book
// selection, the cut parts, the five score pop-ups and the mini-game description.
constexpr const char* kPanelScene = R"(<ui><animations/><maps/><layers>
<left_cut_parent position="0 0" size="10 10"/><right_cut_parent position="790 0" size="10 10"/>
<left_part_parent position="0 0" size="200 200"><diary_ui_parent position="0 0" size="100 100">
  <book_selection type="button" shader="scene/white" position="10 10" size="60 60"/></diary_ui_parent></left_part_parent>
<right_part_parent position="600 0" size="200 200"><hint_skip_button_parent position="0 0" size="200 200">
  <hint_button_parent position="0 0" size="100 100"><hint_button type="button" shader="scene/white" position="100 20" size="60 60"/></hint_button_parent>
  <skip_button_parent position="0 0" size="100 100"><skip_button type="button" shader="scene/white" position="100 100" size="60 60"/></skip_button_parent>
</hint_skip_button_parent></right_part_parent>
<bonus_container position="0 0" size="10 10">
  <bonus_0 position="0 0" size="10 10"><points type="text_label" position="0 0" size="60 20"/></bonus_0>
  <bonus_1 position="0 0" size="10 10"><points type="text_label" position="0 0" size="60 20"/></bonus_1>
  <bonus_2 position="0 0" size="10 10"><points type="text_label" position="0 0" size="60 20"/></bonus_2>
  <bonus_3 position="0 0" size="10 10"><points type="text_label" position="0 0" size="60 20"/></bonus_3>
  <bonus_4 position="0 0" size="10 10"><points type="text_label" position="0 0" size="60 20"/></bonus_4>
</bonus_container>
<strip position="0 0" size="10 10"><dialog_text_parent shader="scene/white" size="10 10">
  <dialog_text_area type="text_label" size="300 40"/></dialog_text_parent></strip>
<scene_name_parrent position="300 560" size="10 10"><off_set_parrent position="0 0" size="10 10">
  <scene_name_text type="text_label" position="0 0" size="200 30"/></off_set_parrent></scene_name_parrent>
</layers></ui>)";

// The background is 100 high and starts at y = 0 in its parent; the description's drop of 100
// units matches that height.
constexpr const char* kDescriptionScene = R"(<ui_minigame_description><animations/><maps/><layers>
<parent position="300 500" size="200 100"><background shader="scene/white" position="0 0" size="200 100">
  <text type="text_label" position="10 10" size="180 80"/></background></parent></layers></ui_minigame_description>)";

// Its members are destroyed before the base class, so the profile goes away while the world it was
// built in still exists.
class HudWorld : public HudPartsWorld {
public:
    HudWorld() {
        // Both gameplays, "se" and "ce", get identical files, so a test's expectations hold
        // whichever one is active.
        for (const std::string part : {"se", "ce"}) {
            Write("data\\hint_system\\quest_" + part + ".xml", kQuests);
            Write("data\\hint_system\\quest_specialty_" + part + ".xml", "<s active=\"0\"/>");
            Write("data\\hint_system\\navigation_" + part + ".xml", kNavigation);
        }
        // Goes through Resources(), so the HUD's own materials are loaded here as well, before any
        // test asks for them.
        WriteMapScroll();
        Write("data\\map\\scene.xml", MapScene());
        Write("data\\map\\scene_ce.xml", MapScene());
        Write("data\\map\\scenes_names.xml", kMapNames);
        Write("data\\map\\scenes_names_ce.xml", kMapNames);
        // Created only after the quest, navigation and map files are on disk. The native path of
        // the "user" folder is converted to the engine's form first.
        profile = std::make_unique<TheGame::Profile>(CorvaneEngine::FromNativePath((world.Install() / "user").string()),
                                                     TheGame::Profile::kCreateNew, u"Tom", false);
        profile->Reset(true);
    }

    // Looked up through the active game state on each call. A reference kept by a caller would not
    // follow a later change of the active state.
    Ostrel::HintSystem& Hints() { return *profile->GetActiveGameState().GetHintSystem(); }
    // The panel's scenes and its two penalty videos.
    void WritePanel(const std::string& panelScene = kPanelScene) {
        // Writes over earlier files, including the description scene, so a test that wants a
        // special description has to write it after this call.
        Write("data\\ingame_ui\\ui.xml", panelScene);
        Write("data\\ingame_ui\\ui_minigame_description.xml", kDescriptionScene);
        WriteClip(TheGame::RapidClickPenalty::kVideo);
        WriteClip(TheGame::RapidClickPenalty::kAlphaVideo);
    }

    // A 16 × 16 grey clip of two frames and its seek file.
    void WriteClip(const std::string& enginePath) const {
        // The video and its seek file come from the same clip and are written as a pair under
        // matching paths.
        const PlayTest::GreyClip clip = PlayTest::MakeGreyClip(2, 128, 0);
        Write(enginePath, clip.video);
        Write(PlayTest::SeekFilePath(enginePath), clip.seekFile);
    }

    // Everything the HUD manager loads besides the map: the panel, the diary, the inventory
    // bar (its scene and pictures) and the score files.
    void WriteHud() {
        // Uses the default panel, so a changed panel has to be written after WriteHud(), not
        // before it.
        WritePanel();
        Write("data\\diary\\scene.xml",
              R"(<diary><animations/><maps/><layers><page position="0 0" size="10 10"/></layers></diary>)");
        Write("data\\ingame_ui\\ui_inventory.xml", InventoryBarTest::kBarScene);
        Write("data\\ingame_ui\\ui_inventory.lua", "");
        Write("data\\score_system\\score.xml", R"(<score><item name="found" points="10"/></score>)");
        Write("data\\score_system\\score_settings.xml", R"(<settings><popup_displacement value="0 -40"/></settings>)");
        const auto folder = world.Install() / "data" / "ingame_ui";
        // The folder is made before the model and material are written into it.
        std::filesystem::create_directories(folder / "models");
        Authoring::ModelWriter::WriteTo(folder / "models" / "slide.mdl",
                                        Authoring::ModelWriter::MorphQuad(-5, -105, 5, -95, 11, 0, 10, 0));
        Authoring::MaterialWriter::WriteTo(folder / "models" / "slide.srf", CorvaneEngine::ShaderDescriptor{});
        // The model's file name is relative to this file's folder, data\ingame_ui, where the model
        // was just written, while the texture names start at the install folder.
        Write("data\\ingame_ui\\resources.xml", R"(<resources>
            <ingame_ui><shader name="white" texture_name="data\scene\white" alpha_blend="1"/></ingame_ui>
            <gameplay><ui><inventory>
              <shader name="slot_flash" texture_name="data\scene\white" alpha_blend="1"/>
              <model name="slide" file_name="models\slide.mdl"/>
            </inventory></ui></gameplay>
            <ui><cursors><shader name="gears" texture_name="data\scene\checker" alpha_blend="1"/></cursors></ui>
          </resources>)");
        // Comes last, when the model, its material and the XML are all in place. Resources() first
        // makes sure the HUD's materials are loaded, and these are added to the same keeper.
        Resources().LoadFromFile("data\\ingame_ui\\resources.xml", true);
    }

    // The left button down before a frame and up after it, where the pointer is.
    void ClickedFrameAtPointer(const std::function<void()>& work) {
        // The inherited ClickedFrame() clicks at (5, 5); this one keeps the click where the
        // pointer already is.
        const CorvaneEngine::Vector2 pointer = world.GUI().GetMousePosition();
        const int x = static_cast<int>(pointer.x);
        // GUI units count y upwards while the injected input counts it downwards over 600 rows, so
        // y = 50 becomes 599 - 50 = 549.
        const int y = 599 - static_cast<int>(pointer.y);
        world.Input().MouseButton(SDL_BUTTON_LEFT, true, x, y);
        Frame(20, work);
        // The release is injected after the frame, so the GUI can see it only in a later one.
        // Callers that wait for a finished click must run another frame.
        world.Input().MouseButton(SDL_BUTTON_LEFT, false, x, y);
    }
    // The quest must exist in the main graph, because the result of FindQuest() is used without a
    // check. SetDone("open_gate", true) closes the way to the garden.
    void SetDone(const std::string& quest, bool done) { Hints().GetMainQuestGraph().FindQuest(quest)->SetDone(done); }

    std::unique_ptr<TheGame::Profile> profile;

private:
    // The 16-frame "map/scroll" model and its material.
    void WriteMapScroll() {
        // Model and material are written first and then registered by the XML below, whose file
        // name is relative to data\map.
        const auto folder = world.Install() / "data" / "map";
        std::filesystem::create_directories(folder / "models");
        Authoring::ModelWriter::WriteTo(folder / "models" / "scroll.mdl",
                                        Authoring::ModelWriter::MorphQuad(0, 0, 120, 40, 16, 0, 0, 0));
        Authoring::MaterialWriter::WriteTo(folder / "models" / "scroll.srf", CorvaneEngine::ShaderDescriptor{});
        Write("data\\map\\resources.xml", R"(<resources><map>
            <shader name="scroll" texture_name="data\scene\checker" alpha_blend="1"/>
            <model name="scroll" file_name="models\scroll.mdl"/></map></resources>)");
        Resources().LoadFromFile("data\\map\\resources.xml", true);
    }
};

}  // namespace HudTest
