/*
 * Turns a layer's particles into quads in the library's staging array and sends them to the device
 * in batches. Draw renders the attached emitters first, then walks the particle list: UseFrame
 * selects layer and texture, AddQuad computes four vertices, and Flush uploads and draws what is
 * pending. A batch ends when the texture frame changes, the buffer is full or the walk is over.
 * The write position belongs to the library, so it carries over from one draw to the next.
 */
#include "particles/CEmberParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "particles/CEmberGraphicsException.h"
#include "particles/CEmberMatrix34.h"
#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleLayer.h"
#include "particles/CEmberParticleLibrary.h"
#include "particles/CEmberParticleShape.h"
#include "particles/CEmberQuaternion.h"
#include "particles/CEmberRandom.h"

namespace EmberParticles {

namespace {

constexpr int kBlendOne = 1;
constexpr int kBlendSourceAlpha = 4;
constexpr int kBlendOneMinusSourceAlpha = 5;

uint32_t ChannelByte(float channel) {
    const float value = channel * 255.0f + 0.5f;
    // The negated test also catches NaN, and the two limits keep the cast in range; 0.5 becomes
    // 127.5 + 0.5 = 128.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<uint32_t>(value);
}

// The world matrix of a corner transform: the twelve floats applied to (x, y, z, 1).
void Transform(const float (*m)[4], float* point) {
    // The inputs are copied first because point is overwritten row by row.
    const float x = point[0], y = point[1], z = point[2];
    for (int row = 0; row < 3; ++row) point[row] = m[row][0] * x + m[row][1] * y + m[row][2] * z + m[row][3];
}

}  // namespace

// vertexSize_ must stay declared before screenVertices_, whose initialiser reads it.
CEmberParticleRenderer::CEmberParticleRenderer(CEmberParticleLibrary& library)
    : library_(library),
      vertexSize_(library.GetVertexSize()),
      screenVertices_(vertexSize_ == CEmberParticleLibrary::kScreenVertexSize) {}

uint32_t CEmberParticleRenderer::PackColor(const float color[4], bool rgba) {
    const uint32_t r = ChannelByte(color[0]);
    const uint32_t g = ChannelByte(color[1]);
    const uint32_t b = ChannelByte(color[2]);
    const uint32_t a = ChannelByte(color[3]);
    // Opaque red (1, 0, 0, 1) gives 0xFF0000FF with rgba set and 0xFFFF0000 without.
    return rgba ? (a << 24 | b << 16 | g << 8 | r) : (a << 24 | r << 16 | g << 8 | b);
}

// A negative maxParticles means no limit. A positive one takes the particles at the front of the
// list or, with randomSubset, a random selection.
int CEmberParticleRenderer::Draw(CEmberParticleLayer& layer, int maxParticles, bool randomSubset) {
    EmberGraphics::IDevice* device = library_.GetDevice();
    if (layer.first == nullptr || maxParticles == 0 || device == nullptr ||
        library_.GetParticleVertexBuffer() == nullptr) {
        return 0;
    }
    int drawn = DrawAttached(layer, maxParticles, randomSubset);
    const CEmberParticleLayerPrototype& record = *layer.record;
    drawing_ = layer.emitter;
    rgba_ = device->UsesRGBAVertexColor();
    device->SetState(0, 1);
    device->SetBlendFunc(record.sourceAlpha ? kBlendSourceAlpha : kBlendOne,
                         record.additive ? kBlendOne : kBlendOneMinusSourceAlpha);

    // Additive layers ignore newestFirst and are walked from last to first.
    const bool oldestFirst = record.additive || !record.newestFirst;
    const bool firstOnly = maxParticles > 0 && !randomSubset;
    const bool sample = maxParticles > 0 && randomSubset && maxParticles < layer.particleCount;
    CEmberRandom& random = CEmberRandom::Instance();
    int walked = 0;
    for (CEmberParticle* particle = FirstWalked(layer, oldestFirst, maxParticles, randomSubset); particle != nullptr;
         particle = oldestFirst ? particle->previous : particle->next) {
        if (firstOnly && walked++ == maxParticles) break;
        // A particle passes with probability maxParticles / particleCount, so the number drawn is
        // only close to the limit: for 25 out of 100, a remainder of 25 or more is skipped.
        if (sample &&
            random.NextInt() % static_cast<uint32_t>(layer.particleCount) >= static_cast<uint32_t>(maxParticles)) {
            continue;
        }
        const CEmberParticle& p = *particle;
        // The negated comparison makes a NaN opacity count as too low.
        if (!(p.opacity > kMinimumOpacity) || !p.alive || p.width == 0.0f || p.height == 0.0f) continue;
        // UseFrame must come first, because AddQuad reads the frame rectangle, size and pivot from
        // the layer it selects.
        UseFrame(p);
        if (!AddQuad(p)) continue;
        ++drawn;
        // Quads in the buffer plus those pending fill it, for example 1600 / 4 + 100 at a batch
        // size of 500. Flushing here also keeps the staging array from holding more than one
        // batch.
        if (library_.WritePosition() / 4 + pendingQuads_ >= library_.GetBatchSize()) {
            Flush();
            library_.WritePosition() = 0;
        }
    }
    Flush();
    return drawn;
}

// Splits a positive limit among the attached emitters by particle count. With a limit of 50, 60
// particles in the layer and one emitter of 40, its share is 50 * 40 / 100 = 20. Shares round
// down, and a share of 0 is skipped.
int CEmberParticleRenderer::DrawAttached(CEmberParticleLayer& layer, int maxParticles, bool randomSubset) {
    int64_t total = layer.particleCount;
    if (maxParticles > 0) {
        for (const CEmberParticle* p = layer.first; p != nullptr; p = p->next) {
            for (const CEmberParticle::CAttached& attached : p->attached) total += attached.emitter->GetNumParticles();
        }
    }
    int drawn = 0;
    for (const CEmberParticle* p = layer.first; p != nullptr; p = p->next) {
        for (const CEmberParticle::CAttached& attached : p->attached) {
            if (maxParticles < 0) {
                drawn += attached.emitter->RenderParticles(-1, randomSubset);
                continue;
            }
            const int64_t share = total > 0 ? maxParticles * int64_t{attached.emitter->GetNumParticles()} / total : 0;
            if (share > 0) drawn += attached.emitter->RenderParticles(static_cast<int>(share), randomSubset);
        }
    }
    return drawn;
}

// A limited walk from old to new starts maxParticles places from the front and goes back to first,
// so a limit of 3 starts at the third particle. The loop needs a non-empty list, which Draw has
// checked.
CEmberParticle* CEmberParticleRenderer::FirstWalked(const CEmberParticleLayer& layer, bool oldestFirst,
                                                    int maxParticles, bool randomSubset) const {
    if (!oldestFirst) return layer.first;
    if (maxParticles <= 0 || randomSubset) return layer.last;
    CEmberParticle* particle = layer.first;
    for (int i = 1; i < maxParticles && particle->next != nullptr; ++i) particle = particle->next;
    return particle;
}

void CEmberParticleRenderer::UseFrame(const CEmberParticle& particle) {
    // Two layers may share a shape, so a change of layer selects the frame here even if the early
    // return below is taken.
    if (particle.layer != currentLayer_) {
        currentLayer_ = particle.layer;
        currentLayer_->SelectFrame(particle.frame);
    }
    const CEmberParticleShape* shape = currentLayer_->record->shape;
    const CEmberParticleShapeFrame* frame = nullptr;
    if (shape != nullptr && !shape->frames.empty()) {
        const int lastFrame = static_cast<int>(shape->frames.size()) - 1;
        frame = &shape->frames[static_cast<size_t>(std::clamp(particle.frame, 0, lastFrame))];
    }
    // hasFrame_ tells the first call from a null frame; without it a shape with no frames would
    // match the initial currentFrame_ and the texture would not be cleared.
    if (hasFrame_ && frame == currentFrame_) return;
    // Pending quads belong to the old texture and must be drawn before it is replaced.
    Flush();
    library_.GetDevice()->SetTexture(0, frame != nullptr ? frame->texture.get() : nullptr);
    currentLayer_->SelectFrame(particle.frame);
    currentFrame_ = frame;
    hasFrame_ = true;
}

// followEmitter blends between the particle's own position and the emitter's position plus offset.
// Position 10, followed position 6 and a factor of 0.25 give 10 - 4 * 0.25 = 9.
void CEmberParticleRenderer::DrawPosition(const CEmberParticle& particle, float out[3]) const {
    const float follow = particle.layer->record->followEmitter;
    const float* emitterPosition = particle.layer->emitter->GetPosition();
    for (int axis = 0; axis < 3; ++axis) {
        const float followed = emitterPosition[axis] + particle.offset[axis];
        if (follow == 0.0f) {
            out[axis] = particle.position[axis];
        } else if (follow == 1.0f) {
            out[axis] = followed;
        } else {
            out[axis] = particle.position[axis] + (followed - particle.position[axis]) * follow;
        }
    }
}

// Gives the quad's two half-edges, so the full width is twice the length of a. The 3D branch turns
// the first two orientation rows about the third, which must have unit length; the flat branch
// turns in the xy plane, where angle 0 gives (width, 0, 0) and (0, height, 0).
void CEmberParticleRenderer::QuadAxes(const CEmberParticle& particle, float a[3], float b[3]) const {
    const CEmberParticleLayer& layer = *currentLayer_;
    const float width = layer.frameWidth * particle.width;
    const float height = layer.frameHeight * particle.height;
    const int32_t mode = layer.record->orientationMode;
    if (drawing_->Is3D() && (mode == 1 || mode == 2 || layer.hasOwnRotation)) {
        const float(*o)[3] = particle.layer->orientation;
        CEmberQuaternion turn;
        turn.FromAxisAngle(particle.angle, o[2]);
        const CEmberMatrix34 r = turn.ToMatrix();
        for (int row = 0; row < 3; ++row) {
            a[row] = width * (r.m[row][0] * o[0][0] + r.m[row][1] * o[0][1] + r.m[row][2] * o[0][2]);
            b[row] = height * (r.m[row][0] * o[1][0] + r.m[row][1] * o[1][1] + r.m[row][2] * o[1][2]);
        }
        return;
    }
    const float cosine = std::cos(particle.angle);
    const float sine = std::sin(particle.angle);
    a[0] = width * cosine, a[1] = width * sine, a[2] = 0.0f;
    b[0] = -height * sine, b[1] = height * cosine, b[2] = 0.0f;
}

// Mixes the particle's colour with its tint: 0.2 and 1.0 at amount 0.25 give 0.2 * 0.75 + 0.25 =
// 0.4. The emitter's factor then scales all four channels, while opacity scales alpha alone.
uint32_t CEmberParticleRenderer::Color(const CEmberParticle& particle) const {
    float color[4];
    const float amount = particle.tintAmount;
    for (int channel = 0; channel < 4; ++channel) {
        if (amount == 0.0f) {
            color[channel] = particle.color[channel];
        } else if (amount == 1.0f) {
            color[channel] = particle.tintAtBirth[channel];
        } else {
            color[channel] = particle.color[channel] * (1.0f - amount) + particle.tintAtBirth[channel] * amount;
        }
        color[channel] *= drawing_->GetColorFactorVector()[channel];
    }
    color[3] *= particle.opacity;
    return PackColor(color, rgba_);
}

bool CEmberParticleRenderer::AddQuad(const CEmberParticle& particle) {
    static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const CEmberParticleLayer& layer = *currentLayer_;
    const float u[4] = {layer.frameRect[0], layer.frameRect[2], layer.frameRect[2], layer.frameRect[0]};
    const float v[4] = {layer.frameRect[1], layer.frameRect[1], layer.frameRect[3], layer.frameRect[3]};
    float position[3], a[3], b[3];
    DrawPosition(particle, position);
    QuadAxes(particle, a, b);
    float centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The pivot is measured in half-edges: (1, 0) moves the centre back by a, which puts the
        // particle's position on the middle of an edge.
        centre[axis] = position[axis] - layer.framePivot[0] * a[axis] - layer.framePivot[1] * b[axis];
    }
    const CEmberParticleEmitter& root = drawing_->GetRoot();
    const float scale = drawing_->GetScale();
    const float* offset = drawing_->GetDrawOffset();
    float corners[4][3];
    for (int corner = 0; corner < 4; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            const float point = centre[axis] + kCornerSigns[corner][0] * a[axis] + kCornerSigns[corner][1] * b[axis];
            corners[corner][axis] = point * scale + offset[axis];
        }
        if (!root.IsTransformIdentity()) Transform(root.GetTransform(), corners[corner]);
        // Corners are checked before anything is staged, so a rejected particle leaves no partial
        // quad.
        for (const float value : corners[corner]) {
            if (!std::isfinite(value)) return false;
        }
    }

    const uint32_t color = Color(particle);
    unsigned char* out = library_.GetStaging().data() + static_cast<size_t>(pendingQuads_) * 4 * vertexSize_;
    for (int corner = 0; corner < 4; ++corner, out += vertexSize_) {
        float xyz[4] = {corners[corner][0], corners[corner][1], corners[corner][2], 1.0f};
        // A vertex is position, colour word, u and v: 24 bytes with three position floats, 28 when
        // screen vertices carry a fourth, set to 1.
        const size_t positionBytes = screenVertices_ ? 16 : 12;
        std::memcpy(out, xyz, positionBytes);
        std::memcpy(out + positionBytes, &color, 4);
        std::memcpy(out + positionBytes + 4, &u[corner], 4);
        std::memcpy(out + positionBytes + 8, &v[corner], 4);
    }
    ++pendingQuads_;
    if (particle.meshInstance != nullptr) PublishMeshTransform(particle, position);
    return true;
}

// The mesh's world matrix: a turn about the particle's mesh axis, scaled per axis by the
// instance scale times the particle's mesh scale, placed at the drawing position; then
// the same through the root emitter's transform.
void CEmberParticleRenderer::PublishMeshTransform(const CEmberParticle& particle, const float position[3]) {
    CEmberQuaternion turn;
    turn.FromAxisAngle(particle.meshAngle, particle.meshAxis);
    CEmberMatrix34 world = turn.ToMatrix();
    const float* instanceScale = particle.meshInstance->scale;
    world.Scale(instanceScale[0] * particle.meshScale, instanceScale[1] * particle.meshScale,
                instanceScale[2] * particle.meshScale, 1.0f);
    world.Translate(position[0], position[1], position[2]);
    EmberGraphics::IDevice* device = library_.GetDevice();
    device->SetTransform(&world.m[0][0]);
    CEmberMatrix34 transform;
    transform.Copy(&drawing_->GetRoot().GetTransform()[0][0]);
    const CEmberMatrix34 placed = CEmberMatrix34::Multiply(transform, world);
    device->SetTransform(&placed.m[0][0]);
}

// The write position counts vertices. At position 40 with 3 quads pending and 24-byte vertices,
// 288 bytes go to offset 960, drawing starts at quad 10 and the position becomes 52.
void CEmberParticleRenderer::Flush() {
    if (pendingQuads_ == 0) return;
    int& writePosition = library_.WritePosition();
    const int vertices = pendingQuads_ * 4;
    EmberGraphics::IVertexBuffer2* buffer = library_.GetParticleVertexBuffer();
    int result = buffer->SetData(library_.GetStaging().data(), writePosition * vertexSize_, vertices * vertexSize_,
                                 writePosition == 0);
    if (result >= 0) result = library_.GetDevice()->RenderQuads2(buffer, writePosition / 4, pendingQuads_, 0);
    if (result < 0) throw EmberGraphics::CEmberGraphicsException("Can't copy data to particles vertex buffer", result);
    writePosition += vertices;
    pendingQuads_ = 0;
}

}  // namespace EmberParticles
