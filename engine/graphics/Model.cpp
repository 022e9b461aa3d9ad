/*
 * Builds a model from a file, from generated geometry or from another model, then animates, culls,
 * clips and draws it. Update must run before Render: it picks the frames, refreshes the bounds,
 * rewrites moved vertices and cuts them by the clip region, leaving the counts that Render tests
 * and draws. While a clip region is set, the uncut buffers are kept aside and remain the ones
 * edited, and the drawn pair holds the last cut. Work that needs a missing render system, shader
 * manager or camera is skipped.
 */
#include "engine/graphics/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ClipRegion.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/ModelFileReader.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Skeleton.h"
#include "engine/graphics/VertexBuffer.h"

namespace CorvaneEngine {

namespace {

constexpr uint32_t kVertexFloats = ModelFileData::kVertexFloats;
constexpr float kBlendTolerance = 0.0001f;
constexpr float kGeneratedHalfSize = 0.0001f;
// Positions must lie within this distance of the origin on each axis: the minimum starts at
// +100000 and the maximum at -100000, so the first vertex replaces both.
constexpr float kBoxSearchStart = 100000.0f;
// The render system's cull modes.
constexpr uint32_t kNoCulling = 0;
constexpr uint32_t kCullClockwiseMode = 1;
constexpr uint32_t kCullCounterClockwiseMode = 2;

// Every constructor takes a number, copies included, so the numbers rise in order of construction.
uint64_t NextCreationNumber() {
    static uint64_t next = 0;
    return next++;
}

// Calls visit(vertex, index) for every vertex of the buffer in its own layout, between a
// lock and an unlock.
template <typename Visit>
void ForEachVertex(VertexBuffer& buffer, Visit visit) {
    const uint32_t count = buffer.GetVertexCount();
    buffer.Lock(0, count);
    // The two layouts are different types, so visit has to be generic, and it is compiled for
    // both. The layout is tested once, outside the loops.
    if (buffer.IsColoured()) {
        for (uint32_t i = 0; i < count; ++i) visit(buffer.ColoredVertices()[i], i);
    } else {
        for (uint32_t i = 0; i < count; ++i) visit(buffer.PlainVertices()[i], i);
    }
    buffer.Unlock();
}

// A vertex record of the file: u, v, normal, position.
template <typename Vertex>
void WriteRecord(Vertex& vertex, const float* record) {
    vertex.u = record[0];
    vertex.v = record[1];
    vertex.nx = record[2];
    vertex.ny = record[3];
    vertex.nz = record[4];
    vertex.x = record[5];
    vertex.y = record[6];
    vertex.z = record[7];
}

template <typename Vertex>
Vector3 PositionOf(const Vertex& vertex) {
    return Vector3{vertex.x, vertex.y, vertex.z};
}

Vector3 Weighted(const Vector3& sum, const Vector3& v, float weight) {
    return Vector3{sum.x + v.x * weight, sum.y + v.y * weight, sum.z + v.z * weight};
}

Transform BoxBounds(const ModelFileData::Box& box) { return Transform::FromBox(box.minimum, box.maximum); }

// A model that is not static may have its vertices rewritten at any Update, so its vertex buffer
// is made dynamic.
uint32_t WithDynamicVertices(uint32_t flags) {
    return (flags & Model::kStatic) ? flags : flags | Model::kDynamicVertices;
}

}  // namespace

// The file is read completely into plain data before any buffer is made, so a file that fails to
// read creates neither geometry nor material.
Model::Model(std::string_view path, uint32_t extraFlags, bool deferredTextures)
    : creationNumber_(NextCreationNumber()) {
    ModelFileData data;
    try {
        std::unique_ptr<FileBinary> file = OpenGraphicsFile(path);
        ModelFileReader(*file, path).Read(data, extraFlags);
    } catch (const FileError& error) {
        // Only FileError is turned into the general Error; other exceptions pass through as they
        // are.
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }
    TakeFile(data);
    LoadMaterialBeside(path, deferredTextures);
    UseDefaultCamera();
}

// Makes buffers of the given sizes but writes no vertices or indices; the caller fills them.
// Without kTriangleList the indices are taken as a strip.
Model::Model(uint32_t flags, uint32_t indexCount, uint32_t vertexCount, const ShaderDescriptor* descriptor,
             Camera* camera, bool deferredTextures, bool notListed)
    : camera(camera),
      creationNumber_(NextCreationNumber()),
      flags_(WithDynamicVertices(flags)),
      strip_((flags & kTriangleList) == 0),
      animation_(std::make_unique<AnimationControl>(1, AnimationControl::kPlain)) {
    MakeBuffers(indexCount, vertexCount);
    MakeMaterial(descriptor, deferredTextures, notListed);
    // The parameter hides the member of the same name, hence this->.
    if (this->camera == nullptr) UseDefaultCamera();
    // No vertex is written yet, so the bounds start as a box 0.0002 wide around the origin.
    bounds = Transform::FromBox(Vector3{-kGeneratedHalfSize, -kGeneratedHalfSize, -kGeneratedHalfSize},
                                Vector3{kGeneratedHalfSize, kGeneratedHalfSize, kGeneratedHalfSize});
    UpdatePrimitiveCount();
}

Model::Model(const Vector3& minimum, const Vector3& maximum, uint32_t extraFlags)
    : creationNumber_(NextCreationNumber()),
      flags_(kBoxFlags),
      strip_(false),
      animation_(std::make_unique<AnimationControl>(1, AnimationControl::kPlain)) {
    // SetFlags lets an extra flag displace a conflicting one in kBoxFlags. The flags must be final
    // before MakeBoxGeometry, because MakeBuffers reads them for the vertex layout and the dynamic
    // setting.
    SetFlags(extraFlags);
    flags_ = WithDynamicVertices(flags_);
    MakeBoxGeometry(minimum, maximum);
    MakeMaterial(nullptr, false, false);
    UseDefaultCamera();
    ComputeBoundingBox(bounds);
    UpdatePrimitiveCount();
}

// The copy gets its own buffers, skeleton, animation and material, but shares the camera. The clip
// region is not carried over: what the source last drew becomes the copy's whole geometry.
Model::Model(const Model& source, Camera* camera, uint32_t extraFlags)
    : camera(camera != nullptr ? camera : source.camera),
      worldMatrix(source.worldMatrix),
      postScaleMatrix(source.postScaleMatrix),
      ownerMatrix(source.ownerMatrix),
      bounds(source.bounds),
      viewDepth(source.viewDepth),
      depthOffset(source.depthOffset),
      vertexAnimation(source.vertexAnimation),
      alpha(source.alpha),
      animatedCameraTransform(source.animatedCameraTransform),
      creationNumber_(NextCreationNumber()),
      flags_(WithDynamicVertices(source.flags_ | extraFlags)),
      strip_(source.strip_),
      animation_(std::make_unique<AnimationControl>(*source.animation_)),
      skinnedVertices_(source.skinnedVertices_),
      morphFrames_(source.morphFrames_),
      boneFrames_(source.boneFrames_),
      frameBounds_(source.frameBounds_),
      blendCache_(source.blendCache_),
      textureScaleU_(source.textureScaleU_),
      textureScaleV_(source.textureScaleV_) {
    if (source.skeleton_ != nullptr) skeleton_ = std::make_unique<Skeleton>(*source.skeleton_);
    // The geometry drawn: a clipped source's last cut (a list unless the cut kept the strip),
    // or its own geometry when it has not been cut yet.
    const bool clipped = source.clipRegion_ != nullptr && source.vertexBuffer_ != nullptr;
    const VertexBuffer* vertices = clipped ? source.vertexBuffer_.get() : source.GetUnclippedVertexBuffer();
    const IndexBuffer* indices = clipped ? source.indexBuffer_.get() : source.GetUnclippedIndexBuffer();
    // A cut may have turned a strip into a list, so the copy must take the form that belongs to
    // the buffers it clones.
    if (clipped) strip_ = source.clippedStrip_;
    if (RenderSystem* renderSystem = RenderSystem::Instance()) {
        if (vertices != nullptr) vertexBuffer_ = renderSystem->CloneVertexBuffer(*vertices);
        if (indices != nullptr) indexBuffer_ = renderSystem->CloneIndexBuffer(*indices);
    }
    ShaderManager* shaders = ShaderManager::Instance();
    if (shaders != nullptr && source.material_ != nullptr) material_ = shaders->CopyShader(*source.material_);
    if (this->camera == nullptr) UseDefaultCamera();
    bounds.placement = worldMatrix;
    bounds.Update(true);
    UpdatePrimitiveCount();
}

// The material was made by the shader manager and goes back to it; the camera is not owned and is
// left alone.
Model::~Model() {
    if (ShaderManager* shaders = ShaderManager::Instance()) shaders->DeleteShader(material_);
}

// Order matters: the flags decide the buffers' layout, and the buffers must exist before vertices
// are filled in. data.bounds must hold at least one box, since its front is taken without a test.
void Model::TakeFile(const ModelFileData& data) {
    flags_ = WithDynamicVertices(data.flags);
    strip_ = (flags_ & kTriangleList) == 0;
    animation_ = std::make_unique<AnimationControl>(data.frameCount, AnimationControl::kPlain);
    animation_->speed = data.speed;
    if (flags_ & kPostScale) {
        // Elements 0 and 5 are the x and y scale on the matrix diagonal; z is not scaled.
        postScaleMatrix.m[0] = data.scaleX;
        postScaleMatrix.m[5] = data.scaleY;
    }
    if (flags_ & kSkinned) {
        skeleton_ = std::make_unique<Skeleton>(static_cast<uint16_t>(data.bones.size()));
        for (std::size_t i = 0; i < data.bones.size(); ++i)
            skeleton_->GetBone(static_cast<uint16_t>(i)) = data.bones[i];
        boneFrames_ = data.boneFrames;
    }
    MakeBuffers(static_cast<uint32_t>(data.indices.size()), data.vertexCount);
    if (indexBuffer_ != nullptr) indexBuffer_->SetData(static_cast<uint32_t>(data.indices.size()), data.indices.data());
    // Static vertices are written once, here. Morph frames are kept whole for WriteMorphVertices.
    // Skinned models get their texture coordinates now, since WriteSkinnedVertices writes only
    // positions and normals.
    if (flags_ & kStatic) {
        FillStaticVertices(data);
    } else if (flags_ & kMorph) {
        morphFrames_ = data.vertices;
    } else {
        FillSkinnedCoordinates(data);
        skinnedVertices_ = data.skinnedVertices;
    }
    if (flags_ & kMorph) {
        for (const ModelFileData::Box& box : data.bounds) frameBounds_.push_back(BoxBounds(box));
        bounds = frameBounds_.front();
    } else {
        bounds = BoxBounds(data.bounds.front());
    }
    if (skeleton_ != nullptr) {
        // Posed at frame 0 so that the bounds fit the skeleton before the first Update; they
        // replace the box read from the file.
        skeleton_->Pose(boneFrames_.data(), 0, 0, 0.0f);
        bounds = skeleton_->GetBounds();
    }
    UpdatePrimitiveCount();
}

void Model::FillStaticVertices(const ModelFileData& data) {
    if (vertexBuffer_ == nullptr) return;
    ForEachVertex(*vertexBuffer_,
                  [&](auto& vertex, uint32_t i) { WriteRecord(vertex, &data.vertices[size_t{i} * kVertexFloats]); });
}

void Model::FillSkinnedCoordinates(const ModelFileData& data) {
    if (vertexBuffer_ == nullptr) return;
    ForEachVertex(*vertexBuffer_, [&](auto& vertex, uint32_t i) {
        vertex.u = data.textureCoordinates[size_t{i} * 2];
        vertex.v = data.textureCoordinates[size_t{i} * 2 + 1];
    });
}

// Needs flags_ to be set already. Without a render system both buffers stay null, which the
// filling code tests for.
void Model::MakeBuffers(uint32_t indexCount, uint32_t vertexCount) {
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr) {
        LogError(u"(Model): There is no render system to hold the model's geometry");
        return;
    }
    indexBuffer_ = renderSystem->CreateIndexBuffer((flags_ & kDynamicIndices) != 0, indexCount);
    vertexBuffer_ =
        renderSystem->CreateVertexBuffer((flags_ & kDynamicVertices) != 0, (flags_ & kColoured) != 0, vertexCount);
}

void Model::MakeBoxGeometry(const Vector3& minimum, const Vector3& maximum) {
    // Six faces of four corners make 24 vertices, as each corner needs a separate normal for each
    // of its three faces; two triangles a face make 36 indices.
    MakeBuffers(36, 24);
    if (vertexBuffer_ == nullptr) return;
    // Per face: the outward axis and two edge axes whose cross product is that axis, so the
    // corners run counter-clockwise seen from outside.
    struct Face {
        Vector3 normal;
        Vector3 edgeU;
        Vector3 edgeV;
    };
    static const Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    auto pick = [&](float axisValue, float low, float high) { return axisValue > 0 ? high : low; };
    // Vertex 5 is corner 1 of face 1, so s = 1 and t = 0. Its normal (-1, 0, 0) picks minimum.x,
    // edgeV picks minimum.y because 0 - 0.5 is negative, and edgeU picks maximum.z.
    ForEachVertex(*vertexBuffer_, [&](auto& vertex, uint32_t i) {
        const Face& face = kFaces[i / 4];
        // Corners (0, 0), (1, 0), (1, 1), (0, 1) along the two edges.
        const float s = (i % 4 == 1 || i % 4 == 2) ? 1.0f : 0.0f;
        const float t = (i % 4 >= 2) ? 1.0f : 0.0f;
        // Each coordinate: the face's side on its own axis, else the corner's side along
        // the edge that runs on that axis.
        auto coordinate = [&](float n, float u, float v, float low, float high) {
            if (n != 0) return pick(n, low, high);
            // Subtracting 0.5 makes the corner's side -0.5 or +0.5, so an edge that runs down its
            // axis swaps low and high: on face 0, edgeU is -z and s = 1 gives minimum.z.
            if (u != 0) return pick(u * (s - 0.5f), low, high);
            return pick(v * (t - 0.5f), low, high);
        };
        vertex.x = coordinate(face.normal.x, face.edgeU.x, face.edgeV.x, minimum.x, maximum.x);
        vertex.y = coordinate(face.normal.y, face.edgeU.y, face.edgeV.y, minimum.y, maximum.y);
        vertex.z = coordinate(face.normal.z, face.edgeU.z, face.edgeV.z, minimum.z, maximum.z);
        vertex.nx = face.normal.x;
        vertex.ny = face.normal.y;
        vertex.nz = face.normal.z;
        vertex.u = s;
        vertex.v = t;
    });
    // The loop above leaves the colour unset, so coloured vertices are made opaque white.
    if (vertexBuffer_->IsColoured()) vertexBuffer_->SetDiffuse(Color{1, 1, 1, 1});
    uint32_t indices[36];
    for (uint32_t face = 0; face < 6; ++face) {
        const uint32_t first = face * 4;
        // Two triangles share the diagonal and keep the corners' order: face 2 starts at 8 and
        // gives 8, 9, 10, 10, 11, 8.
        const uint32_t corners[6] = {first, first + 1, first + 2, first + 2, first + 3, first};
        std::copy(corners, corners + 6, indices + face * 6);
    }
    indexBuffer_->SetData(36, indices);
}

void Model::LoadMaterialBeside(std::string_view path, bool deferredTextures) {
    ShaderManager* shaders = ShaderManager::Instance();
    if (shaders == nullptr) return;
    const std::string materialPath = MaterialPathBeside(path);
    // A model without a material file still gets a material, made from a default descriptor.
    if (GraphicsFileExists(materialPath)) {
        material_ = shaders->LoadShader(materialPath, !deferredTextures, ShaderManager::kListed);
    } else {
        material_ =
            shaders->CreateShader(ShaderManager::kNoLifetime, ShaderDescriptor(), ShaderManager::kListed, true, false);
    }
}

void Model::MakeMaterial(const ShaderDescriptor* descriptor, bool deferredTextures, bool notListed) {
    ShaderManager* shaders = ShaderManager::Instance();
    if (shaders == nullptr) return;
    const ShaderDescriptor fallback;
    material_ =
        shaders->CreateShader(ShaderManager::kNoLifetime, descriptor != nullptr ? *descriptor : fallback,
                              notListed ? ShaderManager::kNotListed : ShaderManager::kListed, !deferredTextures, false);
}

// The new material is in place before the old one is deleted, so material_ never points at a
// deleted shader.
void Model::ReplaceMaterial(Shader* material) {
    Shader* previous = material_;
    material_ = material;
    if (ShaderManager* shaders = ShaderManager::Instance()) shaders->DeleteShader(previous);
}

void Model::SetShader(const Shader& source) {
    ShaderManager* shaders = ShaderManager::Instance();
    // The copy is made before ReplaceMaterial deletes the old material, so source may be the
    // model's own material.
    if (shaders != nullptr) ReplaceMaterial(shaders->CopyShader(source));
}

void Model::SetMaterial(const ShaderDescriptor& descriptor) {
    ShaderManager* shaders = ShaderManager::Instance();
    if (shaders != nullptr) {
        ReplaceMaterial(
            shaders->CreateShader(ShaderManager::kNoLifetime, descriptor, ShaderManager::kListed, true, false));
    }
}

void Model::UseDefaultCamera() {
    CameraManager* cameras = CameraManager::Instance();
    camera = cameras != nullptr ? cameras->GetDefaultCamera() : nullptr;
}

// Adds flags and clears only those that conflict: giving kCullClockwise to a two-pass model drops
// kTwoPasses. A call should name at most one flag of each exclusive group, because the final OR
// sets every flag passed. strip_ and existing buffers are not changed.
void Model::SetFlags(uint32_t flags) {
    if (flags & kFirstList) flags_ &= ~kSecondList;
    if (flags & kSecondList) flags_ &= ~kFirstList;
    if (flags & kCullClockwise) flags_ &= ~(kTwoPasses | kCullCounterClockwise);
    if (flags & kTwoPasses) flags_ &= ~(kCullClockwise | kCullCounterClockwise);
    if (flags & kCullCounterClockwise) flags_ &= ~(kCullClockwise | kTwoPasses);
    flags_ |= flags;
}

// The geometry to edit or measure. With a clip region set, vertexBuffer_ holds only the last cut,
// and a change made there would vanish at the next one.
VertexBuffer* Model::GetUnclippedVertexBuffer() const {
    return clipRegion_ != nullptr ? unclippedVertexBuffer_.get() : vertexBuffer_.get();
}

IndexBuffer* Model::GetUnclippedIndexBuffer() const {
    return clipRegion_ != nullptr ? unclippedIndexBuffer_.get() : indexBuffer_.get();
}

// Takes the first vertex's alpha to stand for the whole model; plain or empty geometry counts as
// opaque. The alpha member is not consulted.
float Model::GetAlpha() const {
    VertexBuffer* vertices = GetUnclippedVertexBuffer();
    if (vertices == nullptr || !vertices->IsColoured() || vertices->GetVertexCount() == 0) return 1.0f;
    float colour[4];
    vertices->ColorToFloats(colour, vertices->ColoredVertices()[0].color);
    return colour[3];
}

void Model::ScaleTextureCoords(float uFactor, float vFactor) {
    if (VertexBuffer* vertices = GetUnclippedVertexBuffer()) {
        ForEachVertex(*vertices, [&](auto& vertex, uint32_t) {
            vertex.u *= uFactor;
            vertex.v *= vFactor;
        });
    }
    // Morph frames carry their own u and v, which WriteMorphVertices copies over the buffer, so
    // they must be scaled as well or the next rewrite would undo the change.
    for (size_t record = 0; record + kVertexFloats <= morphFrames_.size(); record += kVertexFloats) {
        morphFrames_[record] *= uFactor;
        morphFrames_[record + 1] *= vFactor;
    }
    // Factors accumulate: scaling by 2 and then by 0.5 brings the stored scale back to where it
    // was.
    textureScaleU_ *= uFactor;
    textureScaleV_ *= vFactor;
}

namespace {

// Widens the box by the positions of the vertices the indices name, skipping indices past the
// vertex count.
template <class Index, class Vertex>
void WidenBox(const uint8_t* indexBytes, uint32_t indexCount, const Vertex* vertices, uint32_t vertexCount,
              Vector3& minimum, Vector3& maximum) {
    for (uint32_t i = 0; i < indexCount; ++i) {
        Index index;
        // The index bytes are copied into a typed value, so the byte array is never read through a
        // pointer of another type.
        std::memcpy(&index, indexBytes + static_cast<size_t>(i) * sizeof(Index), sizeof(Index));
        if (index >= vertexCount) continue;
        const Vector3 p = PositionOf(vertices[index]);
        minimum = Vector3{std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
        maximum = Vector3{std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
    }
}

template <class Vertex>
void WidenBox(const IndexBuffer& indices, uint32_t indexCount, const Vertex* vertices, uint32_t vertexCount,
              Vector3& minimum, Vector3& maximum) {
    if (indices.Is32Bit()) {
        WidenBox<uint32_t>(indices.GetData(), indexCount, vertices, vertexCount, minimum, maximum);
    } else {
        WidenBox<uint16_t>(indices.GetData(), indexCount, vertices, vertexCount, minimum, maximum);
    }
}

}  // namespace

// Measures the uncut geometry, and only vertices named by an index, so unused vertices do not
// widen the box.
void Model::ComputeBoundingBox(Transform& box) const {
    Vector3 minimum{kBoxSearchStart, kBoxSearchStart, kBoxSearchStart};
    Vector3 maximum{-kBoxSearchStart, -kBoxSearchStart, -kBoxSearchStart};
    const IndexBuffer* indices = GetUnclippedIndexBuffer();
    VertexBuffer* vertices = GetUnclippedVertexBuffer();
    const uint32_t indexCount = indices != nullptr && vertices != nullptr ? indices->GetCount() : 0;
    if (indexCount != 0) {
        const uint32_t vertexCount = vertices->GetVertexCount();
        if (vertices->IsColoured()) {
            WidenBox(*indices, indexCount, vertices->ColoredVertices(), vertexCount, minimum, maximum);
        } else {
            WidenBox(*indices, indexCount, vertices->PlainVertices(), vertexCount, minimum, maximum);
        }
    }
    // Without indices the search limits would remain as an inside-out box, so a box of no size at
    // the origin is used.
    if (indexCount == 0) minimum = maximum = Vector3{};
    box.localMin = minimum;
    box.localMax = maximum;
    box.Update(false);
}

Matrix4 Model::GetModelMatrix() const {
    // Post scale comes first, then the world matrix, then the camera's own transform if it is
    // switched on. Matrix products depend on their order, so these must not be swapped.
    Matrix4 matrix = MultiplyMatrix4(postScaleMatrix, worldMatrix);
    if (camera != nullptr && camera->modelTransformFlag) matrix = MultiplyMatrix4(matrix, camera->modelTransform);
    return matrix;
}

// Ten indices give 8 triangles as a strip and 3 as a list, with one index left over. The early
// return also keeps the unsigned indexCount - 2 from wrapping.
uint32_t Model::CountPrimitives(uint32_t indexCount, bool strip) {
    if (indexCount <= 2) return 0;
    return strip ? indexCount - 2 : indexCount / 3;
}

// Counts the uncut geometry; ClipGeometry sets the count again after a cut.
void Model::UpdatePrimitiveCount() {
    const IndexBuffer* indices = GetUnclippedIndexBuffer();
    primitiveCount_ = CountPrimitives(indices != nullptr ? indices->GetCount() : 0, strip_);
}

// Buffers move only when clipping starts or stops. Changing from one region to another leaves the
// uncut pair where it is; moving again would replace it with the last cut. After a start the drawn
// pair is null until the first cut succeeds. The region is not owned.
void Model::SetClipRegion(ClipRegion* region) {
    if (region != nullptr && clipRegion_ == nullptr) {
        unclippedVertexBuffer_ = std::move(vertexBuffer_);
        unclippedIndexBuffer_ = std::move(indexBuffer_);
    } else if (region == nullptr && clipRegion_ != nullptr) {
        vertexBuffer_ = std::move(unclippedVertexBuffer_);
        indexBuffer_ = std::move(unclippedIndexBuffer_);
    }
    clipRegion_ = region;
}

void Model::Update(bool cullTest) {
    visiblePrimitiveCount_ = 0;
    uint32_t frameA = 0;
    uint32_t frameB = 0;
    float blend = 0.0f;
    if (flags_ & (kMorph | kSkinned)) {
        // Runs before the visibility test, so a hidden model's animation keeps advancing and shows
        // the right frame when it returns.
        animation_->Update();
        frameA = animation_->frameA;
        frameB = animation_->frameB;
        blend = animation_->blend;
    }
    if ((flags_ & kVisible) == 0) return;
    // The cull test and the view depth both read the bounds, so these are brought up to date
    // first.
    UpdateBounds(frameA, frameB, blend);
    UpdatePrimitiveCount();
    visiblePrimitiveCount_ = primitiveCount_;
    if (primitiveCount_ != 0 && cullTest && IsCulled()) visiblePrimitiveCount_ = 0;
    // Hidden and culled models skip the vertex work. The blend cache is not touched either, so if
    // the pose has moved on by the time the model is visible, it is rewritten then.
    if (visiblePrimitiveCount_ == 0) return;
    if ((flags_ & kFixedViewDepth) == 0) UpdateViewDepth();
    if (VerticesNeedRewriting(frameA, frameB, blend) && vertexAnimation) {
        if (flags_ & kMorph) {
            WriteMorphVertices(frameA, frameB, blend);
        } else if (flags_ & kSkinned) {
            WriteSkinnedVertices();
        }
    }
    // Last, because the cut is made from the vertices just written. It is repeated at every
    // visible Update.
    if (clipRegion_ != nullptr) ClipGeometry();
}

// Only animated models get new bounds and placement here; for others the bounds stay as set
// elsewhere. Frames outside the stored data keep the previous bounds.
void Model::UpdateBounds(uint32_t frameA, uint32_t frameB, float blend) {
    if (flags_ & kMorph) {
        if (frameA >= frameBounds_.size() || frameB >= frameBounds_.size()) return;
        bounds = Transform::FromLerpedBoxes(frameBounds_[frameA], frameBounds_[frameB], blend);
    } else if ((flags_ & kSkinned) && skeleton_ != nullptr) {
        const size_t frameFloats = size_t{skeleton_->GetBoneCount()} * ModelFileData::kBoneFrameFloats;
        // Frame numbers start at 0, so blending frames 3 and 4 needs five whole frames of bone
        // data.
        if (size_t{std::max(frameA, frameB) + 1} * frameFloats > boneFrames_.size()) return;
        // Pose also sets the bone matrices that WriteSkinnedVertices reads later in the same
        // Update.
        skeleton_->Pose(boneFrames_.data(), frameA, frameB, blend);
        bounds = skeleton_->GetBounds();
    } else {
        return;
    }
    bounds.placement = GetModelMatrix();
    bounds.Update(true);
}

bool Model::IsCulled() const {
    // Without a camera there is no frustum to test against, so the model counts as visible.
    if (camera == nullptr) return false;
    if (!camera->modelTransformFlag) return !camera->GetFrustum().ContainsSphere(bounds);
    // A camera with its own model transform moves the model, so the test uses a copy placed by the
    // full matrix, and the stored bounds stay unchanged.
    Transform placed = bounds;
    placed.placement = GetModelMatrix();
    placed.Update(true);
    return !camera->GetFrustum().ContainsSphere(placed);
}

void Model::UpdateViewDepth() {
    if (camera == nullptr) return;
    // The distance between camera and box centre along the camera's z axis: with the camera at z =
    // 10, the centre at z = 4 and the axis (0, 0, 1), it is 6.
    viewDepth = Vector3::Dot(Vector3::Subtract(camera->position, bounds.centre), camera->GetZAxis());
}

// Also records the pose it is asked about, so a second call with the same arguments returns false;
// call it once per Update. For the same two frames, a blend going from 0.25 to 0.25005 counts as
// unchanged, and one going to 0.26 does not.
bool Model::VerticesNeedRewriting(uint32_t frameA, uint32_t frameB, float blend) {
    const bool unchanged = blendCache_.valid && blendCache_.frameA == frameA && blendCache_.frameB == frameB &&
                           std::abs(blendCache_.blend - blend) < kBlendTolerance;
    blendCache_ = BlendCache{true, frameA, frameB, blend};
    return !unchanged;
}

bool Model::HasMorphFrames(uint32_t frameA, uint32_t frameB) const {
    const VertexBuffer* vertices = GetUnclippedVertexBuffer();
    if (vertices == nullptr) return false;
    const size_t frameFloats = size_t{vertices->GetVertexCount()} * kVertexFloats;
    // Frames are stored one after another, so the higher of the two decides: frames 2 and 3 need
    // four whole frames.
    return size_t{std::max(frameA, frameB) + 1} * frameFloats <= morphFrames_.size();
}

void Model::WriteMorphVertices(uint32_t frameA, uint32_t frameB, float blend) {
    if (!HasMorphFrames(frameA, frameB)) return;
    VertexBuffer& vertices = *GetUnclippedVertexBuffer();
    const size_t frameFloats = size_t{vertices.GetVertexCount()} * kVertexFloats;
    const float keep = 1.0f - blend;
    ForEachVertex(vertices, [&](auto& vertex, uint32_t i) {
        const float* a = &morphFrames_[frameA * frameFloats + size_t{i} * kVertexFloats];
        const float* b = &morphFrames_[frameB * frameFloats + size_t{i} * kVertexFloats];
        float record[kVertexFloats];
        // Every float of the record is mixed, texture coordinates and normals included. A blend of
        // 0.25 takes 0.75 of frame A and 0.25 of frame B.
        for (uint32_t k = 0; k < kVertexFloats; ++k) record[k] = a[k] * keep + b[k] * blend;
        WriteRecord(vertex, record);
    });
}

void Model::WriteSkinnedVertices() {
    VertexBuffer* vertices = GetUnclippedVertexBuffer();
    if (vertices == nullptr || skeleton_ == nullptr) return;
    ForEachVertex(*vertices, [&](auto& vertex, uint32_t i) {
        // Vertices beyond the skin data keep what they have.
        if (i >= skinnedVertices_.size()) return;
        const SkinnedVertex& skinned = skinnedVertices_[i];
        Vector3 position;
        Vector3 normal;
        // Each bone moves its own copy of the position, and the results are added by weight: x
        // values 4 and 8 with weights 0.75 and 0.25 give 5. Weights are used as stored, so they
        // should add up to 1. An influence naming a bone that does not exist adds nothing.
        for (uint16_t k = 0; k < skinned.influenceCount && k < SkinnedVertex::kMaxInfluences; ++k) {
            const SkinnedVertex::Influence& influence = skinned.influences[k];
            if (influence.bone >= skeleton_->GetBoneCount()) continue;
            const Bone& bone = skeleton_->GetBone(influence.bone);
            position = Weighted(position, bone.fullMatrix.TransformPoint(influence.position), influence.weight);
            normal = Weighted(normal, bone.normalMatrix.TransformPoint(influence.normal), influence.weight);
        }
        vertex.x = position.x;
        vertex.y = position.y;
        vertex.z = position.z;
        vertex.nx = normal.x;
        vertex.ny = normal.y;
        vertex.nz = normal.z;
    });
}

void Model::ClipGeometry() {
    if (unclippedVertexBuffer_ == nullptr || unclippedIndexBuffer_ == nullptr) return;
    if (!clipRegion_->ClipModel(GetModelMatrix(), strip_, *unclippedVertexBuffer_, *unclippedIndexBuffer_)) return;
    std::unique_ptr<VertexBuffer> vertices = clipRegion_->TakeClippedVertexBuffer();
    std::unique_ptr<IndexBuffer> indices = clipRegion_->TakeClippedIndexBuffer();
    // The drawn buffers are replaced only as a pair, so indices never refer to the vertices of
    // another cut.
    if (vertices == nullptr || indices == nullptr) return;
    vertexBuffer_ = std::move(vertices);
    indexBuffer_ = std::move(indices);
    clippedStrip_ = clipRegion_->IsClippedStrip();
    // The cut has its own form and size: 12 indices are 10 triangles as a strip but 4 as a list.
    primitiveCount_ = CountPrimitives(indexBuffer_->GetCount(), clippedStrip_);
}

void Model::Render() {
    if ((flags_ & kVisible) == 0) return;
    // A draw callback runs even when no primitive is visible, since it may draw something other
    // than the buffers.
    if (visiblePrimitiveCount_ == 0 && drawCallback == nullptr) return;
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr) return;
    // A material with more texture stages than the device offers is not drawn at all, nor is a
    // stencil model without a stencil buffer. Both tests come before any device state is changed.
    if (material_ != nullptr && material_->stages.size() > renderSystem->GetTextureStageCount()) return;
    if ((flags_ & kStencil) && !renderSystem->IsStencilAvailable()) return;
    ApplyCamera();
    const bool lit = (flags_ & kLit) != 0;
    LightManager* lights = LightManager::Instance();
    if (lit && lights != nullptr) {
        lights->SetLighting(true);
    } else {
        renderSystem->SetLighting(lit);
    }
    // Blended, skinned or scaled normals need not have length 1, so the device normalises them for
    // lit models.
    renderSystem->SetNormalizeNormals(lit);
    renderSystem->SetWorldMatrix(GetModelMatrix());
    // Depth and stencil states are set in both directions at every draw, so nothing carries over
    // from the model drawn before.
    renderSystem->SetZ((flags_ & kDepthTest) != 0);
    renderSystem->SetZWrite((flags_ & kNoDepthWrite) == 0);
    renderSystem->SetStencil((flags_ & kStencil) != 0);
    DrawPasses();
}

void Model::PrefetchForRender() const {
    constexpr size_t kCacheLine = 64;
    const auto* bytes = reinterpret_cast<const char*>(this);
    // One hint for each 64 bytes of the object itself; the buffers and other things it points to
    // are not fetched.
    for (size_t offset = 0; offset < sizeof(Model); offset += kCacheLine) __builtin_prefetch(bytes + offset);
}

void Model::ApplyCamera() const {
    CameraManager* cameras = CameraManager::Instance();
    if (cameras == nullptr || camera == nullptr) return;
    const bool zBias = (flags_ & kZBias) != 0;
    // Models drawn in a row with the same camera and bias send it once. A camera changed while it
    // is the current one is therefore not sent again from here.
    if (cameras->currentCamera == camera && cameras->currentZBias == zBias) return;
    cameras->currentCamera = camera;
    cameras->currentZBias = zBias;
    if (zBias) {
        camera->ApplyZBiased();
    } else {
        camera->Apply();
    }
}

void Model::DrawPasses() {
    RenderSystem* renderSystem = RenderSystem::Instance();
    const bool twoPasses = (flags_ & kTwoPasses) != 0;
    // Two passes draw the same geometry twice with opposite culling, so the triangles facing one
    // way are all drawn before those facing the other.
    for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass) {
        uint32_t cullMode = kNoCulling;
        if (twoPasses) {
            cullMode = pass == 0 ? kCullCounterClockwiseMode : kCullClockwiseMode;
        } else if (flags_ & kCullClockwise) {
            cullMode = kCullClockwiseMode;
        } else if (flags_ & kCullCounterClockwise) {
            cullMode = kCullCounterClockwiseMode;
        }
        renderSystem->SetCullMode(cullMode);
        if (material_ != nullptr) material_->SetRenderStates();
        DrawGeometry();
    }
}

void Model::DrawGeometry() {
    if (drawCallback != nullptr) {
        // The callback replaces the model's own draw; in a two-pass model it is called once per
        // pass.
        drawCallback(*this, drawContext);
        return;
    }
    if (vertexBuffer_ == nullptr || indexBuffer_ == nullptr) return;
    // The buffers drawn under a clip region are the cut ones, so their own strip flag applies. The
    // render system is used untested here because Render has already checked it.
    const bool strip = clipRegion_ != nullptr ? clippedStrip_ : strip_;
    RenderSystem::Instance()->DrawIndexedPrimitive(strip, indexBuffer_.get(), vertexBuffer_.get(), primitiveCount_);
}

}  // namespace CorvaneEngine
