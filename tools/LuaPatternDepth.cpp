#include "tools/LuaPatternDepth.h"

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "tools/LuaBoundary.h"

// The matcher recurses in two places only: from a quantified single-character class into
// the rest of the pattern, and from a capture bracket into the rest of the pattern. Every
// other item (a plain class, `%b`, `%f`, a back-reference, `$`) continues in the same call.
// The pattern is only ever read forwards, so the deepest nesting is one call per such item
// between the pattern's start and its end.

namespace GameTools {

namespace {

constexpr char kEscape = '%';

bool IsQuantifier(char c) { return c == '?' || c == '*' || c == '+' || c == '-'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the single-character class at p (a character, `%x` or a set) ends, found as the
// library finds it; null where the library raises "malformed pattern".
const char* ClassEnd(const char* p) {
    const char first = *p++;
    if (first == kEscape) return *p == '\0' ? nullptr : p + 1;
    if (first != '[') return p;
    if (*p == '^') ++p;
    do {  // a set's first character is taken even when it is ']'
        if (*p == '\0') return nullptr;
        if (*p++ == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    return p + 1;
}

// Where a `%bxy`, `%f[set]` or back-reference at p ends; p itself for any other item, and
// null where the library raises its error (a `%b` cut short, a `%f` without a set).
const char* SkipFlatEscape(const char* p) {
    if (p[0] != kEscape) return p;
    switch (p[1]) {
        case 'b':
            return p[2] != '\0' && p[3] != '\0' ? p + 4 : nullptr;
        case 'f':
            return p[2] == '[' ? ClassEnd(p + 2) : nullptr;
        default:
            return IsDigit(p[1]) ? p + 2 : p;
    }
}

}  // namespace

void LuaPatternDepth::Register(lua_State* state) {
    lua_pushliteral(state, LUA_STRLIBNAME);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_istable(state, -1)) {
        const int strings = lua_gettop(state);
        lua_getfield(state, strings, "gmatch");  // the library's, which `gfind` may name too
        Replace(state, strings, "find", LuaBoundary::Guarded<Find>);
        Replace(state, strings, "match", LuaBoundary::Guarded<Match>);
        Replace(state, strings, "gmatch", LuaBoundary::Guarded<GlobalMatch>);
        Replace(state, strings, "gsub", LuaBoundary::Guarded<Substitute>);
        lua_getfield(state, strings, "gfind");
        if (lua_rawequal(state, -1, -2)) {
            lua_getfield(state, strings, "gmatch");
            lua_setfield(state, strings, "gfind");
        }
        lua_pop(state, 2);
    }
    lua_pop(state, 1);
}

void LuaPatternDepth::Replace(lua_State* state, int stringTable, const char* name, lua_CFunction wrapper) {
    lua_pushstring(state, name);
    lua_pushvalue(state, -1);
    lua_rawget(state, stringTable);
    if (!lua_iscfunction(state, -1)) {
        lua_pop(state, 2);
        return;
    }
    lua_pushcclosure(state, wrapper, 1);
    lua_rawset(state, stringTable);
}

int LuaPatternDepth::Depth(const char* pattern, bool anchorSkipped) {
    const char* p = anchorSkipped && *pattern == '^' ? pattern + 1 : pattern;
    int depth = 0;
    int captures = 0;    // begun on the way, as the library counts them
    int unfinished = 0;  // begun and not closed yet
    while (p != nullptr && *p != '\0') {
        if (*p == '(') {
            if (captures == LUA_MAXCAPTURES) break;  // the library: "too many captures"
            ++captures;
            ++depth;
            const bool position = p[1] == ')';
            if (!position) ++unfinished;
            p += position ? 2 : 1;
        } else if (*p == ')') {
            if (unfinished == 0) break;  // the library: "invalid pattern capture"
            --unfinished;
            ++depth;
            ++p;
        } else if (const char* next = SkipFlatEscape(p); next != p) {
            p = next;
        } else {
            p = ClassEnd(p);
            if (p != nullptr && IsQuantifier(*p)) {
                ++depth;
                ++p;
            }
        }
    }
    return depth;
}

int LuaPatternDepth::Find(lua_State* state) {
    if (lua_toboolean(state, 4)) return RunLibraryFunction(state);  // a plain search matches no pattern
    return RunChecked(state, true);
}

int LuaPatternDepth::Match(lua_State* state) { return RunChecked(state, true); }

// The library's gmatch takes a leading '^' as a character to match.
int LuaPatternDepth::GlobalMatch(lua_State* state) { return RunChecked(state, false); }

int LuaPatternDepth::Substitute(lua_State* state) { return RunChecked(state, true); }

int LuaPatternDepth::RunChecked(lua_State* state, bool anchorSkipped) {
    if (IsTooDeep(state, anchorSkipped)) return luaL_error(state, "%s", kRefusal);
    return RunLibraryFunction(state);
}

// A pattern that is neither text nor a number is left to the library's argument error.
bool LuaPatternDepth::IsTooDeep(lua_State* state, bool anchorSkipped) {
    const int type = lua_type(state, 2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    return Depth(lua_tostring(state, 2), anchorSkipped) > kMaxDepth;
}

// Called directly rather than through lua_call: the library's function then reports its
// argument errors under the name the script called it by, and takes no C call level more.
int LuaPatternDepth::RunLibraryFunction(lua_State* state) { return lua_tocfunction(state, lua_upvalueindex(1))(state); }

}  // namespace GameTools
