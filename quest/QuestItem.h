#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/XMLNode.h"

namespace Ostrel {

class QuestGraph;
struct HintResult;

// One task of a gameplay, placed in one scene, with the quests to be done before it
// (its parent quests). The six quest kinds derive from it.
class QuestItem {
public:
    // Reads the name (the element's tag), the scene (its parent's tag), the common
    // attributes and the names of the "dependency" children.
    explicit QuestItem(GameTools::XMLNode<char>& element);
    virtual ~QuestItem();
    QuestItem(const QuestItem&) = delete;
    QuestItem& operator=(const QuestItem&) = delete;

    // Copies highlight layer, highlight item, active zone and interactive type.
    virtual void FillHint(HintResult& hint) const;

    // Links the named prerequisites; a missing or repeated one is fatal.
    void ResolveDependencies(const QuestGraph& graph);
    void AddParent(QuestItem* parent);

    const std::string& GetName() const { return name_; }
    const std::string& GetScene() const { return scene_; }
    const std::vector<std::string>& GetGlints() const { return glints_; }
    const std::vector<QuestItem*>& GetParents() const { return parents_; }
    bool AreParentsDone() const;

    bool IsDone() const { return done_ != 0; }
    void SetDone(bool done) { done_ = done ? 1 : 0; }
    bool IsVisited() const { return visited_ != 0; }
    void SetVisited(bool visited) { visited_ = visited ? 1 : 0; }
    bool IsInactiveForCurrentSceneSearch() const { return inactiveForCurrentSceneSearch_ != 0; }
    bool IsIgnoredForGameProgress() const { return ignoreForGameProgress_ != 0; }
    bool IsAlternative() const { return alternative_ != 0; }
    void SetAlternative(bool alternative) { alternative_ = alternative ? 1 : 0; }
    float GetPriority() const { return priority_; }
    const std::string& GetHighlightLayer() const { return highlightLayer_; }
    const std::string& GetHighlightInventoryItem() const { return highlightInventoryItem_; }
    const std::string& GetActiveZone() const { return activeZone_; }
    const std::string& GetInteractiveType() const { return interactiveType_; }

protected:
    // Kinds that highlight their own layer when the element names none.
    void SetHighlightLayerWhenEmpty(const std::string& layer);

private:
    std::string name_;
    std::string scene_;
    std::vector<std::string> glints_;
    uint8_t done_ = 0;
    uint8_t visited_ = 0;
    uint8_t inactiveForCurrentSceneSearch_ = 0;
    uint8_t ignoreForGameProgress_ = 0;
    uint8_t alternative_ = 0;
    float priority_ = 0.5f;
    std::string highlightLayer_;
    std::string highlightInventoryItem_;
    std::string activeZone_;
    std::string interactiveType_;
    std::vector<QuestItem*> parents_;
    std::vector<std::string> parentNames_;
};

}  // namespace Ostrel
