/*
 * Builds a scene's layers from its "layers" section and then runs them: updates, hover, lookup,
 * hit tests, camera and state. all_ lists parents ahead of their children, and sprite creation,
 * layout, camera setting and teardown rely on that order. After construction InitializeStep has to
 * make the sprites and animations, and LoadMaps has to subscribe the layers, before events can
 * drive them. Saved states match layers by their position in all_.
 */
#include "scene/SceneLayerContainer.h"

#include <cstdlib>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIManager.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneHoveredLayers.h"
#include "scene/SceneLayerContainerState.h"
#include "tools/NumberLists.h"
#include "tools/Sprite2D.h"

namespace SceneTools {

namespace {

using CorvaneEngine::GUIWindow;
using CorvaneEngine::ToWideString;

std::u16string Decimal(size_t value) { return ToWideString(std::to_string(value)); }

// Extra room in the draw order, taken ahead of the layer: in CreateLayers a value of 5 raises this
// layer and those numbered after it by 5. Absent or non-numeric text adds 0.
int64_t ExtraHeight(SceneLayerContainer::Node& element) {
    const char* value = element.GetAttribute("extra_height");
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

// A relative path made absolute against the base layer's path, with its ".." steps removed.
std::string ResolvePath(std::string_view basePath, std::string_view path) {
    // Without a base the path is used as it stands, with ".." steps left in.
    if (basePath.empty()) return std::string(path);
    std::string result;
    // A leading slash starts from the top of the tree: "/hall/lamp" becomes "hall/lamp".
    if (!path.empty() && path.front() == '/') {
        result = path.substr(1);
    } else if (!path.empty()) {
        const size_t slash = basePath.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? basePath : basePath.substr(slash + 1);
        const std::string_view folder =
            slash == std::string_view::npos ? std::string_view() : basePath.substr(0, slash);
        // A plain path names a layer beside the base, and "./" one below it. From "room/door",
        // "glow" gives "room/glow" and "./glow" gives "room/door/glow".
        result = path.starts_with("./") ? std::string(name) + std::string(path.substr(1)) : std::string(path);
        if (!folder.empty()) result = std::string(folder) + "/" + result;
    }
    // Each pass removes one ".." and the step before it. In "a/b/../c" the dots are at 4 and the
    // slash at 1, so five characters go and "a/c" is left. In "a/../c" no earlier slash exists, so
    // the first five characters go and "c" is left. Dots with no step ahead of them end the loop.
    for (size_t dots = result.find(".."); dots != std::string::npos && dots >= 2; dots = result.find("..")) {
        const size_t slash = result.rfind('/', dots - 2);
        if (slash != std::string::npos) {
            result.erase(slash, dots + 2 - slash);
        } else {
            result.erase(0, std::min(dots + 3, result.size()));
        }
    }
    return result;
}

}  // namespace

// The layers and content_ all hang under root_, so moving root_ moves the whole scene. No sprites
// exist yet when this returns.
SceneLayerContainer::SceneLayerContainer(GUITools::GUITextTool* texts, Node& sceneRoot,
                                         GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                         GUIWindow* parentWindow)
    : resources_(resources), texts_(texts), variables_(variables) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    root_ = gui->CreateWindow(parentWindow);
    content_ = gui->CreateWindow(root_);
    LoadLayers(sceneRoot);
}

SceneLayerContainer::~SceneLayerContainer() {
    // The deepest layers go first, so no window is orphaned with children of its own.
    while (!owned_.empty()) owned_.pop_back();
    // content_ is a child of root_, so it has to go first.
    ReleaseWindow(content_);
    ReleaseWindow(root_);
}

// Deletes the window only if the manager still exists and still listed it, so a window already
// removed elsewhere is not deleted a second time.
void SceneLayerContainer::ReleaseWindow(GUIWindow* window) {
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    if (gui != nullptr && gui->GetWindows().Remove(window)) delete window;
}

void SceneLayerContainer::LoadLayers(Node& sceneRoot) {
    Node* section = sceneRoot.FindChild("layers");
    if (section == nullptr) {
        CorvaneEngine::RaiseFatalError(u"(SceneLayerContainer::LoadLayers): node '" +
                                       ToWideString(sceneRoot.GetName()) + u"doesn't have child 'layers'");
    }
    float offset[2] = {0.0f, 0.0f};
    const char* offsetValue = section->GetAttribute("offset");
    if (offsetValue != nullptr) {
        GameTools::ParseFloatList(offsetValue, offset);
        root_->SetPosition({offset[0], offset[1]});
    }
    CreateLayers(*section);
    // content_ sits inside root_, so the opposite offset cancels root_'s: with an offset of 30, 10
    // it goes to -30, -10, back at the parent window's origin.
    content_->SetPosition({-offset[0], -offset[1]});
}

void SceneLayerContainer::CreateLayers(Node& section) {
    // Depth first, parents before children, without recursion.
    struct Level {
        Node* element;
        SceneLayer* layer;
        int64_t counterAtLayer;
        size_t nextChild;
    };
    int64_t counter = 0;
    std::vector<Level> levels = {{&section, nullptr, 0, 0}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.nextChild == level.element->GetChildCount()) {
            levels.pop_back();
            continue;
        }
        Node& element = *level.element->GetChild(level.nextChild++);
        if (element.GetName().empty()) continue;
        counter += 1 + ExtraHeight(element);
        std::string path =
            level.layer != nullptr ? level.layer->GetPath() + "/" + element.GetName() : element.GetName();
        // counter is the depth within the whole tree, while a window's layer is relative to its
        // parent, so the parent's depth is taken off. If A holds B and C follows beside A, the
        // counters are 1, 2 and 3 and the window layers 1, 1 and 3. Adding up B's branch gives 2
        // again.
        const auto windowLayer = static_cast<int32_t>(counter - level.counterAtLayer);
        SceneLayer& layer = AddLayer(level.layer, std::move(path), element, windowLayer);
        // The push can move the vector's storage, so level must not be used after it.
        levels.push_back({&element, &layer, counter, 0});
    }
    // Puts content_ in front of the layers: three plain layers end the counter at 3, and content_
    // gets 5.
    content_->SetLayer(static_cast<int32_t>(counter + 2));
}

SceneLayer& SceneLayerContainer::AddLayer(SceneLayer* parent, std::string path, Node& element, int32_t windowLayer) {
    // Tested before the layer is made, because the SceneLayer constructor already adds it to the
    // parent's children.
    if (byPath_.contains(path)) throw CorvaneEngine::Error(u"Duplicate layer found '" + ToWideString(path) + u"'!");
    auto layer = std::make_unique<SceneLayer>(parent, path, &element, resources_, root_, windowLayer);
    SceneLayer* added = layer.get();
    owned_.push_back(std::move(layer));
    all_.push_back(added);
    if (parent == nullptr) topLevel_.push_back(added);
    byPath_.emplace(std::move(path), added);
    return *added;
}

// Makes every sprite before resolving any selection, because a layer may select one that comes
// later in all_ and needs its window. The position restarts between the two passes and stays at
// the end afterwards, so another call finds nothing to do and returns true again.
bool SceneLayerContainer::InitializeStep() {
    if (!spritesCreated_) {
        for (; initialisePosition_ < all_.size(); ++initialisePosition_) all_[initialisePosition_]->CreateSprite();
        spritesCreated_ = true;
        initialisePosition_ = 0;
    }
    for (; initialisePosition_ < all_.size(); ++initialisePosition_) {
        SceneLayer& layer = *all_[initialisePosition_];
        layer.SetAnimation(std::make_unique<SceneAnimation>(this, texts_, resources_, variables_, &layer));
        layer.SetExternalSelection(*this);
        if (auto* slider = dynamic_cast<CorvaneEngine::GUISlider*>(layer.GetWindow())) {
            sliders_[layer.GetPath()] = slider;
        }
    }
    return true;
}

void SceneLayerContainer::LoadMaps(Node& sceneRoot, SceneEventManager& events,
                                   const SceneAnimationContainer& animations) {
    // A missing section is passed on as null and is fatal only for a layer that names maps.
    Node* maps = sceneRoot.FindChild("maps");
    for (SceneLayer* layer : all_) layer->SubscribeAnimations(events, animations, maps);
}

void SceneLayerContainer::Update() {
    const CorvaneEngine::TimerManager* timers = CorvaneEngine::TimerManager::Instance();
    // Without a timer manager the clocks stand still, though layout and snapping still run.
    const float frameTime = timers != nullptr ? timers->GetFrameTime() : 0.0f;
    // The animation sees the clock already advanced. As parents come first, a child has been
    // placed by its parent's CenterChildren before its own ApplySnap runs.
    for (SceneLayer* layer : all_) {
        layer->AdvanceClock(frameTime);
        if (SceneAnimation* animation = layer->GetAnimation()) animation->Update(layer->GetClock());
        layer->CenterChildren();
        layer->ApplySnap();
    }
}

void SceneLayerContainer::UpdateHover(ScenePlayer* scenePlayer) {
    SceneHoveredLayers::Unregister(scenePlayer);
    hovered_ = false;
    // Goes backwards because a later registration replaces one under the same key: of two plain
    // layers at equal depth, the one earlier in all_ keeps the entry.
    for (auto layer = all_.rbegin(); layer != all_.rend(); ++layer) {
        const GUIWindow* window = (*layer)->GetInputWindow();
        if (window == nullptr || !window->hover || !window->IsEffectivelyEnabled()) continue;
        SceneHoveredLayers::Register(**layer, scenePlayer);
        hovered_ = true;
    }
}

// The lookup is exact and case-sensitive, and a path that resolves to no layer gives null.
SceneLayer* SceneLayerContainer::FindLayer(std::string_view basePath, std::string_view path) const {
    const auto found = byPath_.find(ResolvePath(basePath, path));
    return found != byPath_.end() ? found->second : nullptr;
}

size_t SceneLayerContainer::FindLayersByName(std::string_view name, Layers& out) const {
    out.clear();
    for (SceneLayer* layer : all_) {
        if (layer->GetName() == name) out.push_back(layer);
    }
    return out.size();
}

// The text may match anywhere in the path, so "door" returns "room/door" and the layers below it
// too.
size_t SceneLayerContainer::FindLayersContaining(std::string_view text, Layers& out) const {
    out.clear();
    for (SceneLayer* layer : all_) {
        if (layer->GetPath().find(text) != std::string::npos) out.push_back(layer);
    }
    return out.size();
}

SceneLayer* SceneLayerContainer::GetLayerAtPoint(const CorvaneEngine::Vector2& point) const {
    SceneLayer* best = nullptr;
    int32_t bestTotal = 0;
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) {
        SceneLayer* layer = *it;
        const GUIWindow* window = layer->GetInputWindow();
        if (window == nullptr || !window->IsEffectivelyEnabled() || !window->IsPointInside(point)) continue;
        const GameTools::Sprite2D* sprite = layer->GetSprite();
        // The finer sprite test applies only when the layer is hit through its own window and its
        // sprite has a texture pack. With a selection window, IsPointInside alone decides.
        const bool packFrames = layer->GetSelectionWindow() == nullptr && sprite->GetTexturePack() != nullptr;
        if (packFrames && !sprite->HitTest(point)) continue;
        const int32_t total = layer->GetWindow()->GetTotalLayer();
        // Depth is read from the layer's own window even if a selection window was hit. The walk
        // is backwards and the test strict, so a tie goes to the layer later in all_.
        if (best == nullptr || total > bestTotal) {
            best = layer;
            bestTotal = total;
        }
    }
    return best;
}

// The front entry covers all scenes, so the cursor may come from a layer outside this container.
// The default is used only when no scene has a hovered layer.
const std::string& SceneLayerContainer::GetCursor() const {
    const SceneHoveredLayers::Entry* front = SceneHoveredLayers::Front();
    return front != nullptr ? front->layer->cursor : defaultCursor_;
}

void SceneLayerContainer::SetCamera(CorvaneEngine::Camera* camera) {
    camera_ = camera;
    CorvaneEngine::Camera* guiCamera = CorvaneEngine::GUIManager::Instance()->GetCamera();
    auto cameraOf = [&](const SceneLayer* layer) { return layer->IsCameraIgnored() ? guiCamera : camera; };
    // A window hands its camera down its subtree, so a layer whose parent layer got the
    // same camera already has it; the walk stays linear however deep the tree.
    for (SceneLayer* layer : all_) {
        GUIWindow* window = layer->GetWindow();
        if (window == nullptr) continue;
        const SceneLayer* parent = layer->GetParent();
        // Parents are reached first, so a child with a different camera sets its own after the
        // parent's was handed down. In the reverse order the parent's would overwrite it.
        if (parent == nullptr || parent->GetWindow() == nullptr || cameraOf(parent) != cameraOf(layer)) {
            window->SetCamera(cameraOf(layer));
        }
    }
}

void SceneLayerContainer::SetAnimationsPaused(bool paused) {
    for (SceneLayer* layer : all_) {
        if (SceneAnimation* animation = layer->GetAnimation()) animation->SetPaused(paused);
    }
}

// Makes one record per layer in the order of all_, with just the name and an empty-handed
// animation state from the animation itself; SaveState fills in the rest.
std::unique_ptr<SceneLayerContainerState> SceneLayerContainer::CreateState() const {
    auto state = std::make_unique<SceneLayerContainerState>();
    for (const SceneLayer* layer : all_) {
        auto record = std::make_unique<SceneLayerState>();
        record->name = layer->GetName();
        if (const SceneAnimation* animation = layer->GetAnimation()) record->animation = animation->CreateState();
        state->layers.push_back(std::move(record));
    }
    return state;
}

void SceneLayerContainer::SaveState(SceneLayerContainerState& state) const {
    if (state.layers.size() != all_.size()) {
        CorvaneEngine::RaiseFatalError(u"Error saving layer container state: Number of layers in container(" +
                                       Decimal(all_.size()) + u") and in state(" + Decimal(state.layers.size()) +
                                       u") is different! Probably wrong state object is used to save.");
    }
    // Records are matched by index and only the count is checked, so the state has to come from a
    // container with the same layers in the same order.
    for (size_t i = 0; i < all_.size(); ++i) all_[i]->SaveState(*state.layers[i]);
}

void SceneLayerContainer::LoadState(const SceneLayerContainerState& state) {
    // Checked before the first layer is touched, so a state of the wrong size is not applied in
    // part.
    if (state.layers.size() != all_.size()) {
        CorvaneEngine::RaiseFatalError(u"Error loading layer container state: Number of layers in container(" +
                                       Decimal(all_.size()) + u") and in state(" + Decimal(state.layers.size()) +
                                       u") is different! Probably wrong state object is used to load.");
    }
    for (size_t i = 0; i < all_.size(); ++i) all_[i]->LoadState(*state.layers[i]);
}

}  // namespace SceneTools
