/*
 * Runs one scene, and through its layers the scenes nested inside it. Construction loads the scene
 * file and builds layers, animations and effects from its XML tree; Start then sets the scene
 * running and loads its scripts. From then on Update advances the scene clock and steps timers,
 * scripts, layers and effects, and last the child scenes, which layers open and close through
 * their state text. Children are players too, built as externally driven, so their parent calls
 * down into them for timers and scripts. Variables, events and the effects factory are either
 * borrowed from the caller or owned here.
 */
#include "scene/ScenePlayer.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/FilePaths.h"
#include "engine/core/KeyNames.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUISlider.h"
#include "scene/SceneAnimation.h"
#include "scene/SceneAnimationContainer.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneEffectsManager.h"
#include "scene/SceneEvent.h"
#include "scene/SceneEventManager.h"
#include "scene/SceneHoveredLayers.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneLoader.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneSoundManager.h"
#include "scene/SceneState.h"
#include "scene/SceneTimerManager.h"
#include "scene/SceneVariableManager.h"
#include "tools/SoundLibrary.h"

namespace SceneTools {

namespace {

using CorvaneEngine::ToWideString;

constexpr const char* kInitEvent = "_init";
// Script paths are kept within the length of the platform's classic path buffer.
constexpr size_t kMaxScriptPath = 259;

std::u16string Quoted(std::string_view text) { return u"'" + ToWideString(text) + u"'"; }

// The sub-animation kinds the animation queries know, by name, in the order they are tried.
struct KindName {
    const char* name;
    uint32_t kind;
};
// A name that is not in this table is a fatal error in the animation queries, so a new kind must
// be added here before scripts can ask for it.
constexpr KindName kQueryKinds[] = {
    {"fade", kFadeKind},         {"model", kModelKind}, {"shader", kShaderKind}, {"video", kVideoKind},
    {"movement", kMovementKind}, {"scale", kScaleKind}, {"rotate", kRotateKind}, {"text_label", kTextLabelKind},
};

// A result longer than the limit is cut rather than rejected: a path of 300 characters loses its
// last 41.
std::string JoinToSceneFolder(const std::string& sceneFile, const std::string& name) {
    std::string path = CorvaneEngine::MakeRelativePath(sceneFile, name);
    if (path.size() > kMaxScriptPath) path.resize(kMaxScriptPath);
    return path;
}

// A missing attribute and an empty one give the same result, so callers test for empty and need no
// null check.
std::string AttributeOrEmpty(GameTools::XMLNode<char>& element, std::string_view name) {
    const char* value = element.GetAttribute(name);
    return value != nullptr ? value : "";
}

// With wentDown set this asks for the press itself, otherwise for the key being held. Without a
// controls object no key counts as pressed.
bool KeyState(const std::string& keyName, bool wentDown) {
    const CorvaneEngine::Controls* controls = CorvaneEngine::Controls::Instance();
    if (controls == nullptr) return false;
    return wentDown ? controls->IsKeyPressed(keyName) : controls->IsKeyDown(keyName);
}

// Without a timer manager the frame time is zero, so the scene still steps but its clock stands
// still.
float FrameTime() {
    const CorvaneEngine::TimerManager* timer = CorvaneEngine::TimerManager::Instance();
    return timer != nullptr ? timer->GetFrameTime() : 0.0f;
}

}  // namespace

// Null for the variables, events or effects factory makes the player create and own that object; a
// pointer passed in is borrowed and must outlive the player. The order matters: the default
// factory receives the variables pointer, so the variables are settled first, and Load comes last
// because Build hands these objects on to the layers and effects. The creator is set later through
// SetCreator and is not used while loading.
ScenePlayer::ScenePlayer(const std::string& sceneFile, GameTools::DataKeeper* resources,
                         CorvaneEngine::GUIWindow* parentWindow, GUITools::GUITextTool* texts,
                         GameTools::SoundLibrary* sounds, SceneVariableManager* variables, SceneEventManager* events,
                         SceneEffectsFactoryBase* effectsFactory, bool externallyDriven)
    : IScriptOwner("SceneTools::ScenePlayer"),
      soundLibrary_(sounds),
      resources_(resources),
      texts_(texts),
      externallyDriven_(externallyDriven) {
    if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance())
        window_ = gui->CreateWindow(parentWindow);
    if (variables == nullptr) ownedVariables_ = std::make_unique<SceneVariableManager>();
    variables_ = variables != nullptr ? variables : ownedVariables_.get();
    scripts_ = std::make_unique<SceneScriptManager>(this);
    if (events == nullptr) ownedEvents_ = std::make_unique<SceneEventManager>();
    events_ = events != nullptr ? events : ownedEvents_.get();
    // The event is created up front so that the first Step finds it even when no layer subscribes
    // to it; otherwise FireEvent would log a warning and return null.
    if (events_->Find(kInitEvent) == nullptr) events_->CreateEvent(kInitEvent);
    if (effectsFactory == nullptr)
        ownedEffectsFactory_ = std::make_unique<SceneEffectsFactoryBase>(resources_, variables_);
    effectsFactory_ = effectsFactory != nullptr ? effectsFactory : ownedEffectsFactory_.get();
    timers_ = std::make_unique<SceneTimerManager>();
    sounds_ = std::make_unique<SceneSoundManager>(soundLibrary_);
    effects_ = std::make_unique<SceneEffectsManager>();

    filePath_ = sceneFile;
    Load();
    // Used when the root element has no name: "scenes\menu.xml" becomes "menu.xml". Without a
    // backslash the search gives npos, which plus one wraps to zero, so the whole path is kept.
    if (name_.empty()) name_ = filePath_.substr(filePath_.find_last_of('\\') + 1);
}

ScenePlayer::~ScenePlayer() {
    // The hovered list is shared between scenes and its entries hold player pointers, so this
    // player leaves it before anything is torn down.
    SceneHoveredLayers::Unregister(this);
    // Child scenes use this scene's windows, variables and factory, so they go first.
    for (ChildScene& record : childScenes_) {
        if (record.player == nullptr) continue;
        // The creator is told while the player still exists, as its pointer is passed along.
        if (creator_ != nullptr) creator_->OnScenePlayerRemoved(record.player.get());
        record.player.reset();
    }
    if (window_ != nullptr) {
        CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
        // Deleted on condition that the manager still had the window in its list and gave it up
        // here.
        if (gui != nullptr && gui->GetWindows().Remove(window_)) delete window_;
    }
    // Effects, scripts and layers keep pointers to the variables and events, which therefore
    // go last (a blur effect empties its variable when it is deleted).
    effects_.reset();
    ownedEffectsFactory_.reset();
    scripts_.reset();
    animations_.reset();
    layers_.reset();
    timers_.reset();
    sounds_.reset();
    // Layers refer to their elements in this tree, so it is released after them.
    tree_.reset();
    ownedEvents_.reset();
    ownedVariables_.reset();
}

// The child records are filled from the loader before Build, while no layers exist yet. Their
// layer and player pointers therefore start as null and are filled in later by UpdateChildScenes.
void ScenePlayer::Load() {
    try {
        SceneLoader loader;
        tree_ = loader.Load(filePath_);
        for (const SceneLoader::ChildSceneRecord& child : loader.GetChildScenes()) {
            childScenes_.push_back(ChildScene{child.layerPath, child.sceneFile, nullptr, nullptr});
        }
        Build();
    } catch (const CorvaneEngine::FatalError&) {
        // Passed on unchanged, so that a message that is already final is not wrapped in a second
        // one.
        throw;
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::RaiseFatalError(u"Scene " + Quoted(filePath_) + u": Error loading: " + error.GetMessage());
    }
}

// The order is fixed by what each step takes: LoadMaps needs the layers, events and animations
// together, and effects are made per layer, so they come last. The stage number records how far
// loading got; -1 means complete, and CheckLoaded accepts no other value.
void ScenePlayer::Build() {
    GameTools::XMLNode<char>& root = *tree_;
    name_ = root.GetName();
    loadStage_ = 1;
    layers_ = std::make_unique<SceneLayerContainer>(texts_, root, resources_, variables_, window_);
    loadStage_ = 2;
    if (layers_->InitializeStep()) loadStage_ = 3;
    animations_ = std::make_unique<SceneAnimationContainer>(root);
    SceneEventManager::CheckMaps(root, filePath_);
    layers_->LoadMaps(root, *events_, *animations_);
    loadStage_ = 4;
    CreateEffects();
    loadStage_ = -1;
}

// Asks the factory for an effect for each layer; null means the layer has none. Ownership of a
// created effect moves to the effects manager.
void ScenePlayer::CreateEffects() {
    if (effectsFactory_ == nullptr) return;
    for (SceneLayer* layer : layers_->GetLayers()) {
        std::unique_ptr<SceneEffectBase> effect = effectsFactory_->CreateEffect(*layer);
        if (effect == nullptr) continue;
        GameTools::XMLNode<char>& element = *layer->GetElement();
        // A non-empty "sparkles" attribute wins, and the key is then the word itself, not the
        // attribute's value. With sparkles="gold" and effect="blur" the key is "sparkles"; without
        // the first attribute it is "blur".
        const std::string key = AttributeOrEmpty(element, "sparkles").empty() ? AttributeOrEmpty(element, "effect")
                                                                              : std::string("sparkles");
        effects_->AddEffect(key, std::move(effect));
    }
}

void ScenePlayer::CheckLoaded() const {
    if (loadStage_ == -1) return;
    CorvaneEngine::RaiseFatalError(u"Scene " + Quoted(name_) +
                                   u": Trying to call Update() but the scene is not completely loaded yet!");
}

// Can be called more than once. The clock and the first-frame flag are reset just for a new scene,
// but each call makes the scripts' "startup" function run again on the next RunScripts. A paused
// scene stays paused, because the run state changes only from new to running.
void ScenePlayer::Start() {
    startupDone_ = false;
    if (runState_ == kNew) {
        firstFrame_ = true;
        sceneTime_ = 0.0f;
        runState_ = kRunning;
    }
    if (!scriptsLoaded_) {
        try {
            LoadScripts(nullptr);
        } catch (const CorvaneEngine::FatalError&) {
            throw;
        } catch (const CorvaneEngine::Error&) {
            CorvaneEngine::RaiseFatalError(u"ScenePlayer::Start() - Can't load script for scene: " +
                                           ToWideString(filePath_));
        } catch (const std::exception&) {
            CorvaneEngine::RaiseFatalError(u"ScenePlayer::Start() - Can't load script for scene: " +
                                           ToWideString(filePath_));
        }
    }
    startupDone_ = false;
}

// Sounds are updated even while the scene is new or paused; the clock and Step wait. A scene that
// was never started therefore fires no events and opens no children.
void ScenePlayer::Update() {
    CheckLoaded();
    sounds_->Update();
    if (runState_ != kNew && runState_ != kPaused) {
        sceneTime_ += FrameTime();
        Step();
    }
    PrintScriptsMemory();
}

void ScenePlayer::PrintScriptsMemory() const {
    const CorvaneEngine::Config* config = CorvaneEngine::Config::Instance();
    if (config == nullptr) return;
    // Text that is not a number converts to zero and so leaves the printout off, just like "0".
    if (std::atof(config->GetValueAsString("d_print_frame_scripts_memory").c_str()) == 0.0) return;
    char megabytes[32];
    // Bytes are shown as binary megabytes: 1572864 bytes print as "1.50".
    std::snprintf(megabytes, sizeof megabytes, "%.2f", scripts_->GetMemoryUsed() / 1048576.0);
    CorvaneEngine::LogMessage(u"Scene " + Quoted(GetName()) + u" Scripts Memory Used: " + ToWideString(megabytes) +
                              u" Mb");
}

// Timers advance before the scripts, so scripts see this frame's timer values, and layers move
// after both, so that what the scripts trigger can take effect in the same frame. Expired timers
// stay until the layers and effects have been updated.
void ScenePlayer::Step() {
    CheckLoaded();
    // An externally driven player skips this because its parent has already called UpdateTimers
    // and RunScripts on it; doing it here as well would run them twice in a frame.
    if (!externallyDriven_) {
        UpdateTimers();
        RunScripts();
    }
    if (firstFrame_) {
        // Cleared before the event is fired and after RunScripts, which reads the same flag to
        // decide on calling "init".
        firstFrame_ = false;
        FireEvent(kInitEvent);
    }
    layers_->Update();
    layers_->UpdateHover(this);
    effects_->Update(runState_ != kRunning);
    if (!externallyDriven_) RemoveExpiredTimers();
    UpdateChildScenes();
}

// Calls "startup" once after each Start, then "update" on each pass. It then goes down to the open
// children, and through them to theirs, so one call on the outermost player covers the whole nest.
void ScenePlayer::RunScripts() {
    CheckLoaded();
    if (firstFrame_) scripts_->CallFunction("init");
    if (!startupDone_) {
        scripts_->CallFunction("startup");
        startupDone_ = true;
    }
    scripts_->CallFunction("update");
    for (ChildScene& record : childScenes_) {
        if (record.player != nullptr) record.player->RunScripts();
    }
}

// The state test covers this scene's own timers alone; children are still visited and each checks
// its own state.
void ScenePlayer::UpdateTimers() {
    if (runState_ == kRunning) timers_->Update();
    for (ChildScene& record : childScenes_) {
        if (record.player != nullptr) record.player->UpdateTimers();
    }
}

void ScenePlayer::RemoveExpiredTimers() {
    timers_->RemoveExpired();
    for (ChildScene& record : childScenes_) {
        if (record.player != nullptr) record.player->RemoveExpiredTimers();
    }
}

// Loads the scripts in document order. Child elements of a script entry name extra files, which
// are handed over together with the main one.
void ScenePlayer::LoadScripts(GameTools::ScriptInitialiserBase* initialiser) {
    GameTools::XMLNode<char>* section = tree_->FindChild("scripts");
    if (section == nullptr) return;
    for (size_t index = 0; index < section->GetChildCount(); ++index) {
        GameTools::XMLNode<char>& element = *section->GetChild(index);
        std::string fileName = AttributeOrEmpty(element, "file_name");
        // Checked before the join, which would turn an empty name into the scene's folder.
        if (fileName.empty()) continue;
        if (!filePath_.empty()) fileName = JoinToSceneFolder(filePath_, fileName);
        std::vector<std::string> extraFiles;
        for (size_t extra = 0; extra < element.GetChildCount(); ++extra) {
            extraFiles.push_back(JoinToSceneFolder(filePath_, AttributeOrEmpty(*element.GetChild(extra), "file_name")));
        }
        scripts_->LoadScript(initialiser, fileName, extraFiles);
    }
    // Reached only when the scene has a scripts section; without one the flag stays false and a
    // later Start simply looks again.
    scriptsLoaded_ = true;
}

SceneEvent* ScenePlayer::FireEvent(const std::string& name) { return FireEventOnLayers("", name, 0.0f); }

SceneEvent* ScenePlayer::FireEvent(const std::string& name, float timeOffset) {
    return FireEventOnLayers("", name, timeOffset);
}

// An unknown event is not fatal: it is logged as a warning and the result is null, so callers must
// check before using the returned event.
SceneEvent* ScenePlayer::FireEventOnLayers(const std::string& filter, const std::string& name, float timeOffset) {
    SceneEvent* event = events_->Find(name);
    if (event == nullptr) {
        if (CorvaneEngine::MessageManager* log = CorvaneEngine::MessageManager::Instance()) {
            log->PrintWarning(u"Scene " + Quoted(name_) + u": Trying to fire event " + Quoted(name) +
                              u", but there are no layers subscribed to this event");
        }
        return nullptr;
    }
    event->Fire(timeOffset, filter);
    return event;
}

// A wrong layer or animation name is fatal.
void ScenePlayer::PlayAnimationOnLayer(const std::string& animationName, const std::string& layerPath) {
    SceneLayer* layer = layers_->FindLayer("", layerPath);
    if (layer == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Scene " + Quoted(name_) +
                                       u". Function PlayAnimationOnLayer(): Can't find layer with name " +
                                       Quoted(layerPath) + u"!");
    }
    const SceneAnimationDescription* animation = animations_->Find(animationName);
    if (animation == nullptr) {
        CorvaneEngine::RaiseFatalError(u"Scene " + Quoted(name_) +
                                       u" . Function PlayAnimationOnLayer(): Can't find animation with name " +
                                       Quoted(animationName) + u"!");
    }
    layer->GetAnimation()->Change(*animation, layer->GetClock(), 0.0f, 0.0f);
    if (CorvaneEngine::GUIWindow* window = layer->GetWindow()) {
        // The layer may be hidden when its animation is started, so its window is switched on and
        // the change is then applied through UpdateVisible.
        window->visible = true;
        window->UpdateVisible();
    }
}

// Serves both animation queries; the function name is there for the error text. The layer is
// looked up first, so when both names are wrong the layer is the one reported.
bool ScenePlayer::IsSubAnimationDone(const char* function, const std::string& kindName, const std::string& layerPath,
                                     bool complete) {
    const std::u16string prefix = u"Scene " + Quoted(name_) + u". Function " + ToWideString(function) + u"(): ";
    SceneLayer* layer = layers_->FindLayer("", layerPath);
    if (layer == nullptr) CorvaneEngine::RaiseFatalError(prefix + u"Cannot find layer " + Quoted(layerPath) + u"!");
    for (const KindName& entry : kQueryKinds) {
        if (kindName != entry.name) continue;
        return complete ? layer->GetAnimation()->IsSubAnimationComplete(entry.kind)
                        : layer->GetAnimation()->IsPlayingSubAnimation(entry.kind);
    }
    CorvaneEngine::RaiseFatalError(prefix + u"Unknown sub animation type " + Quoted(kindName) + u"!");
}

bool ScenePlayer::IsAnimationComplete(const std::string& kindName, const std::string& layerPath) {
    return IsSubAnimationDone("IsAnimationComplete", kindName, layerPath, true);
}

bool ScenePlayer::IsPlayingAnimation(const std::string& kindName, const std::string& layerPath) {
    return IsSubAnimationDone("IsPlayingAnimation", kindName, layerPath, false);
}

namespace {

// The layer's control as the widget class, or the end of the program naming the function.
template <typename Widget>
Widget& RequireWidget(const SceneLayerContainer& layers, const std::string& sceneName, const char* function,
                      const std::string& layerPath, const char16_t* missing, const char16_t* notKind) {
    const std::u16string prefix = u"Scene " + Quoted(sceneName) + u". Function " + ToWideString(function) + u"(): ";
    SceneLayer* layer = layers.FindLayer("", layerPath);
    if (layer == nullptr) CorvaneEngine::RaiseFatalError(prefix + missing + Quoted(layerPath) + u" in scene!");
    // The cast also yields null for a layer without a window, so that case ends with the same "is
    // not a ..." message as a control of another class.
    auto* widget = dynamic_cast<Widget*>(layer->GetWindow());
    if (widget == nullptr) CorvaneEngine::RaiseFatalError(prefix + u"Layer " + Quoted(layer->GetName()) + notKind);
    return *widget;
}

}  // namespace

bool ScenePlayer::IsButtonPushed(const std::string& layerPath) {
    // While the scene takes no input the answer is false before the layer is looked up, so a wrong
    // path is not reported until input is on.
    if (!layers_->input) return false;
    return RequireWidget<CorvaneEngine::GUIButton>(*layers_, name_, "IsButtonPushed", layerPath, u"Can't find button ",
                                                   u" is not a button!")
        .IsClicked();
}

bool ScenePlayer::GetCheckBoxState(const std::string& layerPath) {
    if (!layers_->input) return false;
    return RequireWidget<CorvaneEngine::GUICheckBox>(*layers_, name_, "GetCheckBoxState", layerPath,
                                                     u"Can't find layer ", u" is not a checkbox!")
        .checked;
}

std::string ScenePlayer::GetEditBoxValue(const std::string& layerPath) {
    if (!layers_->input) return "";
    return CorvaneEngine::ToNarrowString(RequireWidget<CorvaneEngine::GUIEditBox>(*layers_, name_, "GetEditBoxValue",
                                                                                  layerPath, u"Can't find layer ",
                                                                                  u" is not an editbox!")
                                             .GetEditText());
}

namespace {

// An entry that exists but holds a null slider is treated like a missing one. Unlike the other
// control queries, the slider queries work while input is off.
CorvaneEngine::GUISlider& RequireSlider(const SceneLayerContainer& layers, const std::string& sliderPath) {
    const auto slider = layers.GetSliders().find(sliderPath);
    if (slider == layers.GetSliders().end() || slider->second == nullptr) {
        CorvaneEngine::RaiseFatalError(u"SceneLayerContainer::GetSliderTick: Cannot find slider " + Quoted(sliderPath) +
                                       u"!");
    }
    return *slider->second;
}

}  // namespace

std::string ScenePlayer::GetSliderTick(const std::string& sliderPath) {
    return std::to_string(RequireSlider(*layers_, sliderPath).tick);
}

std::string ScenePlayer::GetSliderTickCount(const std::string& sliderPath) {
    return std::to_string(RequireSlider(*layers_, sliderPath).tickCount);
}

// The press has to happen in this frame, and the path must equal the full path of the top hovered
// layer; a click on a layer nested below the named one does not count.
bool ScenePlayer::IsClickedOnLayer(const std::string& layerPath) {
    if (!layers_->input || !KeyState(CorvaneEngine::kPrimaryMouseButton, true)) return false;
    const SceneLayer* hovered = GetTopHoveredLayer();
    return hovered != nullptr && hovered->GetPath() == layerPath;
}

// True for as long as the key is held; IsKeyPressedOnce reports the press itself. Note that the
// engine's own IsKeyPressed stands behind the latter.
bool ScenePlayer::IsKeyPressed(const std::string& keyName) { return layers_->input && KeyState(keyName, false); }

bool ScenePlayer::IsKeyPressedOnce(const std::string& keyName) { return layers_->input && KeyState(keyName, true); }

// Looks at the front entry of the shared list alone. When that entry belongs to another scene, a
// child for instance, the result is null even if layers of this scene lie under the cursor.
SceneLayer* ScenePlayer::GetTopHoveredLayer() const {
    const SceneHoveredLayers::Entry* front = SceneHoveredLayers::Front();
    return front != nullptr && front->scenePlayer == this ? front->layer : nullptr;
}

float ScenePlayer::GetCursorPosX() const {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    return gui != nullptr ? gui->GetMousePosition().x : 0.0f;
}

float ScenePlayer::GetCursorPosY() const {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    return gui != nullptr ? gui->GetMousePosition().y : 0.0f;
}

bool ScenePlayer::IsLayer(const std::string& layerPath) const { return GetLayer(layerPath) != nullptr; }

SceneLayer* ScenePlayer::GetLayer(const std::string& layerPath) const { return layers_->FindLayer("", layerPath); }

// The text may match several layers; the first one found is used. No match and a layer without a
// window both give 0, which cannot be told apart from a real position of 0.
float ScenePlayer::GetLayerPosition(const std::string& pathPart, bool x) const {
    SceneLayerContainer::Layers found;
    if (layers_->FindLayersContaining(pathPart, found) == 0) return 0.0f;
    const CorvaneEngine::GUIWindow* window = found.front()->GetWindow();
    if (window == nullptr) return 0.0f;
    const CorvaneEngine::Vector2 position = window->GetAbsolutePosition();
    return x ? position.x : position.y;
}

float ScenePlayer::GetLayerPosX(const std::string& pathPart) const { return GetLayerPosition(pathPart, true); }

float ScenePlayer::GetLayerPosY(const std::string& pathPart) const { return GetLayerPosition(pathPart, false); }

std::string ScenePlayer::GetVariable(const std::string& name) const { return variables_->GetVariable(name); }

void ScenePlayer::SetSoundVolume(const std::string& soundName, float volume) {
    GameTools::SoundLibrary* library = sounds_->GetSoundLibrary();
    if (library == nullptr || sounds_->IsMuted()) return;
    for (size_t index = 0; index < library->GetEntryCount(); ++index) {
        GameTools::SoundLibrary::Entry& entry = library->GetEntry(index);
        // The loop goes on after a match, so entries that share the name all get the volume.
        if (entry.name == soundName) entry.sceneVolume = volume;
    }
}

// Makes the empty parts that FillState writes into. The variables part exists only when this scene
// owns its variables; borrowed ones are left to whoever owns them.
std::unique_ptr<SceneState> ScenePlayer::CreateState() const {
    auto state = std::make_unique<SceneState>();
    state->name = name_;
    state->layers = layers_->CreateState();
    state->timers = std::make_unique<SceneTimerManagerState>();
    state->sounds = std::make_unique<SceneSoundManagerState>();
    if (OwnsVariables()) state->variables = std::make_unique<SceneVariableManagerState>();
    return state;
}

// Expects a state made by CreateState, since the layers, timers and sounds parts are used without
// a null check.
void ScenePlayer::FillState(SceneState& state) const {
    layers_->SaveState(*state.layers);
    // Emptied first so that filling the same state again does not keep timers from the previous
    // save.
    state.timers->timers.clear();
    timers_->SaveState(*state.timers);
    sounds_->SaveState(*state.sounds);
    if (OwnsVariables() && state.variables != nullptr) state.variables->Capture(*variables_);
    state.sceneTime = sceneTime_;
    state.runState = runState_;
}

// An incomplete state is rejected before anything is changed, so the scene keeps running as it
// was.
void ScenePlayer::RestoreState(const SceneState& state) {
    if (!state.IsComplete()) {
        CorvaneEngine::LogError(u"Scene " + Quoted(name_) + u": the state was not read completely and is not restored");
        return;
    }
    layers_->LoadState(*state.layers);
    timers_->LoadState(*state.timers);
    sounds_->LoadState(*state.sounds);
    if (OwnsVariables() && state.variables != nullptr) state.variables->Apply(*variables_);
    sceneTime_ = state.sceneTime;
    runState_ = state.runState;
    // A restored scene is past its beginning, so the next Step must not fire the init event over
    // the restored layers.
    firstFrame_ = false;
}

void ScenePlayer::UpdateChildScenes() {
    for (ChildScene& record : childScenes_) {
        // Found on first need and then kept; a path that matches no layer is tried again on each
        // update.
        if (record.layer == nullptr) record.layer = layers_->FindLayer("", record.layerPath);
        // The conditional makes a copy that lives as long as the reference, so both tests below
        // see the same text even if opening the child changes the layer's state.
        const std::string& stateText = record.layer != nullptr ? record.layer->scenePlayerState : std::string();
        // The text is a lasting state rather than a command: while it stays "open" the null test
        // prevents a second player. Any text other than these two leaves the child as it is.
        if (stateText == "open" && record.player == nullptr) OpenChildScene(record);
        if (stateText == "close" && record.player != nullptr) CloseChildScene(record);
        // A child opened just above gets its first update in the same frame.
        if (record.player != nullptr) record.player->Update();
    }
}

// The record owns the new player on either path. With a creator, the player is announced and then
// given the same creator, so scenes nested deeper are made through it as well. Without one, the
// child shares this scene's variables and effects factory but gets null for events and so creates
// its own.
void ScenePlayer::OpenChildScene(ChildScene& record) {
    CorvaneEngine::GUIWindow* parentWindow = record.layer->GetWindow();
    if (creator_ != nullptr) {
        // A layer "door" in the scene "map" passes "map/door" as the first argument.
        record.player.reset(creator_->CreateScene(name_ + "/" + record.layer->GetName(), record.sceneFile, parentWindow,
                                                  nullptr, effectsFactory_, true));
        creator_->OnScenePlayerCreated(record.player.get());
        record.player->SetCreator(creator_);
    } else {
        record.player = std::make_unique<ScenePlayer>(record.sceneFile, resources_, parentWindow, texts_, soundLibrary_,
                                                      variables_, nullptr, effectsFactory_, true);
    }
    record.player->Start();
}

// Destroys the player, so a later "open" loads the scene afresh.
void ScenePlayer::CloseChildScene(ChildScene& record) {
    if (creator_ != nullptr) creator_->OnScenePlayerRemoved(record.player.get());
    record.player.reset();
}

}  // namespace SceneTools
