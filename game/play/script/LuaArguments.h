#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

extern "C" {
#include <lua.h>
}
#include <tolua++.h>

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

// Reading the arguments of the game module's methods and pushing their results. A check
// that fails raises a Lua error naming the method, which the calling script's protected
// call reports; so the checks run before the method holds anything with a destructor.
//
// As tolua++ reads them: a text is a string or a number (nil and an absent optional text
// read as ""), a number is a number or numeric text, a boolean is a boolean or nil.
class LuaArguments {
public:
    struct Method {
        const char* name;
        lua_CFunction function;
    };

    // Opens tolua++ and declares the class in module "TheGame" with its methods in order;
    // the collector deletes the objects Lua owns. The class's type is declared before.
    static void RegisterClass(lua_State* state, const char* className, const char* luaType, lua_CFunction collector,
                              std::span<const Method> methods);

    // The object of that type in argument 1, else the error "invalid 'self' in function ...".
    static void* Self(lua_State* state, const char* luaType, const char* function);
    [[noreturn]] static void Raise(lua_State* state, const char* function, const char* problem);

    // A scene player, or null for nil or an absent argument; anything else is an error.
    static SceneTools::ScenePlayer* Scene(lua_State* state, int index, const char* function);
    static std::string_view OptionalText(lua_State* state, int index, const char* function);
    static lua_Number Number(lua_State* state, int index, const char* function);
    // A placeholder number: absent, or a number that is not used.
    static void Placeholder(lua_State* state, int index, const char* function);
    static bool Boolean(lua_State* state, int index, const char* function);

    // The number truncated toward zero as a 32-bit integer, taken modulo 2^32; numbers
    // without an integer value (not a number, infinite, beyond 2^63) give 0.
    static uint32_t TruncatedBits(lua_Number number);
    // The number as a 32-bit float; numbers beyond its range become infinite.
    static float Float(lua_Number number);

    static void PushText(lua_State* state, std::string_view text) { lua_pushlstring(state, text.data(), text.size()); }

    // Gives Lua a new object of the registered type that Lua owns: the type's collector
    // deletes it. It waits in a slot until Lua holds it, so an allocation failure while it
    // is pushed loses nothing.
    template <typename T, typename... Arguments>
    static void PushOwned(lua_State* state, const char* luaType, const Arguments&... arguments) {
        std::unique_ptr<T>& waiting = Waiting<T>();
        waiting = std::make_unique<T>(arguments...);
        tolua_pushusertype(state, waiting.get(), luaType);
        tolua_register_gc(state, lua_gettop(state));
        MarkOwned(state, lua_gettop(state));
        static_cast<void>(waiting.release());
    }

    // What a collector tells of an object it is about to delete: by default nothing.
    template <typename T>
    static void NothingToTell(const T&) {}

    // The collector of a type whose objects Lua owns (LuaType names T's registered type).
    // It deletes only an object of that type that Lua owns, after telling Released of it;
    // anything else in argument 1 is left alone.
    template <typename T, const char* LuaType, void (*Released)(const T&) = NothingToTell<T>>
    static int Collect(lua_State* state) {
        const T* object = static_cast<T*>(TakeOwned(state, LuaType));
        if (object != nullptr) Released(*object);
        delete object;
        return 0;
    }

    // Makes Collect<T, LuaType, Released> the collector of a declared type.
    template <typename T, const char* LuaType, void (*Released)(const T&) = NothingToTell<T>>
    static void SetCollector(lua_State* state) {
        SetCollector(state, LuaType, Collect<T, LuaType, Released>);
    }

private:
    static void SetCollector(lua_State* state, const char* luaType, lua_CFunction collector);
    // Records that Lua owns the object at the index (a user object PushOwned made).
    static void MarkOwned(lua_State* state, int index);
    // The object in argument 1 when it is a user object of exactly that type which Lua
    // owns; Lua's claim ends, and the user object holds no object from then on, so nothing
    // reads the object through it again. Null for anything else.
    static void* TakeOwned(lua_State* state, const char* luaType);
    static void PushOwnedObjects(lua_State* state);

    template <typename T>
    static std::unique_ptr<T>& Waiting() {
        static std::unique_ptr<T> object;
        return object;
    }
};

}  // namespace TheGame
