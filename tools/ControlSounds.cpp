/*
 * Copies the three optional sound attributes of a control's XML element into a ControlSounds, each
 * read independently of the others.
 */
#include "tools/ControlSounds.h"

namespace GameTools {

void ReadControlSounds(XMLNode<char>& element, ControlSounds& sounds) {
    element.ReadStringAttribute("button_click_sound", sounds.buttonClickSound);
    element.ReadStringAttribute("button_select_sound", sounds.buttonSelectSound);
    element.ReadStringAttribute("editbox_print_sound", sounds.editBoxPrintSound);
}

}  // namespace GameTools
