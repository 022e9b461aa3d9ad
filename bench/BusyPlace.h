#pragma once

// A busy hidden-object place written into a copy of the sample's install folder, as loose
// files that win over the pack: the level list starts the main game in "busy_hall", whose
// scene (in its camera's units, the GUI's 1366 x 768) has an opaque full-screen backdrop, four full-screen alpha layers
// and 120 object layers (every third with a looping glitter) in one list of twelve groups of ten; the list panel shows
// twelve titles, the inventory knows ten items and the navigation graph the place. The pictures are the device
// benchmark's own pixels, so both draw the same texels.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/EmberDescription.h"
#include "bench/DeviceHiddenObjectScene.h"
#include "engine/graphics/Image.h"

namespace BenchSupport {

class BusyPlace {
public:
    static constexpr const char* kPlace = "busy_hall";
    static constexpr int kItems = 120;
    static constexpr int kGroups = 12;
    static constexpr int kGlitterEvery = 3;  // 40 of the 120 objects glitter
    static constexpr int kColumns = 15;
    static constexpr int kBarItems = 10;
    // A place is laid out in its camera's units, the GUI's 1366 x 768: an object of 96 x 96
    // units shows 96 x 96 pixels in a window of that size.
    static constexpr float kItemWidth = 96.0f, kItemHeight = 96.0f;

    // The bottom-left corner of object `index` in the place's units (y up): a grid above the
    // inventory bar and the list panel, each object's middle uncovered by its neighbours.
    static float ItemX(int index) { return 14.0f + 89.0f * static_cast<float>(index % kColumns); }
    static float ItemY(int index) { return 147.0f + 72.0f * static_cast<float>(index / kColumns); }
    static std::string ItemName(int index) { return "item_" + std::to_string(index); }
    // The objects in the order they are clicked: the top row first, far from the bar and the
    // list panel, which take the pointer from the place while it is over them.
    static int ClickedItem(int click) {
        const int rows = kItems / kColumns;
        return (rows - 1 - click / kColumns) * kColumns + click % kColumns;
    }
    static std::string GroupName(int group) { return "relic_" + std::to_string(group); }
    static std::string BarItemName(int index) {
        static const char* const kSample[] = {"key", "coin", "oar", "tinderbox"};
        return index < 4 ? kSample[index] : "charm_" + std::to_string(index);
    }

    // Copies the built install folder to `install` and writes the place into it.
    static void Write(const std::filesystem::path& builtInstall, const std::filesystem::path& install,
                      const std::filesystem::path& emberPictures) {
        namespace fs = std::filesystem;
        fs::remove_all(install);
        fs::create_directories(install);
        fs::copy(builtInstall, install, fs::copy_options::recursive);
        const fs::path data = install / "data";
        const fs::path folder = data / "scenes" / kPlace;
        fs::create_directories(folder);
        WritePicture(folder / "veil.png", BenchDevice::SharedPictures().layer, BenchDevice::kTextureWidth,
                     BenchDevice::kTextureHeight);
        WritePicture(folder / "object.png", BenchDevice::SharedPictures().sprite, 128, 128);
        WriteText(folder / "resources.xml", Resources());
        WriteText(folder / (std::string(kPlace) + ".xml"), Scene());
        WriteText(folder / (std::string(kPlace) + ".lua"), Script());
        WriteText(folder / "item_groups.xml", "<item_groups><list_0 items_file=\"items.xml\"/></item_groups>");
        WriteText(folder / "items.xml", Items());
        WriteGlitter(emberPictures, data / "scenes" / "common" / "particles" / "bench_glitter.ember");
        WriteText(data / "ingame_ui" / "ui_ho_list.xml", ListPanel());
        Edit(data / "levels" / "levels.xml", "<main_game start_place=\"moor_gate\">",
             std::string("<main_game start_place=\"") + kPlace + "\">" + Level());
        Edit(data / "texts" / "texts.xml", "<ho_items>", "<ho_items>" + TitleTexts());
        Edit(data / "texts" / "texts.xml", "<inventory_items>", "<inventory_items>" + BarItemTexts());
        Edit(data / "inventory" / "inventory.xml", "</inventory>", BarItems() + "</inventory>");
        Edit(data / "hint_system" / "navigation_se.xml", "</navigation>",
             std::string("  <") + kPlace + "/>\n</navigation>");
    }

private:
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Puts `replacement` where `anchor` first stands in the file.
    static void Edit(const std::filesystem::path& path, const std::string& anchor, const std::string& replacement) {
        std::string text = ReadText(path);
        const size_t at = text.find(anchor);
        if (at == std::string::npos) throw std::runtime_error("no '" + anchor + "' in " + path.string());
        text.replace(at, anchor.size(), replacement);
        WriteText(path, text);
    }

    // A PNG of A8R8G8B8 texels given top row first.
    static void WritePicture(const std::filesystem::path& path, const std::vector<uint32_t>& texels, uint32_t width,
                             uint32_t height) {
        CorvaneEngine::Image picture;
        picture.Create(width, height, 32);
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = picture.Row(height - 1 - y);
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t texel = texels[static_cast<size_t>(y) * width + x];
                row[x * 4 + 0] = static_cast<uint8_t>(texel >> 16);
                row[x * 4 + 1] = static_cast<uint8_t>(texel >> 8);
                row[x * 4 + 2] = static_cast<uint8_t>(texel);
                row[x * 4 + 3] = static_cast<uint8_t>(texel >> 24);
            }
        }
        std::vector<uint8_t> bytes;
        if (!picture.EncodePNG(bytes)) throw std::runtime_error("cannot encode " + path.string());
        WriteText(path, std::string(bytes.begin(), bytes.end()));
    }

    // A looping glitter of small additive stars around an object (eight or so alive at once).
    static void WriteGlitter(const std::filesystem::path& pictures, const std::filesystem::path& output) {
        const std::filesystem::path description = output.parent_path() / "bench_glitter.ember.xml";
        std::filesystem::create_directories(output.parent_path());
        std::filesystem::copy_file(pictures / "ember_star.png", output.parent_path() / "ember_star.png",
                                   std::filesystem::copy_options::overwrite_existing);
        WriteText(description, R"(<ember>
  <shape id="1" name="star"><frame picture="ember_star.png" width="24" height="24"/></shape>
  <emitter name="glitter" shape="circle" tint="1 0.85 0.45 1">
    <curve name="shape_width">0 40</curve>
    <curve name="shape_height">0 40</curve>
    <curve name="angle_spread">0 6.283</curve>
    <layer name="stars" shape="1" additive="1" random_spin_sign="1">
      <curve name="life">0 40</curve>
      <curve name="emission_rate">0 10</curve>
      <curve name="opacity">0 1</curve>
      <curve name="speed">0 30</curve>
      <curve name="size">0 1</curve>
      <curve name="spin">0 2</curve>
      <gradient>0 1 1 0.9 0; 0.3 1 0.8 0.4 1; 1 1 0.5 0.2 0</gradient>
    </layer>
  </emitter>
</ember>)");
        Authoring::EmberDescription::WriteFiles(description, output);
        std::filesystem::remove(description);
        std::filesystem::remove(output.parent_path() / "ember_star.png");
    }

    static std::string Resources() {
        return std::string("<resources><") + kPlace + R"(>
  <shader name="ground" texture_name="data\scenes\busy_hall\veil"/>
  <shader name="veil" texture_name="data\scenes\busy_hall\veil" alpha_blend="1"/>
  <shader name="object" texture_name="data\scenes\busy_hall\object" alpha_blend="1"/>
</)" + kPlace + "></resources>";
    }

    // A scene layer blends with its picture's alpha unless it says "disable_blend" (its
    // shader's own blending does not count), so the opaque backdrop says so.
    static std::string Scene() {
        std::ostringstream out;
        out << "<" << kPlace << ">\n  <scripts><script file_name=\"" << kPlace << ".lua\"/></scripts>\n"
            << "  <animations>\n    <collect_item_ho_0><window enabled=\"0\"/></collect_item_ho_0>\n"
            << "    <collect_item_ho_1><fade alpha=\"1 0\" time=\"0.3\"/></collect_item_ho_1>\n  </animations>\n"
            << "  <layers>\n    <backdrop shader=\"" << kPlace
            << "/ground\" position=\"0 0\" size=\"1366 768\" scale_uv=\"0.6669921875 0.75\" disable_blend=\"1\"/>\n";
        for (int veil = 0; veil < 4; ++veil) {
            out << "    <veil_" << veil << " shader=\"" << kPlace
                << "/veil\" position=\"0 0\" size=\"1366 768\" scale_uv=\"0.6669921875 0.75\"/>\n";
        }
        for (int i = 0; i < kItems; ++i) {
            out << "    <" << ItemName(i) << " shader=\"" << kPlace << "/object\" position=\"" << ItemX(i) << " "
                << ItemY(i) << "\" size=\"" << kItemWidth << " " << kItemHeight << "\" scale_uv=\"0.75 0.75\"";
            if (i % kGlitterEvery == 0) out << " sparkles=\"1\" effect_file=\"bench_glitter.ember\"";
            out << "/>\n";
        }
        out << "  </layers>\n  <maps/>\n</" << kPlace << ">\n";
        return out.str();
    }

    // A script with the usual per-frame look at the place's variables.
    static std::string Script() {
        return "function init(scene)\n    scene:set_var(\"_busy_hall_visits\", \"1\")\nend\n\n"
               "function update(scene)\n    if scene:get_var(\"_busy_hall_done\") == \"1\" then\n"
               "        scene:set_var(\"_busy_hall_done\", \"\")\n    end\nend\n";
    }

    static std::string Items() {
        std::ostringstream out;
        out << "<items>\n";
        for (int i = 0; i < kItems; ++i) {
            out << "  <" << ItemName(i) << " group=\"" << GroupName(i % kGroups) << "\" layer_full_name=\""
                << ItemName(i) << "\" hint_position=\"" << ItemX(i) + kItemWidth / 2 << " "
                << ItemY(i) + kItemHeight / 2 << "\"/>\n";
        }
        return out.str() + "</items>\n";
    }

    // The sample's panel widened to a grid of four columns and three rows.
    static std::string ListPanel() {
        return R"(<ui_ho_list><animations/><maps/><layers>
  <info>
    <ho_list fade_speed="1" slide_speed="3" position="0 0" size="1 1"/>
    <item_title position="0 0" size="165 24" rows_count="3" columns_count="4"/>
    <single_group position="225 23" size="165 24"/>
  </info>
  <parent position="150 0" size="780 110">
    <slide_parent position="0 0" size="780 110">
      <background shader="gameplay/ui/ho/list_background" position="0 0" size="780 110">
        <titles_parent position="20 30" size="660 72"/>
        <items_list_label type="text_label" position="690 6" size="90 20" font="ho_item_title"/>
      </background>
    </slide_parent>
    <selection position="0 0" size="780 110"/>
  </parent>
</layers></ui_ho_list>)";
    }

    static std::string Level() {
        return std::string("\n    <level place=\"") + kPlace + "\" scene_folder=\"" + kPlace + "\" scene_file=\"" +
               kPlace +
               R"(.xml" item_groups_file="item_groups.xml"
           playlist="moor_gate">
      <resources>
        <resource file_name="data\scenes\common\resources.xml"/>
        <resource file_name="data\scenes\busy_hall\resources.xml"/>
      </resources>
    </level>)";
    }

    static std::string TitleTexts() {
        std::string texts = std::string("<") + kPlace + ">";
        for (int group = 0; group < kGroups; ++group) {
            texts += "<" + GroupName(group) + "><_1>Brass relic " + std::to_string(group + 1) + "</_1></" +
                     GroupName(group) + ">";
        }
        return texts + "</" + kPlace + ">";
    }

    static std::string BarItemTexts() {
        std::string texts;
        for (int i = 4; i < kBarItems; ++i) texts += "<" + BarItemName(i) + ">Charm</" + BarItemName(i) + ">";
        return texts;
    }

    static std::string BarItems() {
        std::string items;
        for (int i = 4; i < kBarItems; ++i) items += "  <" + BarItemName(i) + " shader=\"inventory/items/coin\"/>\n";
        return items;
    }
};

}  // namespace BenchSupport
