#pragma once

#include <string>

#include "tools/XMLNode.h"

namespace GameTools {

// The GUI sound sets a sprite's control plays.
struct ControlSounds {
    std::string buttonClickSound = "gui_default_button_click";
    std::string buttonSelectSound = "gui_default_button_select";
    std::string editBoxPrintSound = "gui_default_edit_box_print";
};

// Takes "button_click_sound", "button_select_sound" and "editbox_print_sound" from the
// element where it has them with a value; other fields keep what they hold.
void ReadControlSounds(XMLNode<char>& element, ControlSounds& sounds);

}  // namespace GameTools
