#pragma once

// Files of a small card-pairs game: a scene with a dark veil around the field, the card
// parents 40 units apart per cell, the two buttons and the panel's four slots; and layouts
// whose cards carry the given pair numbers.
#include <string>
#include <vector>

namespace CardPairsTest {

inline constexpr const char* kScenePath = "data\\ho_card_pairs\\ho_card_pairs.xml";

inline constexpr const char* kScene = R"(<cards><animations/><maps/><layers>
  <darkveil shader="scene/white" position="0 0" size="800 600" color="0 0 0 0.5"/>
  <field shader="scene/white" position="90 90" size="200 120" color="0.1 0.1 0.1 1"/>
  <parent_cards_1 shader="scene/white" position="100 100" size="40 40" color="0.2 0.2 0.2 1"/>
  <parent_cards_0 shader="scene/white" position="100 100" size="40 40" color="0.2 0.2 0.2 1"/>
  <button_instruction type="button" shader="scene/white" position="700 10" size="20 20"/>
  <close_button type="button" shader="scene/white" position="740 10" size="20 20"/>
  <panel shader="scene/white" position="400 500" size="200 40">
    <slot_0 shader="scene/white" position="0 0" size="4 4"/>
    <slot_1 shader="scene/white" position="40 0" size="4 4"/>
    <slot_2 shader="scene/white" position="80 0" size="4 4"/>
    <slot_3 shader="scene/white" position="120 0" size="4 4"/>
  </panel>
</layers></cards>)";

// The engine path of the layout of that name.
inline std::string LayoutPath(const std::string& name) { return "data\\ho_card_pairs\\layouts\\" + name + ".xml"; }

// A layout of the field whose cards have the given pair numbers, upper layer first.
inline std::string LayoutXml(const std::string& field, const std::vector<int>& indices, bool tutor = false) {
    std::string xml = "<layout field=\"" + field + "\" layers=\"2\" is_needed_tutor=\"" + (tutor ? "1" : "0") + "\">";
    for (const int index : indices) xml += "<card index=\"" + std::to_string(index) + "\"/>";
    return xml + "</layout>";
}

// Two pairs on top, two below: card k has the pair number k / 2.
inline const std::vector<int> kTwoByTwo = {0, 0, 1, 1, 2, 2, 3, 3};

}  // namespace CardPairsTest
