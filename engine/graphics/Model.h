#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/EngineFwd.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/graphics/SkinnedVertex.h"

namespace CorvaneEngine {

// Draws a model in place of its own buffers (particle effects put one on the model that
// carries them); gets the model and the context set with it.
using ModelDrawCallback = void (*)(Model& model, void* context);

// The one drawable thing of the engine: indexed triangles with a material, a camera, a world
// matrix, bounds, and optionally morph or skeletal animation. Built from a model file, from
// generated geometry the caller fills, as a box, or as a copy. Once a frame the model manager
// updates it (animation, bounds, culling, view depth, vertex blending, clipping) and draws it.
class Model {
public:
    // The flag word (model files store the same values; callers add their own bits).
    static constexpr uint32_t kStatic = 0x1;
    static constexpr uint32_t kMorph = 0x2;
    static constexpr uint32_t kSkinned = 0x4;
    static constexpr uint32_t kTriangleList = 0x8;
    static constexpr uint32_t kColoured = 0x20;
    static constexpr uint32_t kLit = 0x40;
    static constexpr uint32_t kDepthTest = 0x80;
    static constexpr uint32_t kFirstList = 0x200;
    static constexpr uint32_t kSecondList = 0x400;
    static constexpr uint32_t kFixedViewDepth = 0x800;
    static constexpr uint32_t kZBias = 0x1000;
    static constexpr uint32_t kCullClockwise = 0x2000;
    static constexpr uint32_t kTwoPasses = 0x4000;
    static constexpr uint32_t kVisible = 0x40000;
    static constexpr uint32_t kNoDepthWrite = 0x80000;
    static constexpr uint32_t kDynamicIndices = 0x100000;
    static constexpr uint32_t kDynamicVertices = 0x200000;
    static constexpr uint32_t kCullCounterClockwise = 0x400000;
    static constexpr uint32_t kStencil = 0x800000;
    static constexpr uint32_t kPostScale = 0x1000000;
    // The flags of the box model.
    static constexpr uint32_t kBoxFlags = 0x422C9;

    // From a model file. A file that cannot be read is logged and raised as Error.
    Model(std::string_view path, uint32_t extraFlags, bool deferredTextures);
    // Empty buffers of the given sizes for the caller to fill; a default material without a
    // descriptor, the default camera without a camera.
    Model(uint32_t flags, uint32_t indexCount, uint32_t vertexCount, const ShaderDescriptor* descriptor, Camera* camera,
          bool deferredTextures, bool notListed);
    // A closed box with outward faces.
    Model(const Vector3& minimum, const Vector3& maximum, uint32_t extraFlags);
    // Shares nothing mutable with the source; the source's camera without a camera.
    Model(const Model& source, Camera* camera, uint32_t extraFlags);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    virtual ~Model();

    // Animation, bounds, culling (with cullTest), view depth, vertex blending and clipping.
    void Update(bool cullTest);
    // Draws with the current render system; between the scene's begin and end.
    void Render();
    // Asks the processor to fetch the model's own fields into the cache, so that drawing it
    // next does not wait for them.
    void PrefetchForRender() const;

    void UseDefaultCamera();
    // ORs the bits in; of the render lists and of the cull modes the bit being set wins.
    void SetFlags(uint32_t flags);
    // Clears the bits (an owner hiding the model clears kVisible).
    void ClearFlags(uint32_t flags) { flags_ &= ~flags; }
    // The alpha of the first vertex colour; 1 for uncoloured vertices.
    float GetAlpha() const;
    void ScaleTextureCoords(float uFactor, float vFactor);
    // The box around the vertices the indices use, placed with identity matrices.
    void ComputeBoundingBox(Transform& bounds) const;
    // Post-scale × world (× the camera's model transform while the camera has one).
    Matrix4 GetModelMatrix() const;
    void UpdatePrimitiveCount();
    // Attaches, moves or (with none) detaches the 2D region the geometry is cut to.
    void SetClipRegion(ClipRegion* region);
    // The material becomes the shader manager's copy of the source.
    void SetShader(const Shader& source);
    // The material becomes a listed shader made for the descriptor.
    void SetMaterial(const ShaderDescriptor& descriptor);

    uint32_t GetFlags() const { return flags_; }
    bool IsStrip() const { return strip_; }
    // The geometry drawn (the clipped output while a clip region is attached).
    VertexBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    IndexBuffer* GetIndexBuffer() const { return indexBuffer_.get(); }
    // The model's own geometry, clipped or not.
    VertexBuffer* GetUnclippedVertexBuffer() const;
    IndexBuffer* GetUnclippedIndexBuffer() const;
    AnimationControl& GetAnimationControl() const { return *animation_; }
    Shader* GetMaterial() const { return material_; }
    Skeleton* GetSkeleton() const { return skeleton_.get(); }
    const std::vector<float>& GetMorphFrames() const { return morphFrames_; }
    const std::vector<SkinnedVertex>& GetSkinnedVertices() const { return skinnedVertices_; }
    const std::vector<float>& GetBoneFrames() const { return boneFrames_; }
    const std::vector<Transform>& GetFrameBounds() const { return frameBounds_; }
    ClipRegion* GetClipRegion() const { return clipRegion_; }
    bool IsClippedStrip() const { return clippedStrip_; }
    uint32_t GetPrimitiveCount() const { return primitiveCount_; }
    uint32_t GetVisiblePrimitiveCount() const { return visiblePrimitiveCount_; }
    float GetTextureScaleU() const { return textureScaleU_; }
    float GetTextureScaleV() const { return textureScaleV_; }
    // Order of construction among all models: draws of equal depth follow it.
    uint64_t GetCreationNumber() const { return creationNumber_; }
    // The sort key of the draw order: view depth plus depth offset.
    float GetSortKey() const { return viewDepth + depthOffset; }

    // Set and read by owners.
    ModelDrawCallback drawCallback = nullptr;
    void* drawContext = nullptr;
    Camera* camera = nullptr;
    Matrix4 worldMatrix;
    Matrix4 postScaleMatrix;
    // Kept for the owner (a rest transform); the model never reads it.
    Matrix4 ownerMatrix;
    Transform bounds;
    // Distance of the bounds' centre in front of the camera (larger: farther).
    float viewDepth = 0.0f;
    // Added to the view depth for sorting.
    float depthOffset = 0.0f;
    // False: updates leave the vertex data alone.
    bool vertexAnimation = true;
    // Opacity last given to the vertex colours by the owner.
    float alpha = 1.0f;
    // For a camera model: the transform its animation gives the camera. No model file carries
    // one, so it is set by whoever makes such a model; other models have none.
    std::optional<Matrix4> animatedCameraTransform;

private:
    struct BlendCache {
        bool valid = false;
        uint32_t frameA = 0;
        uint32_t frameB = 0;
        float blend = 0.0f;
    };

    void TakeFile(const ModelFileData& data);
    void FillStaticVertices(const ModelFileData& data);
    void FillSkinnedCoordinates(const ModelFileData& data);
    void LoadMaterialBeside(std::string_view path, bool deferredTextures);
    void MakeMaterial(const ShaderDescriptor* descriptor, bool deferredTextures, bool notListed);
    void MakeBuffers(uint32_t indexCount, uint32_t vertexCount);
    void MakeBoxGeometry(const Vector3& minimum, const Vector3& maximum);
    void ReplaceMaterial(Shader* material);
    void UpdateBounds(uint32_t frameA, uint32_t frameB, float blend);
    bool IsCulled() const;
    void UpdateViewDepth();
    bool VerticesNeedRewriting(uint32_t frameA, uint32_t frameB, float blend);
    void WriteMorphVertices(uint32_t frameA, uint32_t frameB, float blend);
    void WriteSkinnedVertices();
    void ClipGeometry();
    void ApplyCamera() const;
    void DrawPasses();
    void DrawGeometry();
    bool HasMorphFrames(uint32_t frameA, uint32_t frameB) const;
    static uint32_t CountPrimitives(uint32_t indexCount, bool strip);

    const uint64_t creationNumber_;
    uint32_t flags_ = 0;
    bool strip_ = true;
    std::unique_ptr<IndexBuffer> indexBuffer_;
    std::unique_ptr<VertexBuffer> vertexBuffer_;
    std::unique_ptr<AnimationControl> animation_;
    std::unique_ptr<IndexBuffer> unclippedIndexBuffer_;
    std::unique_ptr<VertexBuffer> unclippedVertexBuffer_;
    Shader* material_ = nullptr;
    std::vector<SkinnedVertex> skinnedVertices_;
    std::vector<float> morphFrames_;
    std::unique_ptr<Skeleton> skeleton_;
    std::vector<float> boneFrames_;
    ClipRegion* clipRegion_ = nullptr;
    bool clippedStrip_ = false;
    std::vector<Transform> frameBounds_;
    uint32_t primitiveCount_ = 0;
    uint32_t visiblePrimitiveCount_ = 0;
    BlendCache blendCache_;
    float textureScaleU_ = 1.0f;
    float textureScaleV_ = 1.0f;
};

}  // namespace CorvaneEngine
