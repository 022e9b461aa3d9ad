#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/ObjectManager.h"

namespace CorvaneEngine {

// Owns the registered models; once a frame updates all of them, sorts the drawable ones into
// two render lists (the first drawn nearest first, the second farthest first, after it) and
// draws both inside one scene. Models of equal depth are drawn in a fixed order, by creation.
class ModelManager : public GlobalPointerHolder<ModelManager> {
public:
    // The numbers of the last BuildRenderLists.
    struct Statistics {
        uint32_t totalPrimitives = 0;  // of the visible models
        uint32_t drawnPrimitives = 0;  // of the visible models that passed culling
        uint32_t visibleModels = 0;
        uint32_t drawnModels = 0;
    };

    ModelManager();
    virtual ~ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;

    // Registered models (deleted with the manager; an owner that deletes one earlier first
    // takes it out of GetModels() with Remove).
    Model* CreateModelCopy(const Model& source, Camera* camera, uint32_t extraFlags);
    Model* CreateModel(uint32_t flags, uint32_t vertexCount, uint32_t indexCount, const ShaderDescriptor* descriptor,
                       Camera* camera, bool deferredTextures, bool notListed);
    // Models the caller owns. A model file that cannot be read gives a box from (-1, -1, -1)
    // to (1, 1, 1).
    Model* NewModelCopy(const Model& source);
    Model* LoadModel(std::string_view path, uint32_t extraFlags, bool deferredTextures);
    Model* NewBoxModel(const Vector3& minimum, const Vector3& maximum, uint32_t extraFlags);

    // Once a frame, before Render: updates and culls every model and sorts the drawable ones.
    void BuildRenderLists();
    // Draws both render lists in one scene (nothing in the first frame after creation).
    void Render();

    ObjectManager<Model>& GetModels() { return models_; }
    const std::vector<Model*>& GetFirstRenderList() const { return firstList_; }
    const std::vector<Model*>& GetSecondRenderList() const { return secondList_; }
    const Statistics& GetStatistics() const { return statistics_; }

private:
    void AddToStatistics(const Model& model);
    void SortRenderLists();
    void RenderList(const std::vector<Model*>& list);

    ObjectManager<Model> models_;
    std::vector<Model*> firstList_;
    std::vector<Model*> secondList_;
    Statistics statistics_;
    bool skipOneFrame_ = true;
};

}  // namespace CorvaneEngine
