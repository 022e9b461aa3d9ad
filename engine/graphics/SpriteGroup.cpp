/*
 * Keeps a registered model in step with a set of sprite slots. Indices and texture coordinates are
 * written once at construction, since the quad at a given place in the buffers always has the same
 * ones. UpdateVertices then collects the live sprites, writes their positions and colours to the
 * front of the vertex buffer and sets the index count to match.
 */
#include "engine/graphics/SpriteGroup.h"

#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/VertexBuffer.h"

namespace CorvaneEngine {

namespace {

constexpr uint32_t kVerticesPerSprite = 4;
constexpr uint32_t kIndicesPerSprite = 6;

}  // namespace

// The camera and model managers must exist already. The buffers are sized for a full group: a
// capacity of 10 gives 40 vertices and 60 indices.
SpriteGroup::SpriteGroup(uint32_t capacity, const ShaderDescriptor& material, bool deferredTextures)
    : SpriteSlots(capacity) {
    camera = CameraManager::Instance()->GetDefaultCamera();
    model_ =
        ModelManager::Instance()->CreateModel(kModelFlags, kVerticesPerSprite * capacity, kIndicesPerSprite * capacity,
                                              &material, camera, deferredTextures, false);
    FillIndicesAndTextureCoordinates();
}

SpriteGroup::SpriteGroup(const SpriteGroup& source)
    : SpriteSlots(source), camera(source.camera), sort(source.sort), centre(source.centre), colour(source.colour) {
    model_ = ModelManager::Instance()->CreateModelCopy(*source.model_, source.model_->camera, 0);
}

SpriteGroup::~SpriteGroup() {
    ModelManager* models = ModelManager::Instance();
    // The model is deleted only if it was still in the manager's list; otherwise it is left alone.
    if (models != nullptr && models->GetModels().Remove(model_)) delete model_;
}

bool SpriteGroup::IsVisible() const { return (model_->GetFlags() & Model::kVisible) != 0; }

void SpriteGroup::FillIndicesAndTextureCoordinates() {
    const uint32_t capacity = GetCapacity();
    std::vector<uint32_t> indices(kIndicesPerSprite * capacity);
    for (uint32_t k = 0; k < capacity; ++k) {
        const uint32_t first = kVerticesPerSprite * k;
        // Two triangles share the edge between the second and third corners: quad 2 starts at
        // vertex 8 and gets 8, 9, 10 and 10, 9, 11.
        const uint32_t quad[kIndicesPerSprite] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        for (uint32_t i = 0; i < kIndicesPerSprite; ++i) indices[kIndicesPerSprite * k + i] = quad[i];
    }
    model_->GetUnclippedIndexBuffer()->SetData(static_cast<uint32_t>(indices.size()), indices.data());

    VertexBuffer& vertices = *model_->GetUnclippedVertexBuffer();
    ColoredVertex* vertex = vertices.ColoredVertices();
    // Same corner order as in WriteQuads: u grows along the camera's right axis and v along its up
    // axis.
    const float coordinates[kVerticesPerSprite][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (uint32_t k = 0; k < capacity; ++k) {
        for (const auto& uv : coordinates) {
            vertex->u = uv[0];
            vertex->v = uv[1];
            ++vertex;
        }
    }
}

void SpriteGroup::UpdateVertices() {
    if (!IsVisible()) return;
    // The camera must be set, as it is read here without a check.
    CollectDrawList(sort, camera->position, camera->GetZAxis());
    const auto count = static_cast<uint32_t>(GetDrawList().size());
    VertexBuffer& vertices = *model_->GetUnclippedVertexBuffer();
    if (count != 0) {
        auto* locked = reinterpret_cast<ColoredVertex*>(vertices.Lock(0, kVerticesPerSprite * count));
        const CameraAxes axes{camera->GetRightAxis(), camera->GetUpAxis(), camera->GetZAxis()};
        // WriteQuads leaves u and v alone, so the coordinates from construction stay in use.
        centre = WriteQuads(locked, axes, colour, vertices);
        vertices.Unlock();
    } else {
        centre = Vector3{};
    }
    // Also runs with no sprites, so old quads stop being drawn; 3 sprites give 18 indices.
    model_->GetUnclippedIndexBuffer()->SetCount(kIndicesPerSprite * count);
    model_->ComputeBoundingBox(model_->bounds);
    model_->bounds.placement = model_->worldMatrix;
    model_->bounds.Update(true);
}

}  // namespace CorvaneEngine
