#pragma once

extern "C" {
#include <lua.h>
}

namespace SceneTools {

// What scene scripts can call: the global `Write` and the methods of the scene object
// (class "ScenePlayer" of module "SceneTools"), called with a colon: `scene:get_var("x")`.
// `Write` logs the text of its argument, cut after 4 KiB, and gives the whole text back.
//
// Arguments after the scene convert as tolua++ converts them: a text argument takes any
// value's text form (a number becomes its text; anything else, a missing argument too,
// becomes ""), a number argument reads numbers and numeric text (anything else is 0), a
// group is a number truncated toward zero. Texts the scene operation takes by reference
// come back after the result, in argument order, so `get_var` gives value, name.
//
// Six names have a strict variant, registered after the plain one: it runs when the scene,
// every text and every number argument are of their kind (numeric text counts as a number)
// and nothing follows; otherwise the plain variant takes the call. A method whose first
// argument is not a scene (a call with a dot) raises the Lua error
// "invalid 'self' in function '<name>'", which the calling script's protected call reports.
// `set_var` refuses a text that would take the scene's store of variables past the bound on
// what scripts keep (ScriptLimits) with "scene variables would grow past their bound of
// <bound>"; so do `create_timer` for the scene's timers ("timers ..."), the sound group
// methods for its sound groups ("sound groups ...") and `play_sound`, `play_sound_in_group`,
// `stop_sound` and `pause_sound` for its records of sound names ("sound names ...").
class ScenePlayerBindings {
public:
    static constexpr char kLuaType[] = "SceneTools::ScenePlayer";

    // Registers `Write` and the class in the state (tolua++ opened first).
    static void Register(lua_State* state);
    // Makes every Lua state the Lua host creates from now on register the interface first.
    static void Install();
};

}  // namespace SceneTools
