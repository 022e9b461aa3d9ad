/*
 * Lets the particle kit draw through the engine's render system. The blend codes and the current
 * texture are kept as state until RenderQuads writes the codes into the texture's shader, converts
 * the kit's vertices and issues one indexed draw, so both must be set before the quads they apply
 * to. CreateModel sets up the engine model whose callback starts the drawing, and
 * UpdateModelTransform keeps that model's camera, box and matrix in step with the window.
 */
#include "particles/EmberDevice.h"

#include <cstring>

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "particles/EmberTexture.h"
#include "particles/EmberVertexBuffer.h"

namespace SceneTools {

namespace {

using namespace EmberParticles::EmberGraphics;

constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 4;
constexpr int kBlendInverseSourceAlpha = 5;

int BlendCode(int code) { return code >= 1 && code <= 10 ? code : 0; }

CorvaneEngine::Camera* GUICamera() {
    const CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    return gui != nullptr ? gui->GetCamera() : nullptr;
}

}  // namespace

EmberDevice::EmberDevice(CorvaneEngine::GUIWindow* window) : window_(window) {}

EmberDevice::~EmberDevice() {
    CorvaneEngine::ModelManager* models = CorvaneEngine::ModelManager::Instance();
    // The model is deleted only when Remove reports success, so a model the manager no longer
    // holds is not deleted from here.
    if (model_ != nullptr && models != nullptr && models->GetModels().Remove(model_)) delete model_;
}

void EmberDevice::SetBlendFunc(int source, int destination) {
    sourceBlend_ = BlendCode(source);
    destinationBlend_ = BlendCode(destination);
}

int EmberDevice::CreateVertexBuffer(IVertexBuffer** out, int vertexCount, int vertexSize, int formatCode, int) {
    *out = new EmberVertexBuffer(vertexCount, vertexSize, formatCode);
    return 0;
}

int EmberDevice::CreateTexture(ITexture** out, CBitmap* bitmap, int) {
    if (bitmap == nullptr || bitmap->pixels == nullptr || CorvaneEngine::ShaderManager::Instance() == nullptr)
        return -1;
    if (bitmap->width < 1 || bitmap->height < 1 || bitmap->width > EmberTexture::kMaxSide ||
        bitmap->height > EmberTexture::kMaxSide) {
        return -1;
    }
    // Creating a texture also makes it the current one, so quads use it until SetTexture or
    // another creation replaces it.
    texture_ = new EmberTexture(bitmap->width, bitmap->pixels, bitmap->height);
    *out = texture_;
    return 0;
}

int EmberDevice::CreateBitmap(CBitmap** out, const void* data, int a, int b, int isFile) {
    auto* bitmap = new CBitmap;
    // The pointer is stored without copying the data, so the caller's memory must stay valid for
    // as long as the bitmap's pixels are read.
    bitmap->pixels = const_cast<void*>(data);
    bitmap->width = a;
    bitmap->height = b;
    bitmap->flag = isFile;
    *out = bitmap;
    return 0;
}

// The stage is ignored. The cast is unchecked, so the texture must be null or an EmberTexture,
// such as CreateTexture makes.
void EmberDevice::SetTexture(int, ITexture* texture) { texture_ = static_cast<EmberTexture*>(texture); }

int EmberDevice::RenderQuads(IVertexBuffer* buffer, int firstQuad, int quadCount, int) {
    CorvaneEngine::RenderSystem* renderSystem = CorvaneEngine::RenderSystem::Instance();
    auto* vertices = static_cast<EmberVertexBuffer*>(buffer);
    if (renderSystem == nullptr || vertices == nullptr || vertices->GetEngineIndices() == nullptr) return 0;
    // The blend codes belong to the device but take effect through the shader, so they are written
    // and sent again before each draw; textures sharing a shader cannot leave stale codes behind.
    if (texture_ != nullptr) {
        CorvaneEngine::Shader& shader = *texture_->GetShader();
        shader.sourceBlend = static_cast<uint32_t>(sourceBlend_);
        shader.destinationBlend = static_cast<uint32_t>(destinationBlend_);
        shader.SetRenderStates();
    }
    // Each quad takes six indices, so firstQuad 10 starts at index 60.
    vertices->GetEngineIndices()->SetFirst(static_cast<uint32_t>(firstQuad) * 6);
    const int drawn =
        vertices->ConvertVertices(firstQuad, quadCount, window_ != nullptr ? window_->GetEffectiveAlpha() : 1.0f,
                                  TransparentQuadsChangeNothing(*renderSystem));
    // ConvertVertices may leave out transparent quads, so the draw uses its result and not
    // quadCount: 5 quads left make 10 triangles. With none left, no draw is issued.
    if (drawn > 0) {
        renderSystem->DrawIndexedPrimitive(false, vertices->GetEngineIndices(), vertices->GetEngineVertices(),
                                           static_cast<uint32_t>(drawn) * 2);
    }
    return 0;
}

// A quad of alpha 0 blended by source alpha over the destination (added, or over it by
// inverse source alpha) leaves every pixel as it was, and with the depth test off it writes
// no depth either: the texture stage multiplies the texel's alpha by the vertex alpha.
bool EmberDevice::TransparentQuadsChangeNothing(const CorvaneEngine::RenderSystem& renderSystem) const {
    // The codes 4 with 1 or 4 with 5 qualify; for other blends a quad of alpha 0 could still alter
    // pixels, so it has to be drawn.
    return texture_ != nullptr && texture_->GetShader()->alphaBlend && sourceBlend_ == kBlendSourceAlpha &&
           (destinationBlend_ == kBlendOne || destinationBlend_ == kBlendInverseSourceAlpha) && !renderSystem.GetZ();
}

void EmberDevice::CreateModel(CorvaneEngine::ModelDrawCallback callback, void* context) {
    using namespace CorvaneEngine;
    ModelManager* models = ModelManager::Instance();
    // model_ stays null here, which UpdateModelTransform and the destructor both accept.
    if (models == nullptr) return;
    const ShaderDescriptor descriptor;
    model_ = models->CreateModel(kModelFlags, 4, 6, &descriptor, GUICamera(), false, false);
    // Forgets any earlier placement, so that the call at the end places the new model in full.
    placed_ = false;
    VertexBuffer* quad = model_->GetVertexBuffer();
    // The loop below writes exactly four coloured vertices, so a buffer of another format or size
    // is left untouched.
    if (quad != nullptr && quad->IsColoured() && quad->GetVertexCount() == 4) {
        const uint32_t white = quad->FloatsToColor(1.0f, 1.0f, 1.0f, 1.0f);
        const float corners[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};  // (x, y) and (u, v) alike
        auto* out = reinterpret_cast<ColoredVertex*>(quad->Lock(0, 4));
        for (int i = 0; i < 4; ++i)
            out[i] = ColoredVertex{corners[i][0], corners[i][1], 0, 0, 0, 1, white, corners[i][0], corners[i][1]};
        quad->Unlock();
    }
    if (IndexBuffer* indices = model_->GetIndexBuffer()) {
        // Two triangles, 0-1-2 and 2-1-3, share the edge between corners 1 and 2 and cover the
        // unit square.
        const uint32_t list[6] = {0, 1, 2, 2, 1, 3};
        indices->SetData(6, list);
    }
    // Saves the unshifted matrix as the base. Each placement starts from it again, so window
    // offsets do not add up from frame to frame.
    model_->ownerMatrix = model_->worldMatrix;
    model_->viewDepth = window_ != nullptr ? window_->GetDepth() : GUIWindow::kRootDepth;
    model_->drawCallback = callback;
    model_->drawContext = context;
    model_->SetFlags(Model::kVisible);
    UpdateModelTransform(false);
}

void EmberDevice::UpdateModelTransform(bool offsetMovement) {
    using namespace CorvaneEngine;
    if (model_ == nullptr) return;
    Camera* camera = window_ != nullptr ? window_->GetCamera() : nullptr;
    if (camera == nullptr) camera = GUICamera();
    if (camera != nullptr) {
        // The camera is set before the early return below, so a change of camera takes effect even
        // when the placement is still current.
        model_->camera = camera;
    } else {
        model_->UseDefaultCamera();
    }
    Vector3 shift{0.0f, 0.0f, 0.0f};
    if (offsetMovement && window_ != nullptr) {
        const Vector2 position = window_->GetAbsolutePosition();
        shift = Vector3{position.x, position.y, 0.0f};
    }
    if (PlacementCurrent(shift)) return;
    // The box is computed first, then given the new matrix and updated. Remembering comes last,
    // because the stored copy must match the finished box; a copy taken earlier could differ from
    // it and force a new placement on each call.
    model_->ComputeBoundingBox(model_->bounds);
    model_->worldMatrix = MultiplyMatrix4(MakeTranslationMatrix(shift), model_->ownerMatrix);
    model_->bounds.placement = model_->worldMatrix;
    model_->bounds.Update(true);
    RememberPlacement(shift);
}

namespace {

// A change of any bit counts as a change: a state compared this way is only sent again.
template <typename T>
bool SameBits(const T& a, const T& b) {
    // Comparing bits makes 0.0 and -0.0 differ, which costs just one more placement, while an
    // unchanged NaN counts as equal and does not force one each time.
    return std::memcmp(&a, &b, sizeof(T)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

}  // namespace

// The model's quad never changes, so the same shift of the same base places it the same
// way; the box and matrix are compared too, in case something else has set them since.
bool EmberDevice::PlacementCurrent(const CorvaneEngine::Vector3& shift) const {
    // placed_ is tested first, since the remembered values mean nothing before the first
    // placement.
    return placed_ && SameBits(shift, placedShift_) && SameBits(model_->ownerMatrix, placedBase_) &&
           SameBits(model_->worldMatrix, placedWorld_) && SameBits(model_->bounds, placedBounds_);
}

void EmberDevice::RememberPlacement(const CorvaneEngine::Vector3& shift) {
    placed_ = true;
    placedShift_ = shift;
    // These are copies, not references, so a later change to the model's own matrices or box shows
    // up as a difference.
    placedBase_ = model_->ownerMatrix;
    placedWorld_ = model_->worldMatrix;
    placedBounds_ = model_->bounds;
}

}  // namespace SceneTools
