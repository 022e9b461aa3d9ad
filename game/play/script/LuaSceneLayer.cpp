/*
 * Gives Lua scripts access to a scene layer, its picture, window, text and animations. A body
 * resolves argument 1 in steps, from handle to layer to picture to window, and raises a Lua error
 * at the first one missing; the text methods go through TextLabel instead, which answers null.
 * Setters read their arguments before changing anything, so a failed check leaves the layer as it
 * was. Objects returned to scripts are made by PushOwned and deleted by Lua's collector, which for
 * texts also reports to HandedTexts.
 */
#include "game/play/script/LuaSceneLayer.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/core/Transform.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/script/HandedTexts.h"
#include "game/play/script/LuaAnimationControl.h"
#include "game/play/script/LuaArguments.h"
#include "scene/SceneLayer.h"
#include "tools/LuaBoundary.h"
#include "tools/ScriptLimits.h"
#include "tools/Sprite2D.h"

namespace TheGame {

namespace {

using CorvaneEngine::Vector2;
using GameTools::LuaBoundary;
using GameTools::Sprite2D;

// A text result waits here until it is pushed: nothing with a destructor lives in a body
// while Lua may raise an error.
std::string& ResultText() {
    // One string shared by all calls: each result overwrites the last, so it must be pushed before
    // anything else writes here.
    static std::string text;
    return text;
}

const std::u16string& EmptyWideText() {
    // Static, so GetText can hold a reference to it just as to a label's text.
    static const std::u16string text;
    return text;
}

// Null means an empty handle and is left to the caller; only a bad argument 1 raises here.
SceneTools::SceneLayer* HeldLayer(lua_State* state, const char* function) {
    return static_cast<LuaSceneLayer*>(LuaArguments::Self(state, LuaSceneLayer::kLuaType, function))->GetLayer();
}

SceneTools::SceneLayer& Layer(lua_State* state, const char* function) {
    SceneTools::SceneLayer* layer = HeldLayer(state, function);
    if (layer == nullptr) LuaArguments::Raise(state, function, "the handle holds no layer");
    return *layer;
}

Sprite2D& Picture(lua_State* state, const char* function) {
    Sprite2D* sprite = Layer(state, function).GetSprite();
    // Both pointers are checked here, which is why Window and SetScale dereference GetControl
    // without a test of their own.
    if (sprite == nullptr || sprite->GetControl() == nullptr)
        LuaArguments::Raise(state, function, "the layer has no picture");
    return *sprite;
}

CorvaneEngine::GUIWindow& Window(lua_State* state, const char* function) {
    return *Picture(state, function).GetControl();
}

// The label of a text layer; null for any other layer and for an empty handle.
CorvaneEngine::GUITextLabel* TextLabel(lua_State* state, const char* function) {
    const SceneTools::SceneLayer* layer = HeldLayer(state, function);
    const Sprite2D* sprite = layer != nullptr ? layer->GetSprite() : nullptr;
    if (sprite == nullptr || sprite->GetType() != GameTools::SpriteDescription::kTextLabel) return nullptr;
    // A null control passes through the cast as null, so a text sprite without a window counts as
    // no text layer.
    return dynamic_cast<CorvaneEngine::GUITextLabel*>(sprite->GetControl());
}

float FloatArgument(lua_State* state, int index, const char* function) {
    return LuaArguments::Float(LuaArguments::Number(state, index, function));
}

// The placeholder numbers a getter accepts after self.
void Placeholders(lua_State* state, int count, const char* function) {
    // Indices start at 2 because self is argument 1: a count of 2 checks arguments 2 and 3.
    // Missing ones pass, but a value that is not a number raises an error.
    for (int index = 2; index < 2 + count; ++index) LuaArguments::Placeholder(state, index, function);
}

int PushPair(lua_State* state, float x, float y) {
    lua_pushnumber(state, x);
    lua_pushnumber(state, y);
    return 2;
}

int IsNil(lua_State* state) {
    lua_pushboolean(state, HeldLayer(state, "is_nil") == nullptr);
    return 1;
}

int GetName(lua_State* state) {
    // Needs just the layer, so a layer without a picture still gives its name; the same holds for
    // the path.
    LuaArguments::PushText(state, Layer(state, "get_name").GetName());
    return 1;
}

int GetFullPath(lua_State* state) {
    LuaArguments::PushText(state, Layer(state, "get_full_path").GetPath());
    return 1;
}

int GetPosition(lua_State* state) {
    const Sprite2D& sprite = Picture(state, "get_position");
    Placeholders(state, 2, "get_position");
    const Vector2 position = sprite.GetPosition();
    return PushPair(state, position.x, position.y);
}

int SetPosition(lua_State* state) {
    Sprite2D& sprite = Picture(state, "set_position");
    // Both coordinates are read before the sprite moves, so a bad y does not leave a changed x
    // behind.
    const float x = FloatArgument(state, 2, "set_position");
    const float y = FloatArgument(state, 3, "set_position");
    sprite.SetPosition(Vector2{x, y});
    return 0;
}

int GetAlpha(lua_State* state) {
    lua_pushnumber(state, Picture(state, "get_alpha").GetAlpha());
    return 1;
}

// The picture keeps the value as given; its window shows it clamped to 0..1.
int SetAlpha(lua_State* state) {
    Sprite2D& sprite = Picture(state, "set_alpha");
    sprite.SetAlpha(FloatArgument(state, 2, "set_alpha"));
    return 0;
}

int GetEnabled(lua_State* state) {
    // Asks for the effective state, not for the enabled field that set_enabled writes.
    lua_pushboolean(state, Window(state, "get_enabled").IsEffectivelyEnabled());
    return 1;
}

int SetEnabled(lua_State* state) {
    CorvaneEngine::GUIWindow& window = Window(state, "set_enabled");
    window.enabled = LuaArguments::Boolean(state, 2, "set_enabled");
    // Comes after the write so that it works from the new flag.
    window.UpdateEnabled();
    return 0;
}

int GetSize(lua_State* state) {
    const CorvaneEngine::GUIWindow& window = Window(state, "get_size");
    Placeholders(state, 2, "get_size");
    // The window's size, which set_scale changes along with the scale; get_scale reads the sprite
    // instead.
    return PushPair(state, window.GetSize().x, window.GetSize().y);
}

int GetScale(lua_State* state) {
    const Sprite2D& sprite = Picture(state, "get_scale");
    Placeholders(state, 2, "get_scale");
    return PushPair(state, sprite.GetScale().x, sprite.GetScale().y);
}

// One axis of the window's size rescaled from the old scale to the new one.
float Rescaled(float size, float oldScale, float newScale) {
    // Dividing by a scale near 0 would blow the size up, so the size is kept. The negated
    // comparison also keeps it when the old scale is not a number.
    if (!(std::fabs(oldScale) > LuaSceneLayer::kZeroScale)) return size;
    // Dividing first recovers the size at scale 1: 200 at scale 2 is 100, and a new scale of 3
    // makes it 300.
    return size / oldScale * newScale;
}

int SetScale(lua_State* state) {
    Sprite2D& sprite = Picture(state, "set_scale");
    // Braces evaluate left to right, so a bad x is reported before a bad y.
    const Vector2 scale{FloatArgument(state, 2, "set_scale"), FloatArgument(state, 3, "set_scale")};
    CorvaneEngine::GUIWindow& window = *sprite.GetControl();
    // The old scale and the window's size must be read before SetSize below, which replaces both.
    const Vector2 old = sprite.GetScale();
    const Vector2 size{Rescaled(window.GetSize().x, old.x, scale.x), Rescaled(window.GetSize().y, old.y, scale.y)};
    // The sprite stores the scale; the size it gives the window is replaced by ours.
    sprite.SetSize(scale);
    // Has to follow the sprite's SetSize, or that call would overwrite this size.
    window.SetSize(size);
    // Runs last, once the scale and the size are both in place.
    sprite.UpdateTransform();
    return 0;
}

int GetHeight(lua_State* state) {
    // What scripts call height is the window's layer number.
    lua_pushnumber(state, Window(state, "get_height").GetLayer());
    return 1;
}

int SetHeight(lua_State* state) {
    CorvaneEngine::GUIWindow& window = Window(state, "set_height");
    // The cast back to a signed type restores negative heights: -1 passes through as 4294967295
    // and ends as -1. Fractions drop toward zero, so 3.9 sets 3.
    const auto height = static_cast<int32_t>(LuaArguments::TruncatedBits(LuaArguments::Number(state, 2, "set_height")));
    window.SetLayer(height);
    return 0;
}

int GetColor(lua_State* state) {
    // The alpha is not returned here; get_alpha gives it.
    const CorvaneEngine::Color color = Picture(state, "get_color").GetColor();
    Placeholders(state, 3, "get_color");
    lua_pushnumber(state, color.r);
    lua_pushnumber(state, color.g);
    lua_pushnumber(state, color.b);
    return 3;
}

// Red, green and blue change; the alpha stays.
int SetColor(lua_State* state) {
    Sprite2D& sprite = Picture(state, "set_color");
    // Starting from the current colour carries the alpha over. The changes go to a local copy, so
    // an error in a later argument leaves the picture's colour alone.
    CorvaneEngine::Color color = sprite.GetColor();
    color.r = FloatArgument(state, 2, "set_color");
    color.g = FloatArgument(state, 3, "set_color");
    color.b = FloatArgument(state, 4, "set_color");
    sprite.SetColor(color);
    return 0;
}

int GetRotate(lua_State* state) {
    const Sprite2D& sprite = Picture(state, "get_rotate");
    Placeholders(state, 3, "get_rotate");
    // Angle, pivot x, pivot y: the order in which set_rotate takes them.
    lua_pushnumber(state, sprite.GetRotationAngle());
    lua_pushnumber(state, sprite.GetPivot().x);
    lua_pushnumber(state, sprite.GetPivot().y);
    return 3;
}

int SetRotate(lua_State* state) {
    Sprite2D& sprite = Picture(state, "set_rotate");
    const float angle = FloatArgument(state, 2, "set_rotate");
    const Vector2 pivot{FloatArgument(state, 3, "set_rotate"), FloatArgument(state, 4, "set_rotate")};
    // SetRotation takes the pivot first, the reverse of the script's argument order.
    sprite.SetRotation(pivot, angle);
    return 0;
}

int GetShader(lua_State* state) {
    CorvaneEngine::AnimationControl* control = Picture(state, "get_shader").GetFrameAnimation();
    // A null control is wrapped as well, so the script gets a handle either way and can ask its
    // "is_nil". Each call makes a new handle.
    LuaArguments::PushOwned<LuaAnimationControl>(state, LuaAnimationControl::kLuaType, control);
    return 1;
}

int GetModel(lua_State* state) {
    CorvaneEngine::AnimationControl* control = Picture(state, "get_model").GetModelAnimation();
    // As in get_shader, the handle is made even when the control is null.
    LuaArguments::PushOwned<LuaAnimationControl>(state, LuaAnimationControl::kLuaType, control);
    return 1;
}

int IsTextLayer(lua_State* state) {
    lua_pushboolean(state, TextLabel(state, "is_text_layer") != nullptr);
    return 1;
}

// A copy that would take the texts handed to scripts past the bound on what scripts keep is
// refused; before that, the calling state's garbage is collected, as copies the script no
// longer holds may wait there for Lua's collector.
int GetText(lua_State* state) {
    const CorvaneEngine::GUITextLabel* label = TextLabel(state, "get_text");
    // A layer that is not a text layer, or an empty handle, yields an empty text rather than an
    // error.
    const std::u16string& text = label != nullptr ? label->GetText() : EmptyWideText();
    if (!HandedTexts::MayHand(text)) lua_gc(state, LUA_GCCOLLECT, 0);
    // Asked again because the collection may have freed copies: the collector of each one tells
    // HandedTexts::Collected.
    if (!HandedTexts::MayHand(text)) {
        // A plain array, as Raise leaves without running destructors; snprintf cuts a message that
        // would not fit.
        char problem[96];
        std::snprintf(problem, sizeof problem, "texts handed to scripts would grow past their bound of %s",
                      GameTools::ScriptLimits::DescribeKeptBound().text);
        LuaArguments::Raise(state, "get_text", problem);
    }
    LuaArguments::PushOwned<std::u16string>(state, LuaSceneLayer::kWideTextType, text);
    // Counted only once Lua holds the copy. If the push raises an error, this line is not reached
    // and nothing is counted.
    HandedTexts::Handed(text);
    return 1;
}

// The laid-out text's box: minimum x, minimum y, maximum x, maximum y.
int GetTextBox(lua_State* state) {
    CorvaneEngine::GUITextLabel* label = TextLabel(state, "get_text_a_a_b_b");
    if (label == nullptr) {
        // An empty handle gets this zero box as well; only a wrong self raises an error.
        ResultText() = "0 0 0 0";
    } else {
        // The box is taken from what Refresh returns, so it is asked for on each call instead of
        // being remembered.
        const CorvaneEngine::Transform& bounds = label->Refresh();
        // The temporary strings of this sum are destroyed when the statement ends, before PushText
        // can raise a Lua error and skip their destructors.
        ResultText() = CorvaneEngine::FloatToString(bounds.localMin.x, 6) + " " +
                       CorvaneEngine::FloatToString(bounds.localMin.y, 6) + " " +
                       CorvaneEngine::FloatToString(bounds.localMax.x, 6) + " " +
                       CorvaneEngine::FloatToString(bounds.localMax.y, 6);
    }
    LuaArguments::PushText(state, ResultText());
    return 1;
}

constexpr LuaArguments::Method kMethods[] = {
    {"is_nil", LuaBoundary::Guarded<IsNil>},
    {"get_name", LuaBoundary::Guarded<GetName>},
    {"get_full_path", LuaBoundary::Guarded<GetFullPath>},
    {"get_position", LuaBoundary::Guarded<GetPosition>},
    {"set_position", LuaBoundary::Guarded<SetPosition>},
    {"get_alpha", LuaBoundary::Guarded<GetAlpha>},
    {"set_alpha", LuaBoundary::Guarded<SetAlpha>},
    {"get_enabled", LuaBoundary::Guarded<GetEnabled>},
    {"set_enabled", LuaBoundary::Guarded<SetEnabled>},
    {"get_size", LuaBoundary::Guarded<GetSize>},
    {"get_scale", LuaBoundary::Guarded<GetScale>},
    {"set_scale", LuaBoundary::Guarded<SetScale>},
    {"get_height", LuaBoundary::Guarded<GetHeight>},
    {"set_height", LuaBoundary::Guarded<SetHeight>},
    {"get_color", LuaBoundary::Guarded<GetColor>},
    {"set_color", LuaBoundary::Guarded<SetColor>},
    {"get_rotate", LuaBoundary::Guarded<GetRotate>},
    {"set_rotate", LuaBoundary::Guarded<SetRotate>},
    {"get_shader", LuaBoundary::Guarded<GetShader>},
    {"get_model", LuaBoundary::Guarded<GetModel>},
    {"is_text_layer", LuaBoundary::Guarded<IsTextLayer>},
    {"get_text", LuaBoundary::Guarded<GetText>},
    {"get_text_a_a_b_b", LuaBoundary::Guarded<GetTextBox>},
};
// Adding or removing a method means changing this count too.
static_assert(std::size(kMethods) == 23);

}  // namespace

void LuaSceneLayer::Register(lua_State* state) {
    tolua_open(state);
    // Scripts receive objects of all three types from these methods, or call the methods on them,
    // so the types are declared before any is pushed. The animation type is merely declared here;
    // its methods and collector come from LuaAnimationControl::Register.
    tolua_usertype(state, kWideTextType);
    tolua_usertype(state, kLuaType);
    tolua_usertype(state, LuaAnimationControl::kLuaType);
    // The wide text type has no class of its own to bring a collector, so one is set directly on
    // its declared type. Collected is told of each text before its deletion, balancing the Handed
    // call in GetText.
    LuaArguments::SetCollector<std::u16string, kWideTextType, HandedTexts::Collected>(state);
    LuaArguments::RegisterClass(state, "LuaSceneLayer", kLuaType, LuaArguments::Collect<LuaSceneLayer, kLuaType>,
                                kMethods);
}

}  // namespace TheGame
