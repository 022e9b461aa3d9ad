/*
 * Keeps the event listeners of scripts in two lists and calls the scripts back when an event
 * occurs. AddListener puts a record in pending_, and Update moves it to active_ and serves it by
 * comparing event names. Enter events read pending_ and exit events read active_, so when a call
 * comes relative to Update decides who hears it. Records are shared pointers: a pass works on a
 * copy of its list, and the removed flag tells it which records went meanwhile. Both lists share
 * the byte total heldBytes_, which changes only on adding and removing.
 */
#include "game/play/script/EventListenerRegistry.h"

#include <algorithm>

#include "engine/core/Controls.h"
#include "engine/core/KeyNames.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/script/ScriptCalls.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tools/ScriptLimits.h"

namespace TheGame {

namespace {

constexpr char kOnFrame[] = "on_frame";
constexpr char kOnClick[] = "on_click";
constexpr char kClickOnLayer[] = "click_on_layer";
constexpr char kMouseOnLayer[] = "mouse_on_layer";
constexpr char kMouseOutLayer[] = "mouse_out_layer";
constexpr char kOnEnter[] = "on_enter";
constexpr char kOnExit[] = "on_exit";

bool MouseButtonWentDown() {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    return controls != nullptr && controls->IsKeyPressed(CorvaneEngine::kPrimaryMouseButton);
}

// The hover flag of the layer's own window, else of its picture's window.
bool IsPointerOver(const SceneTools::SceneLayer* layer) {
    const CorvaneEngine::GUIWindow* window = layer != nullptr ? layer->GetInputWindow() : nullptr;
    return window != nullptr && window->hover;
}

float FrameTime() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    return timers != nullptr ? timers->GetFrameTime() : 0.0f;
}

}  // namespace

bool EventListenerRegistry::AddListener(std::string_view event, SceneTools::ScenePlayer* scene,
                                        SceneTools::SceneLayer* layer) {
    // This comes before the bound check, so repeating a listener that exists succeeds even when no
    // room is left, and costs nothing.
    if (event.find("layer") == std::string_view::npos && HasListener(event, scene)) return true;
    // "on_frame" has 8 characters and counts as 128 + 8 = 136 bytes.
    const size_t heldAfter = heldBytes_ + HeldBytesOf(event);
    if (!GameTools::ScriptLimits::MayKeep(heldBytes_, heldAfter)) return false;
    auto listener = std::make_shared<Listener>();
    listener->event = event;
    listener->scene = scene;
    listener->layer = layer;
    pending_.push_back(std::move(listener));
    // Raised only after the record is in the list, so a failed allocation leaves the total as it
    // was.
    heldBytes_ = heldAfter;
    return true;
}

bool EventListenerRegistry::HasListener(std::string_view event, const SceneTools::ScenePlayer* scene) const {
    const auto same = [&](const std::shared_ptr<Listener>& listener) {
        return listener->event == event && listener->scene == scene;
    };
    // Both lists are searched, since a listener added earlier in the same frame is still pending.
    return std::any_of(active_.begin(), active_.end(), same) || std::any_of(pending_.begin(), pending_.end(), same);
}

void EventListenerRegistry::Update() {
    // The move leaves heldBytes_ alone, because pending listeners are already counted.
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // The copy shares ownership, so a record that a callback removes lives until the pass ends and
    // its removed flag can still be read.
    const ListenerList snapshot = active_;
    for (const std::shared_ptr<Listener>& listener : snapshot) {
        if (!listener->removed) Serve(*listener);
    }
}

void EventListenerRegistry::Serve(Listener& listener) {
    const SceneTools::SceneScriptManager* scripts = listener.scene->GetScriptManager();
    if (listener.event == kOnFrame) {
        CallScriptsOnFrame(scripts, kCallback, FrameTime());
    } else if (listener.event == kOnClick) {
        const SceneTools::SceneLayer* top = listener.scene->GetTopHoveredLayer();
        // A click with no layer under the pointer is not reported.
        if (top != nullptr && MouseButtonWentDown())
            CallScriptsWithTwoStrings(scripts, kCallback, kOnClick, top->GetPath());
    } else if (listener.event == kClickOnLayer) {
        const SceneTools::SceneLayer* top = listener.scene->GetTopHoveredLayer();
        // Only the topmost hovered layer counts, so a click on something covering the listener's
        // layer does not reach it.
        if (listener.layer != nullptr && top == listener.layer && MouseButtonWentDown()) {
            CallScriptsWithString(scripts, kCallback, "click_on_" + listener.layer->GetPath());
        }
    } else if (listener.event == kMouseOnLayer) {
        ServePointer(listener, true);
    } else if (listener.event == kMouseOutLayer) {
        ServePointer(listener, false);
    }
}

// "mouse_on_" when the pointer came over the layer, "mouse_out_" when it left it.
void EventListenerRegistry::ServePointer(Listener& listener, bool onLayer) {
    // Compares the pointer now with the last served frame. pointerOver starts false, so a pointer
    // already resting on the layer gives "mouse_on_" at the first serving, while "mouse_out_"
    // needs an earlier frame with the pointer over it. Either flag can be true only if there is a
    // layer, so both branches have a path to report.
    const bool over = IsPointerOver(listener.layer);
    if (onLayer && !listener.pointerOver && over) {
        CallScriptsWithString(listener.scene->GetScriptManager(), kCallback, "mouse_on_" + listener.layer->GetPath());
    } else if (!onLayer && listener.pointerOver && !over) {
        CallScriptsWithString(listener.scene->GetScriptManager(), kCallback, "mouse_out_" + listener.layer->GetPath());
    }
    // The callback may have removed the listener; the flag of a removed one no longer matters.
    listener.pointerOver = IsPointerOver(listener.layer);
}

// Has to run before the Update that empties pending_; a listener already moved to active_ is not
// told.
void EventListenerRegistry::FireEnterForScene() { Deliver(pending_, kOnEnter, nullptr); }

void EventListenerRegistry::OnPlayerCreated(const SceneTools::ScenePlayer* scene) {
    Deliver(pending_, kOnEnter, scene);
}

void EventListenerRegistry::FireExitForScene() { Deliver(active_, kOnExit, nullptr); }

void EventListenerRegistry::OnPlayerDestroyed(const SceneTools::ScenePlayer* scene) {
    // The exit callbacks come first, while the scene's records are still listed. Listeners they
    // add land in pending_ and are dropped with the rest. The scene must still exist here, since
    // its script manager and name are read.
    Deliver(active_, kOnExit, scene);
    Remove(active_, scene);
    Remove(pending_, scene);
}

void EventListenerRegistry::RemoveByScene(const SceneTools::ScenePlayer* scene) { Remove(active_, scene); }

void EventListenerRegistry::Deliver(const ListenerList& list, const std::string& event,
                                    const SceneTools::ScenePlayer* scene) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a listener may change the list it is called from.
    const ListenerList snapshot = list;
    for (const std::shared_ptr<Listener>& listener : snapshot) {
        if (listener->removed || listener->event != event) continue;
        // A null scene means the listeners of every scene.
        if (scene != nullptr && listener->scene != scene) continue;
        const SceneTools::SceneScriptManager* scripts = listener->scene->GetScriptManager();
        const std::string& name = listener->scene->GetName();
        if (event == kOnExit) {
            CallScriptsOnExit(scripts, kCallback, name);
        } else {
            CallScriptsWithTwoStrings(scripts, kCallback, event, name);
        }
    }
}

void EventListenerRegistry::Remove(ListenerList& list, const SceneTools::ScenePlayer* scene) {
    // remove_if tests each record exactly once, so its bytes are subtracted once, by the same
    // formula that added them. Setting the flag makes a pass still walking an older copy skip the
    // record.
    const auto end = std::remove_if(list.begin(), list.end(), [&](const std::shared_ptr<Listener>& listener) {
        if (listener->scene != scene) return false;
        listener->removed = true;
        heldBytes_ -= HeldBytesOf(listener->event);
        return true;
    });
    list.erase(end, list.end());
}

}  // namespace TheGame
