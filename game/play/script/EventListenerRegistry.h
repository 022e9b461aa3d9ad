#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

// The event listeners of a place's scripts. A listener added by a script waits, pending,
// until the next registry frame, then stays active until its scene goes. Every frame the
// registry calls `_event_listener_callback` in the scripts of each active listener's scene
// for "on_frame", "on_click", "click_on_layer", "mouse_on_layer" and "mouse_out_layer";
// "on_enter" and "on_exit" are delivered when scenes start and end. Any other event name
// is kept and never delivered.
//
// Every delivery walks a snapshot of its list, so callbacks may add and remove listeners:
// a listener removed during a pass is not served afterwards, and one added during a pass
// waits for the next registry frame.
//
// A script can add listeners without end (two "click_on_layer" listeners for one layer are
// two records), so the registry counts what they hold in bytes (each event name and a fixed
// cost for the bookkeeping of each listener) and keeps them within the bound on what scripts
// keep.
class EventListenerRegistry {
public:
    static constexpr char kCallback[] = "_event_listener_callback";
    // The counted bookkeeping of a listener besides its event name.
    static constexpr size_t kListenerCost = 128;

    struct Listener {
        std::string event;
        SceneTools::ScenePlayer* scene = nullptr;
        SceneTools::SceneLayer* layer = nullptr;  // none for listeners without a layer
        bool pointerOver = false;
        bool removed = false;
    };
    using ListenerList = std::vector<std::shared_ptr<Listener>>;

    EventListenerRegistry() = default;
    EventListenerRegistry(const EventListenerRegistry&) = delete;
    EventListenerRegistry& operator=(const EventListenerRegistry&) = delete;

    // Adds a pending listener. An event whose name does not contain "layer" is added once
    // per scene: a second one for the same event and scene is dropped, whatever its layer.
    // False, with nothing added, when the listener would take the listeners past the bound
    // on what scripts keep.
    [[nodiscard]] bool AddListener(std::string_view event, SceneTools::ScenePlayer* scene,
                                   SceneTools::SceneLayer* layer);
    // The registry frame: pending listeners become active, then each active one is served.
    void Update();
    // "on_enter" to every pending "on_enter" listener, when the place has loaded.
    void FireEnterForScene();
    // "on_enter" to the scene's pending "on_enter" listeners, when the scene was created.
    void OnPlayerCreated(const SceneTools::ScenePlayer* scene);
    // "on_exit" to every active "on_exit" listener, when the place ends.
    void FireExitForScene();
    // "on_exit" to the scene's active "on_exit" listeners, then every listener of the scene,
    // active or pending, goes.
    void OnPlayerDestroyed(const SceneTools::ScenePlayer* scene);
    // Removes the scene's active listeners; its pending ones stay.
    void RemoveByScene(const SceneTools::ScenePlayer* scene);

    const ListenerList& GetActive() const { return active_; }
    const ListenerList& GetPending() const { return pending_; }
    size_t GetHeldBytes() const { return heldBytes_; }

private:
    static size_t HeldBytesOf(std::string_view event) { return kListenerCost + event.size(); }
    bool HasListener(std::string_view event, const SceneTools::ScenePlayer* scene) const;
    void Serve(Listener& listener);
    void ServePointer(Listener& listener, bool onLayer);
    // Calls the "on_enter" or "on_exit" listeners of the list (of the scene, when one is given).
    static void Deliver(const ListenerList& list, const std::string& event, const SceneTools::ScenePlayer* scene);
    void Remove(ListenerList& list, const SceneTools::ScenePlayer* scene);

    ListenerList active_;
    ListenerList pending_;
    size_t heldBytes_ = 0;
};

}  // namespace TheGame
