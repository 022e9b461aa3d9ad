/*
 * Loads the glints of a place and its subscreens, ties them to quests and drives them each frame.
 * Loading walks the place first and then the subscreen elements depth first; for each glint file
 * it builds the glints, adds them to their scene's sequence and then attaches that scene's quests
 * by glint name. All glints share one list, so names are looked up across scenes and the first
 * match wins. Every frame the sequences run before the glints, because a glint's visibility
 * depends on its sequence's state.
 */
#include "quest/hints/GlintManager.h"

#include <array>
#include <utility>

#include "engine/core/TimerManager.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "quest/FindSceneByName.h"
#include "quest/QuestDataFile.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/QuestLog.h"
#include "quest/SceneInfoBase.h"
#include "quest/Subscreen.h"
#include "quest/SubscreenManager.h"
#include "quest/hints/Glint.h"
#include "quest/hints/HintSystem.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tools/DataKeeper.h"
#include "tools/NumberLists.h"

namespace Ostrel {

namespace {

constexpr float kDebugLabelWidth = 1350.0f;
constexpr float kDebugLabelHeight = 750.0f;
constexpr int32_t kDebugLabelLayer = 1000000;

std::string AttributeOrEmpty(GameTools::XMLNode<char>& element, std::string_view name) {
    // A missing attribute becomes an empty string, since building a std::string from a null
    // pointer is undefined.
    const char* value = element.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

// An element without an offset gives (0, 0), which leaves the glint centred on its layer.
CorvaneEngine::Vector2 ReadOffset(GameTools::XMLNode<char>& element) {
    std::array<float, 2> offset{0.0f, 0.0f};
    if (const char* text = element.GetAttribute("offset")) GameTools::ParseFloatList(text, offset);
    return {offset[0], offset[1]};
}

}  // namespace

GlintManager::GlintManager(const SceneTools::ScenePlayersGroup& scenes, HintSystem& hints,
                           GameTools::DataKeeper& resources, const GlintTiming& timing,
                           const SubscreenManager* subscreens, GameTools::XMLNode<char>& levelEntry)
    : resources_(&resources), subscreens_(subscreens), timing_(timing), levelEntry_(&levelEntry) {
    const std::string placeName = AttributeOrEmpty(levelEntry, "place");
    // A place without a glint file gets no sequence, so placeSequence_ stays null and Update has
    // to test it. Its subscreens are still loaded below.
    if (levelEntry.HasAttribute("glints_file")) {
        SceneTools::ScenePlayer* scene = FindSceneByName(scenes, placeName);
        if (scene == nullptr) RaiseQuestFatalError("Glints: Cannot find scene '" + placeName + "'!");
        // The place's sequence has an empty name and is held apart from sequences_, so
        // FindSequence never returns it.
        placeSequence_ = std::make_unique<GlintSequence>(std::string(), timing_);
        LoadGlints(*placeSequence_, *scene, AttributeOrEmpty(levelEntry, "scene_folder"),
                   AttributeOrEmpty(levelEntry, "glints_file"));
        // Quests are attached after loading because the lookup goes through glints_, which holds
        // only the glints loaded so far.
        AttachToQuests(placeName, hints);
    }
    if (Element* subscreenList = levelEntry.FindChild("subscreens")) {
        ForEachElement(*subscreenList, [&](Element& element) { LoadSubscreenGlints(element, hints, scenes); });
    }
    CreateDebugLabel();
}

GlintManager::~GlintManager() {
    // Glints hold raw pointers to their sequences, and members are destroyed in reverse order of
    // declaration, which would free the sequences first. Clearing the list here ends the glints
    // while their sequences still exist.
    glints_.clear();
    if (debugLabel_ != nullptr) {
        // The label goes back to the GUI manager that created it, unless that manager is already
        // gone.
        if (CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance()) gui->DeleteTextLabel(debugLabel_);
    }
}

// The element's own name is the scene's name, and each of its child elements is taken as a nested
// subscreen. The scene must exist even when the element names no glint file.
void GlintManager::LoadSubscreenGlints(Element& element, HintSystem& hints,
                                       const SceneTools::ScenePlayersGroup& scenes) {
    const std::string& name = element.GetName();
    SceneTools::ScenePlayer* scene = FindSceneByName(scenes, name);
    if (scene == nullptr) RaiseQuestFatalError("Glints: Cannot find subscreen scene '" + name + "'!");
    if (element.HasAttribute("glints_file")) {
        // A subscreen name met again adds its glints to the existing sequence. Names in sequences_
        // therefore stay unique, and Update can activate at most one of them.
        GlintSequence* sequence = FindSequence(name);
        if (sequence == nullptr) {
            sequences_.push_back(std::make_unique<GlintSequence>(name, timing_));
            sequence = sequences_.back().get();
        }
        LoadGlints(*sequence, *scene, AttributeOrEmpty(element, "scene_folder"),
                   AttributeOrEmpty(element, "glints_file"));
        AttachToQuests(name, hints);
    }
    ForEachElement(element, [&](Element& child) { LoadSubscreenGlints(child, hints, scenes); });
}

void GlintManager::LoadGlints(GlintSequence& sequence, SceneTools::ScenePlayer& scene, const std::string& sceneFolder,
                              const std::string& glintsFile) {
    const std::unique_ptr<Element> root = ParseQuestDataFile(SceneInfoBase::ScenePath(sceneFolder, glintsFile));
    CorvaneEngine::ShaderDescriptor* material = resources_->GetShader(materialName_);
    ForEachElement(*root, [&](Element& element) {
        const std::string layerPath = AttributeOrEmpty(element, "layer");
        // An empty path is not looked up; it ends in the same fatal error as an unknown layer.
        SceneTools::SceneLayer* layer = layerPath.empty() ? nullptr : scene.GetLayer(layerPath);
        if (layer == nullptr) {
            RaiseQuestFatalError("Glints of scene '" + scene.GetName() + "': Cannot find parent layer '" + layerPath +
                                 "'");
        }
        glints_.push_back(std::make_unique<Glint>(element.GetName(), sequence, element, scene, *layer,
                                                  ReadOffset(element), material));
        // The sequence keeps a raw pointer, which stays valid when glints_ grows because each
        // glint is allocated on its own. Glints are added in file order, and that is the order the
        // sequence cycles through.
        sequence.AddGlint(glints_.back().get());
    });
}

// Each quest of the scene is added to the glints it names, so HasOpenQuests can later tell when
// all of them are done. A scene without quests leaves its glints with empty lists, which count as
// open. An unknown glint name is logged and the remaining names are still handled.
void GlintManager::AttachToQuests(const std::string& sceneName, HintSystem& hints) {
    const QuestGraph::QuestsByScene& byScene = hints.GetMainQuestGraph().GetQuestsByScene();
    const auto quests = byScene.find(sceneName);
    if (quests == byScene.end()) return;
    for (QuestItem* quest : quests->second) {
        for (const std::string& glintName : quest->GetGlints()) {
            if (Glint* glint = FindGlint(glintName)) {
                glint->AddQuest(quest);
            } else {
                LogQuestError("Quest '" + quest->GetName() + "': Cannot find attached glint '" + glintName + "'!");
            }
        }
    }
}

// Needs a live GUI manager, since the label is created through it. The label sits on the front
// layer window, aligned to the bottom right, and starts hidden.
void GlintManager::CreateDebugLabel() {
    CorvaneEngine::GUIManager& gui = *CorvaneEngine::GUIManager::Instance();
    debugLabel_ = gui.CreateTextLabel({0.0f, 0.0f}, {kDebugLabelWidth, kDebugLabelHeight}, nullptr, nullptr,
                                      gui.GetFrontLayerWindow());
    debugLabel_->SetLayer(kDebugLabelLayer);
    debugLabel_->SetFont("console", debugLabel_->GetBaseRule());
    debugLabel_->SetAlignment(CorvaneEngine::GUITextLabel::kRight | CorvaneEngine::GUITextLabel::kBottom);
    debugLabel_->visible = false;
    debugLabel_->UpdateVisible();
}

void GlintManager::Update() {
    const float frameTime = CorvaneEngine::TimerManager::Instance()->GetFrameTime();
    const std::string* front = FrontSubscreenName();
    if (placeSequence_ != nullptr) {
        // The place's sequence is active only with no subscreen in front. Since allowed_ starts at
        // 0, nothing plays until SetGlintsAllowed(true) is called.
        placeSequence_->SetActive(AreGlintsAllowed() && front == nullptr);
        placeSequence_->Update(frameTime);
    }
    for (const auto& sequence : sequences_) {
        sequence->SetActive(AreGlintsAllowed() && front != nullptr && *front == sequence->GetName());
        // An inactive sequence returns at once and keeps its elapsed time, so its delay is paused
        // and not restarted. With a 6 second interval of which 4 have passed, closing a subscreen
        // again leaves 2 seconds to wait.
        sequence->Update(frameTime);
    }
    // Glints of inactive sequences are updated too, as this is what hides a sprite whose animation
    // was still playing when its scene left the front.
    for (const auto& glint : glints_) glint->Update();
}

void GlintManager::SetGlintVisible(const std::string& name, bool visible) {
    if (Glint* glint = FindGlint(name)) {
        glint->SetEnabled(visible);
    } else {
        LogQuestError("Cannot find glint '" + name + "' to toggle visibility!");
    }
}

Glint* GlintManager::FindGlint(const std::string& name) const {
    for (const auto& glint : glints_) {
        if (glint->GetName() == name) return glint.get();
    }
    return nullptr;
}

GlintSequence* GlintManager::FindSequence(const std::string& name) const {
    for (const auto& sequence : sequences_) {
        if (sequence->GetName() == name) return sequence.get();
    }
    return nullptr;
}

// The pointer refers to the current subscreen's own name, so it is used within the frame and not
// stored. Without a subscreen manager the result is null and the place always counts as being in
// front.
const std::string* GlintManager::FrontSubscreenName() const {
    const Subscreen* current = subscreens_ != nullptr ? subscreens_->GetCurrentSubscreen() : nullptr;
    return current != nullptr ? &current->GetName() : nullptr;
}

}  // namespace Ostrel
