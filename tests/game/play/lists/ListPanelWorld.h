#pragma once

// Hidden-object list panels on the scene test world: the place "gate" with an item file
// written by the test (one group per item unless the item names another), titles from a
// text file, the counter template "%Items_Left% of %ITEMS_TOTAL%", a cross-out picture of
// two frames and layouts written below the install folder. Frames last 125 ms; a missing
// sound is logged by name, which is how tests count the cross-out sound.

#include <memory>
#include <string>
#include <vector>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "game/play/lists/GroupTitle.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "quest/Group.h"
#include "quest/GroupManager.h"
#include "quest/Item.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneVariableManager.h"
#include "tests/support/SceneWorld.h"
#include "tools/DataKeeper.h"
#include "tools/GUITextTool.h"
#include "tools/SoundLibrary.h"

namespace ListPanelTest {

// The text list layout: cells of 100 × 20, a grid of `grid` ("rows columns") unless empty,
// the titles area at (10, 10) in a white background, the counter label beside it. Extra
// layers go into the background.
inline std::string ListLayout(
    const std::string& grid, const std::string& extraBackground = "",
    const std::string& counter = R"(<items_list_label type="text_label" position="420 10" size="150 20"/>)") {
    std::string itemTitle;
    if (!grid.empty()) {
        const size_t blank = grid.find(' ');
        itemTitle = R"(<item_title position="0 0" size="100 20" rows_count=")" + grid.substr(0, blank) +
                    R"(" columns_count=")" + grid.substr(blank + 1) + R"("/>)";
    }
    return R"(<ui_ho_list><animations/><maps/><layers>
  <info><ho_list fade_speed="2" slide_speed="3" position="0 0" size="1 1"/>)" +
           itemTitle + R"(</info>
  <parent position="0 0" size="800 200">
    <slide_parent position="0 0" size="800 200">
      <background shader="scene/white" position="0 0" size="600 130">
        <titles_parent position="10 10" size="330 100"/>)" +
           counter + extraBackground + R"(
      </background>
    </slide_parent>
    <selection shader="scene/white" position="700 0" size="40 40"/>
  </parent>
</layers></ui_ho_list>)";
}

class ListPanelWorld {
public:
    ListPanelWorld() {
        world.Frame(125);
        WriteTexts("");
        PaintCrossOut();
    }
    ~ListPanelWorld() {
        list.reset();
        groups.reset();
    }
    ListPanelWorld(const ListPanelWorld&) = delete;
    ListPanelWorld& operator=(const ListPanelWorld&) = delete;

    void Write(const std::string& enginePath, const std::string& text) const {
        Authoring::WriteFile(world.Install() / CorvaneEngine::ToNativePath(enginePath), text);
    }

    // `titles`: XML below "gameplay/ho_items/gate".
    void WriteTexts(const std::string& titles) {
        Write("data\\texts\\texts.xml", R"(<texts language="C"><input_letters letters="a"/><gameplay><ui>
            <items_list>%Items_Left% of %ITEMS_TOTAL%</items_list><other_counter>left: %items_left%</other_counter>
            </ui><ho_items><gate>)" + titles +
                                            "</gate></ho_items></gameplay></texts>");
        texts = std::make_unique<GUITools::GUITextTool>();
    }

    // The item file of the place: the root's attributes and its item elements.
    Ostrel::GroupManager& Items(const std::string& rootAttributes, const std::string& items) {
        list.reset();
        Write("data\\scenes\\gate\\items.xml", "<items " + rootAttributes + ">" + items + "</items>");
        groups = std::make_unique<Ostrel::GroupManager>("data\\scenes\\gate\\items.xml", texts.get(), "gate");
        return *groups;
    }
    // Items g0 … g(count − 1), each its own group; the list ids cycle through `panels`
    // (0: none written).
    Ostrel::GroupManager& OwnGroups(int count, const std::string& rootAttributes = "", int panels = 0) {
        std::string items;
        for (int i = 0; i < count; ++i) {
            const std::string name = "g" + std::to_string(i);
            items += "<" + name + " group=\"" + name + "\"";
            if (panels > 0) items += " list_id=\"" + std::to_string(i % panels) + "\"";
            items += " silhouette_shader=\"scene/white\"/>";
        }
        return Items(rootAttributes, items);
    }
    void Find(const std::string& item) const { groups->FindItem(item)->SetFound(true); }
    Ostrel::Group* GroupOf(const std::string& item) const { return groups->FindGroupOfItem(item); }

    // A plain panel on the layout file, presets applied, loaded.
    TheGame::GroupsDisplayList& Plain(const std::string& layout, uint32_t rows = 0, uint32_t columns = 0) {
        const bool silhouettes = groups->GetListMode() == Ostrel::GroupManager::kSilhouette;
        Write(silhouettes ? TheGame::GroupsDisplayList::kSilhouetteLayout : TheGame::GroupsDisplayList::kListLayout,
              layout);
        list = std::make_unique<TheGame::GroupsDisplayList>(&sounds, &events, &world.Resources(), &world.Resources(),
                                                            groups.get(), &variables, texts.get());
        list->SetRows(rows);
        list->SetColumns(columns);
        list->OpenLayoutFile(world.GUI().GetMiddleLayerWindow());
        list->Load(world.GUI().GetMiddleLayerWindow(), 0);
        return *list;
    }

    // Frames of the panel; the cross-out sounds asked for are counted.
    void Frames(int count, bool interfaceHidden = false) {
        for (int i = 0; i < count; ++i) {
            world.Frame(125, [&] { list->Update(interfaceHidden); });
            crossOutSounds += SoundRequests("sounds/ho_item_cross_out");
        }
    }

    // How often the sound was asked for in this frame (the log starts anew every frame).
    static size_t SoundRequests(const std::string& name) {
        const std::u16string text = u"'" + CorvaneEngine::ToWideString(name) + u"'";
        size_t count = 0;
        for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
            count += line.find(text) != std::u16string::npos ? 1 : 0;
        }
        return count;
    }

    // The bottom-left corner of the software device's screen, one pixel a unit, rows top-down.
    static TestSupport::Picture ScreenCorner(uint32_t width, uint32_t height) {
        CorvaneEngine::Image screen;
        CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
        const uint32_t bytes = screen.GetBits() / 8;
        TestSupport::Picture part{width, height, {}};
        for (uint32_t y = height; y-- > 0;) {
            const uint8_t* row = screen.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* pixel = row + x * bytes;
                part.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
            }
        }
        return part;
    }

    TheGame::GroupTitle& Text(size_t onView) const {
        return dynamic_cast<TheGame::GroupTitle&>(*list->GetTitlesOnView().at(onView));
    }
    static std::vector<std::string> Names(const std::vector<std::unique_ptr<TheGame::GroupTitleBase>>& titles) {
        std::vector<std::string> names;
        for (const auto& title : titles) names.push_back(title->GetGroup()->GetName());
        return names;
    }

    SceneTest::SceneWorld world;
    GameTools::SoundLibrary sounds{1.0f, 1.0f, 1.0f, 1.0f};
    SceneTools::SceneEventManager events;
    SceneTools::SceneVariableManager variables;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<Ostrel::GroupManager> groups;
    std::unique_ptr<TheGame::GroupsDisplayList> list;
    size_t crossOutSounds = 0;

private:
    // "gameplay/ui/ho/cross_out_0": two frames of 128 × 32, a bar across the middle.
    void PaintCrossOut() {
        TestSupport::Picture bar{128, 32, std::vector<uint32_t>(128 * 32, 0u)};
        for (uint32_t y = 14; y < 18; ++y) {
            for (uint32_t x = 4; x < 124; ++x) bar.pixels[y * 128 + x] = 0xFFFFFFFFu;
        }
        world.WritePicture("data/ingame_ui/cross_out0.png", bar);
        world.WritePicture("data/ingame_ui/cross_out1.png", bar);
        Write("data\\ingame_ui\\resources.xml", R"(<resources><gameplay><ui><ho>
            <shader name="cross_out_0" texture_name="data\ingame_ui\cross_out0" frame_count="2" alpha_blend="1"/>
          </ho></ui></gameplay></resources>)");
        world.Resources().LoadFromFile("data\\ingame_ui\\resources.xml", true);
    }
};

}  // namespace ListPanelTest
