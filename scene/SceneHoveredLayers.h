#pragma once

#include <cstdint>
#include <map>

namespace SceneTools {

class SceneLayer;
class ScenePlayer;

// The hovered layers of every running scene in one process-wide registry, ordered by depth
// key (the negated total window layer), so that the first entry is the front-most hovered
// layer of all scenes: the layer a click reaches and whose cursor shows. One entry per key;
// a later registration under a key replaces the entry. Each scene replaces only its own
// entries.
class SceneHoveredLayers {
public:
    struct Entry {
        SceneLayer* layer;
        ScenePlayer* scenePlayer;
    };
    using Registry = std::map<int32_t, Entry>;

    // Under the negated total layer of the layer's window; a layer that is another layer's
    // selection enters its owner there and itself one step behind.
    static void Register(SceneLayer& layer, ScenePlayer* scenePlayer);
    // Removes every entry of the scene player.
    static void Unregister(const ScenePlayer* scenePlayer);
    // The front-most entry, or null when nothing is hovered.
    static const Entry* Front();
    static const Registry& GetEntries() { return Entries(); }

private:
    static Registry& Entries();
};

}  // namespace SceneTools
