#pragma once

extern "C" {
#include <lua.h>
}

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

// A script's handle on one scene layer (class "LuaSceneLayer" of module "TheGame"), or on
// none. Lua owns every handle and deletes it when it collects it; the layer is not owned
// and belongs to its scene, so scripts drop the handles of scenes that have gone.
//
// The methods read and write the layer's picture and the picture's window. Every method
// but "is_nil", "is_text_layer", "get_text" and "get_text_a_a_b_b" needs a layer with a
// picture; called on an empty handle, or with arguments of the wrong type, a method raises
// a Lua error that the calling script's protected call reports. "get_text" gives a new
// object of the type "std::wstring" that holds UTF-16 text; a copy that would take the texts
// handed to scripts past the bound on what scripts keep (HandedTexts) raises a Lua error.
class LuaSceneLayer {
public:
    static constexpr char kLuaType[] = "TheGame::LuaSceneLayer";
    static constexpr char kWideTextType[] = "std::wstring";
    // A scale within this of 0 has lost the size at scale 1: "set_scale" keeps that axis's size.
    static constexpr float kZeroScale = 0.0001f;

    explicit LuaSceneLayer(SceneTools::SceneLayer* layer) : layer_(layer) {}

    SceneTools::SceneLayer* GetLayer() const { return layer_; }

    // Declares the types and registers the class with its methods.
    static void Register(lua_State* state);

private:
    SceneTools::SceneLayer* layer_;
};

}  // namespace TheGame
