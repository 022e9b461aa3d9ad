#include "engine/graphics/ModelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/RenderSystem.h"

namespace CorvaneEngine {

namespace {

// The sort key as a total order: a key that is not a number (a degenerate camera or
// placement) counts as the farthest.
bool NearerThan(float a, float b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Nearest first; equal keys in creation order.
bool FrontToBack(const Model* a, const Model* b) {
    const float keyA = a->GetSortKey();
    const float keyB = b->GetSortKey();
    if (NearerThan(keyA, keyB)) return true;
    if (NearerThan(keyB, keyA)) return false;
    return a->GetCreationNumber() < b->GetCreationNumber();
}

// Farthest first: the exact reverse of the first list's order.
bool BackToFront(const Model* a, const Model* b) { return FrontToBack(b, a); }

}  // namespace

ModelManager::ModelManager() = default;

ModelManager::~ModelManager() = default;

Model* ModelManager::CreateModelCopy(const Model& source, Camera* camera, uint32_t extraFlags) {
    Model* model = new Model(source, camera, extraFlags);
    models_.Add(model);
    return model;
}

Model* ModelManager::CreateModel(uint32_t flags, uint32_t vertexCount, uint32_t indexCount,
                                 const ShaderDescriptor* descriptor, Camera* camera, bool deferredTextures,
                                 bool notListed) {
    Model* model = new Model(flags, indexCount, vertexCount, descriptor, camera, deferredTextures, notListed);
    models_.Add(model);
    return model;
}

Model* ModelManager::NewModelCopy(const Model& source) { return new Model(source, nullptr, 0); }

Model* ModelManager::LoadModel(std::string_view path, uint32_t extraFlags, bool deferredTextures) {
    try {
        return new Model(path, extraFlags, deferredTextures);
    } catch (const Error&) {
        return NewBoxModel(Vector3{-1, -1, -1}, Vector3{1, 1, 1}, extraFlags);
    }
}

Model* ModelManager::NewBoxModel(const Vector3& minimum, const Vector3& maximum, uint32_t extraFlags) {
    return new Model(minimum, maximum, extraFlags);
}

void ModelManager::BuildRenderLists() {
    statistics_ = Statistics{};
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr || !renderSystem->IsDeviceReady()) return;
    firstList_.clear();
    secondList_.clear();
    firstList_.reserve(models_.Size());
    secondList_.reserve(models_.Size());
    for (Model* model : models_) {
        model->Update(true);
        if ((model->GetFlags() & Model::kVisible) == 0) continue;
        AddToStatistics(*model);
        if (model->GetVisiblePrimitiveCount() == 0 && model->drawCallback == nullptr) continue;
        ((model->GetFlags() & Model::kFirstList) ? firstList_ : secondList_).push_back(model);
    }
    SortRenderLists();
}

void ModelManager::AddToStatistics(const Model& model) {
    statistics_.totalPrimitives += model.GetPrimitiveCount();
    statistics_.drawnPrimitives += model.GetVisiblePrimitiveCount();
    ++statistics_.visibleModels;
    if (model.GetVisiblePrimitiveCount() > 0) ++statistics_.drawnModels;
}

void ModelManager::SortRenderLists() {
    // Both orders are strict and total (creation numbers are unique), so equal depths
    // always draw the same way and an unstable sort, which needs no buffer, is enough.
    std::sort(secondList_.begin(), secondList_.end(), BackToFront);
    std::sort(firstList_.begin(), firstList_.end(), FrontToBack);
}

void ModelManager::RenderList(const std::vector<Model*>& list) {
    // A model takes long enough to draw for the next one's fields to arrive meanwhile.
    for (size_t i = 0; i < list.size(); ++i) {
        if (i + 1 < list.size()) list[i + 1]->PrefetchForRender();
        list[i]->Render();
    }
}

void ModelManager::Render() {
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr || !renderSystem->IsDeviceReady()) return;
    renderSystem->BeginScene();
    if (skipOneFrame_) {
        skipOneFrame_ = false;
    } else {
        RenderList(firstList_);
        RenderList(secondList_);
    }
    renderSystem->EndScene();
}

}  // namespace CorvaneEngine
