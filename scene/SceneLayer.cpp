/*
 * Turns a scene element into a sprite with a window, ties it to events, lays it out each frame and
 * saves or restores its state. Setup has an order: the constructor, CreateSprite with parents
 * first, then SetAnimation and SetExternalSelection, and SubscribeAnimations before events are
 * fired. In a frame the clock and sub-animations move first, then CenterChildren places the
 * children and ApplySnap places the layer itself. The element, resources, parent and selection
 * window are plain pointers to objects owned elsewhere.
 */
#include "scene/SceneLayer.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Camera.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneLayerState.h"
#include "tools/NumberLists.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

using CorvaneEngine::GUIWindow;
using CorvaneEngine::ToWideString;
using CorvaneEngine::Vector2;

// Indexed by snap code.
constexpr std::array<std::string_view, 6> kHorizontalSnaps = {"none",          "left",           "right",
                                                              "left_absolute", "right_absolute", "center"};
constexpr std::array<std::string_view, 6> kVerticalSnaps = {"none",  "top", "bottom", "top_absolute", "bottom_absolute",
                                                            "center"};

// The code of a snap attribute; none when absent, fatal for a value outside the table.
SceneLayer::Snap ReadSnap(SceneLayer::Node& element, std::string_view attribute,
                          const std::array<std::string_view, 6>& values, std::u16string_view errorName) {
    const char* value = element.GetAttribute(attribute);
    if (value == nullptr) return SceneLayer::kSnapNone;
    for (size_t code = 0; code < values.size(); ++code) {
        // The comparison is exact, case included. The index of the match becomes the Snap, so the
        // tables must follow the order of the enum: "bottom" at 2 is kSnapFar.
        if (values[code] == value) return static_cast<SceneLayer::Snap>(code);
    }
    CorvaneEngine::RaiseFatalError(u"Wrong value for attribute " + std::u16string(errorName) + u"=\"" +
                                   ToWideString(value) + u"\"");
}

// Map names without blanks or control characters, as split at "|".
std::vector<std::string> MapNames(std::string_view value) {
    // There is one name from the start, so an empty value gives one empty name, and "a||b" gives
    // "a", "" and "b".
    std::vector<std::string> names(1);
    for (char c : value) {
        // Unsigned, so bytes from 0x80 up, as in UTF-8 text, stay in the name instead of comparing
        // as negative. Blanks inside a name are dropped too: "left door" becomes "leftdoor".
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) continue;
        if (c == '|') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

// The first element of the maps section with that tag.
SceneLayer::Node* FindMap(SceneLayer::Node* maps, const std::string& name) {
    // An absent section or an empty name counts as a missing map, which SubscribeAnimations makes
    // fatal.
    if (maps == nullptr || name.empty()) return nullptr;
    return maps->FindChild(name);
}

// The GUI manager must exist by the time a layer snaps to a screen edge.
CorvaneEngine::GUIManager& GUI() { return *CorvaneEngine::GUIManager::Instance(); }

}  // namespace

// The element is read again by CreateSprite, SetExternalSelection and SubscribeAnimations, so the
// XML tree has to outlive the setup, not just this call.
SceneLayer::SceneLayer(SceneLayer* parent, std::string path, Node* element, GameTools::DataKeeper* resources,
                       GUIWindow* parentWindow, int32_t windowLayer)
    : path_(std::move(path)),
      resources_(resources),
      element_(element),
      parentWindow_(parentWindow),
      parent_(parent),
      windowLayer_(windowLayer) {
    element_->ReadStringAttribute("cursor", cursor);
    if (const char* ignored = element_->GetAttribute("camera_ignored")) {
        // A number other than 0 turns this on; "0" or text that isn't a number leaves it off.
        cameraIgnored_ = std::strtol(ignored, nullptr, 10) != 0;
    }
    if (parent_ != nullptr) parent_->children_.push_back(this);
    ReadSnaps();
}

SceneLayer::~SceneLayer() {
    // The sub-animations point into the sprite's control.
    animation_.reset();
    sprite_.reset();
}

void SceneLayer::ReadSnaps() {
    hsnap_ = ReadSnap(*element_, "hsnap", kHorizontalSnaps, u"hsnap");
    vsnap_ = ReadSnap(*element_, "vsnap", kVerticalSnaps, u"vsnap");
    childrenHsnap_ = ReadSnap(*element_, "children_hsnap", kHorizontalSnaps, u"hsnap");
    childrenVsnap_ = ReadSnap(*element_, "children_vsnap", kVerticalSnaps, u"vsnap");
}

// The layer's name is empty until this runs. A child takes its parent's window only if the
// parent's sprite already exists; otherwise it keeps the window given to the constructor.
void SceneLayer::CreateSprite() {
    name_ = element_->GetName();
    sprite_ = std::make_unique<GameTools::Sprite2D>(*element_, *resources_);
    sprite_->SetName(path_);
    if (parent_ != nullptr && parent_->sprite_) parentWindow_ = parent_->GetWindow();
    sprite_->SetParent(parentWindow_);
    GUIWindow* window = GetWindow();
    window->SetLayer(windowLayer_);
    window->visible = true;
    window->UpdateVisible();
}

void SceneLayer::SetAnimation(std::unique_ptr<SceneAnimation> animation) { animation_ = std::move(animation); }

// Needs the other layer's sprite to be built, since its window is taken here. The value is
// resolved from this layer's path: "glow" on "room/door" means "room/glow". If two layers name the
// same selection, the later call becomes its owner.
void SceneLayer::SetExternalSelection(SceneLayerContainer& container) {
    const char* value = element_->GetAttribute("external_selection");
    if (value == nullptr) return;
    SceneLayer* selection = container.FindLayer(path_, value);
    if (selection == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Layer '" + ToWideString(path_) + u"': Cannot set selection layer with name '" +
                                       ToWideString(value) + u"'!");
    }
    selectionWindow_ = selection->GetWindow();
    selection->SetOwnerLayer(this);
}

void SceneLayer::SubscribeAnimations(SceneEventManager& events, const SceneAnimationContainer& animations, Node* maps) {
    const char* value = element_->GetAttribute("maps");
    if (value == nullptr) return;
    // Maps are taken in the order written, which is also the order in which this layer's actions
    // join an event.
    for (const std::string& mapName : MapNames(value)) {
        Node* map = FindMap(maps, mapName);
        if (map == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Layer '" + ToWideString(name_) + u"': Cannot find map '" +
                                           ToWideString(mapName) + u"'!");
        }
        SubscribeMap(events, animations, *map);
    }
}

void SceneLayer::SubscribeMap(SceneEventManager& events, const SceneAnimationContainer& animations, Node& map) {
    for (size_t i = 0; i < map.GetChildCount(); ++i) {
        Node& pair = *map.GetChild(i);
        if (pair.GetName().empty()) continue;
        const char* eventName = pair.GetAttribute("event");
        const char* animationName = pair.GetAttribute("animation");
        if (eventName == nullptr || animationName == nullptr) CorvaneEngine::RaiseFatalError(u"Wrong map!");
        // The first pair to mention an event creates it and later ones add to it, so one event can
        // drive layers through several maps.
        SceneEvent* event = events.Find(eventName);
        if (event == nullptr) event = events.CreateEvent(eventName);
        const SceneAnimationDescription* animation = animations.Find(animationName);
        if (animation == nullptr) {
            CorvaneEngine::RaiseFatalError(u"Subscribing layer '" + ToWideString(name_) + u"': Unknown animation: " +
                                           ToWideString(animationName));
        }
        // Both start at 0. If start_time gives only 0.5 and the parser leaves the second value
        // alone, DrawDelay sees a maximum of 0 and returns 0.5 each time.
        float delays[2] = {0.0f, 0.0f};
        if (const char* startTime = pair.GetAttribute("start_time")) GameTools::ParseFloatList(startTime, delays);
        event->AddAction(this, animation, delays[0], delays[1]);
    }
}

GUIWindow* SceneLayer::GetWindow() const { return sprite_ ? sprite_->GetControl() : nullptr; }

GUIWindow* SceneLayer::GetInputWindow() const { return selectionWindow_ != nullptr ? selectionWindow_ : GetWindow(); }

void SceneLayer::SetEnabled(bool enabled) {
    GUIWindow* window = GetInputWindow();
    if (window == nullptr) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

// Spreads the children across the width with equal gaps, the outer edges included, and centres
// each one vertically. In a width of 110, children of 20 and 30 leave 60 for three gaps, so they
// start at 20 and 60. Children too wide for the parent make the gap negative and overlap.
void SceneLayer::CenterChildren() {
    if (childrenHsnap_ != kSnapCenter) return;
    GUIWindow* window = GetWindow();
    if (window == nullptr) return;
    auto takesPart = [](const SceneLayer* child) {
        const GUIWindow* input = child->GetInputWindow();
        const GUIWindow* own = child->GetWindow();
        // Being enabled is read from the input window, being visible from the layer's own. A child
        // that fails either test takes up neither width nor a gap.
        return input != nullptr && own != nullptr && input->IsEffectivelyEnabled() && own->IsEffectivelyVisible();
    };
    float widths = 0.0f;
    int32_t count = 0;
    for (const SceneLayer* child : children_) {
        if (!takesPart(child)) continue;
        widths += child->GetWindow()->GetSize().x;
        ++count;
    }
    // There is one more gap than there are children, so the divisor is 1 even when no child takes
    // part.
    const float gap = (window->GetSize().x - widths) / static_cast<float>(count + 1);
    float x = gap;
    for (SceneLayer* child : children_) {
        if (!takesPart(child)) continue;
        GUIWindow* childWindow = child->GetWindow();
        childWindow->SetPosition({x, (window->GetSize().y - childWindow->GetSize().y) * 0.5f});
        x += childWindow->GetSize().x + gap;
    }
}

// In the container's update the parent's CenterChildren has already placed this layer, so a snap
// of its own overrides the centring on that axis.
void SceneLayer::ApplySnap() {
    if (!sprite_) return;
    SnapAxis(kHorizontal, hsnap_);
    SnapAxis(kVertical, vsnap_);
}

// Works out one coordinate and writes back the other as it was, so the two axes can follow
// different rules.
void SceneLayer::SnapAxis(Axis axis, Snap code) {
    if (code == kSnapNone) return;
    const bool horizontal = axis == kHorizontal;
    const float size = horizontal ? GetWindow()->GetSize().x : GetWindow()->GetSize().y;
    // The code that puts the layer at the low end of the axis: left, or bottom (y is up).
    const Snap low = horizontal ? kSnapNear : kSnapFar;
    const Snap lowAbsolute = horizontal ? kSnapNearAbsolute : kSnapFarAbsolute;
    const Snap highAbsolute = horizontal ? kSnapFarAbsolute : kSnapNearAbsolute;
    // Absolute snaps go by screen edges and need no parent, so they are settled before the parent
    // checks. With a visible right edge of 800, a layer 50 wide under "right_absolute" gets x 750.
    if (code == lowAbsolute || code == highAbsolute) {
        const CorvaneEngine::Camera* camera = GUI().GetCamera();
        const float lowEdge = horizontal ? GUI().GetVisibleLeft() : 0.0f;
        // The vertical edges are 0 and the GUI camera's view height, or 0 for both without a
        // camera.
        const float highEdge = horizontal ? GUI().GetVisibleRight() : camera != nullptr ? camera->viewHeight : 0.0f;
        Vector2 absolute = sprite_->GetAbsolutePosition();
        (horizontal ? absolute.x : absolute.y) = code == lowAbsolute ? lowEdge : highEdge - size;
        sprite_->SetAbsolutePosition(absolute);
        return;
    }
    const std::u16string_view name = horizontal ? u"hsnap" : u"vsnap";
    const GUIWindow* parent = parent_ != nullptr ? parent_->GetWindow() : nullptr;
    if (parent == nullptr)
        CorvaneEngine::RaiseFatalError(u"Cannot " + std::u16string(name) + u" root layer '" + ToWideString(path_) +
                                       u"'!!!");
    const float parentSize = horizontal ? parent->GetSize().x : parent->GetSize().y;
    // The low end is position 0 whatever the parent's size, so only the other places need a size
    // that isn't zero.
    if (code != low && parentSize == 0.0f) {
        const std::string_view value = (horizontal ? kHorizontalSnaps : kVerticalSnaps)[code];
        CorvaneEngine::RaiseFatalError(std::u16string(name) + u"=\"" + ToWideString(value) + u"\" failed! Layer: '" +
                                       ToWideString(path_) + u"', parent layer zero " +
                                       (horizontal ? u"width" : u"height"));
    }
    // In a parent 600 high, a layer 100 high goes to 0 for "bottom", 250 for "center" and 500 for
    // "top".
    const float place = code == low ? 0.0f : code == kSnapCenter ? (parentSize - size) * 0.5f : parentSize - size;
    Vector2 position = sprite_->GetPosition();
    (horizontal ? position.x : position.y) = place;
    sprite_->SetPosition(position);
}

// The sum starts from windowLayer_ each time, so heights don't pile up: window layer 4 with height
// 3 and then 5 ends at 9. Without a sprite the number is only remembered.
void SceneLayer::SetHeight(int32_t height) {
    height_ = height;
    if (GUIWindow* window = GetWindow()) window->SetLayer(windowLayer_ + height);
}

void SceneLayer::SetFlip(bool flip) {
    // Flips only on a difference, so repeating a call with the same flag doesn't turn the image
    // back.
    if (!sprite_ || flip == sprite_->IsMirroredU()) return;
    sprite_->FlipHorizontal();
}

// Fills a record made beforehand. Without a sprite the visual fields keep what they held, and
// sub-animations are saved only if the record already has an animation state. Visible and enabled
// are the window's own flags, not the effective ones.
void SceneLayer::SaveState(SceneLayerState& record) const {
    record.name = name_;
    record.clock = clock_;
    record.cursor = cursor;
    record.height = height_;
    record.scenePlayerState = scenePlayerState;
    if (sprite_) {
        const GUIWindow* window = GetWindow();
        record.opacity = sprite_->GetAlpha();
        record.visible = window->visible;
        record.enabled = window->enabled;
        record.position = sprite_->GetPosition();
        record.scale = sprite_->GetScale();
        record.color = sprite_->GetColor();
        record.flipped = sprite_->IsMirroredU();
        record.rotation = sprite_->GetRotationAngle();
        record.pivot = sprite_->GetPivot();
    }
    if (animation_ && record.animation) animation_->SaveState(*record.animation);
}

// The record's name is not compared with the layer's, so the caller has to pair records and layers
// correctly.
void SceneLayer::LoadState(const SceneLayerState& record) {
    clock_ = record.clock;
    if (sprite_) {
        GUIWindow* window = GetWindow();
        window->visible = record.visible;
        window->UpdateVisible();
        window->enabled = record.enabled;
        window->UpdateEnabled();
        sprite_->SetAlpha(record.opacity);
        sprite_->SetPosition(record.position);
        sprite_->SetSize(record.scale);
        sprite_->SetColor(record.color);
        SetHeight(record.height);
        if (record.flipped) SetFlip(true);
        sprite_->SetRotation(record.pivot, record.rotation);
    } else {
        height_ = record.height;
    }
    cursor = record.cursor;
    scenePlayerState = record.scenePlayerState;
    if (animation_ && record.animation) animation_->LoadState(*record.animation);
}

}  // namespace SceneTools
