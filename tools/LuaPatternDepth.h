#pragma once

extern "C" {
#include <lua.h>
}

namespace GameTools {

// The pattern functions of script states: `string.find`, `match`, `gmatch` (with its old
// name `gfind`) and `gsub`, in place of the string library's. Lua 5.1's matcher nests one C
// call for each quantified item (`?`, `*`, `+`, `-`) and each capture bracket it passes, with
// no bound: a pattern of a hundred thousand such items overflowed the C stack, under pcall
// too. These functions refuse a pattern whose matching could nest deeper than kMaxDepth
// levels with the Lua error kRefusal before the library sees it, and hand every other call
// to the library's own function unchanged (argument errors included).
class LuaPatternDepth {
public:
    static constexpr int kMaxDepth = 200;
    static constexpr char kRefusal[] = "pattern too complex: its matching could nest deeper than 200 levels";

    // Replaces the functions in the string table (without metamethods); after the string
    // library is open. Strings' methods come from that table, so `s:match(p)` is covered.
    static void Register(lua_State* state);

    // How deeply the library's matcher can nest its calls for the pattern: the pattern's
    // text up to its first NUL byte (where the library ends it), a leading '^' skipped when
    // it anchors. A malformed pattern is counted up to where the library raises its error.
    static int Depth(const char* pattern, bool anchorSkipped);

private:
    static int Find(lua_State* state);
    static int Match(lua_State* state);
    static int GlobalMatch(lua_State* state);
    static int Substitute(lua_State* state);

    // Refuses the pattern in argument 2 when it nests too deep; otherwise runs the library's
    // function.
    static int RunChecked(lua_State* state, bool anchorSkipped);
    static bool IsTooDeep(lua_State* state, bool anchorSkipped);
    // The library's function (the first upvalue), run in this call's place on its arguments.
    static int RunLibraryFunction(lua_State* state);
    static void Replace(lua_State* state, int stringTable, const char* name, lua_CFunction wrapper);
};

}  // namespace GameTools
