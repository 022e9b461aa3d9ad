#pragma once

extern "C" {
#include <lua.h>
}

namespace GameTools {

// The Lua side of the script storage: the class "GameTools::ScriptStorage" whose
// "__index" and "__newindex" become the metamethods of storage objects, so scripts use
// a storage like a table. Keys are texts (a number key is its text); values are numbers
// (text that reads as a number too), booleans, texts and tables (a table assigns a new,
// empty nested storage, which the script fills through the field afterwards). A write
// that would take the storage past its bound (ScriptStorage) raises "storage would grow
// past its bound of <bound>".
class ScriptStorageBinding {
public:
    static constexpr char kLuaType[] = "GameTools::ScriptStorage";

    static void Register(lua_State* state);

private:
    static int Index(lua_State* state);
    static int NewIndex(lua_State* state);
};

}  // namespace GameTools
