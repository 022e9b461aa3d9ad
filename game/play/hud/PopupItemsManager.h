#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"

namespace GUITools {
class GUITextTool;
}
namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

// The interface panel's score pop-up layers: each shows "+<points>" at a place when the
// panel scene's "show_bonus" animation runs on it, and is free again once it faded out.
class PopupItemsManager {
public:
    static constexpr std::size_t kLayerCount = 5;

    struct Entry {
        SceneTools::SceneLayer* layer = nullptr;
        bool active = false;
    };

    explicit PopupItemsManager(GUITools::GUITextTool* texts);
    virtual ~PopupItemsManager() = default;

    void SetLayers(const std::array<SceneTools::SceneLayer*, kLayerCount>& layers);
    // Takes a free layer, or the least visible one when all are busy. Without layers the
    // game ends.
    void ShowPopupLayer(SceneTools::ScenePlayer& panelScene, const CorvaneEngine::Vector2& position, uint32_t score);
    void HideAll();
    // Frees the layers whose pop-up has faded out.
    void Update();
    void Clear();

    const std::vector<Entry>& GetEntries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    GUITools::GUITextTool* texts_;
};

}  // namespace TheGame
