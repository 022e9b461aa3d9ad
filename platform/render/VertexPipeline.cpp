/*
 * Turns raw vertex bytes into clip-space vertices and cuts triangles to the clip volume. Process
 * reads each vertex from a byte stream, transforms its position, and fills in a colour in 0..255
 * and texture coordinates for the stages that have a texture. InsideClipVolume and ClipTriangle
 * then work on those vertices, both measuring with PlaneDistance so that they agree on what is
 * inside. Nothing is kept between calls: the caller owns the output, scratch and polygon arrays.
 * The guard factor passed to both must be the same for their answers to match.
 */
#include "platform/render/VertexPipeline.h"

#include <algorithm>
#include <cstring>

namespace Platform {

namespace {

// Copies the bytes because a vertex may start at any address, where a direct float load could be
// misaligned.
float ReadFloat(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint32_t ReadU32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

float Saturate(float value) { return std::clamp(value, 0.0f, 1.0f); }

ColorValue Unpack(uint32_t packed) {
    return {((packed >> 16) & 255) / 255.0f, ((packed >> 8) & 255) / 255.0f, (packed & 255) / 255.0f,
            (packed >> 24) / 255.0f};
}

// The diffuse source supplies only alpha; red, green and blue are emissive plus ambient light
// times ambient. For example, emissive 0.2, light 0.5 and ambient 0.6 give 0.5, stored as 127.5.
void LitColor(const DrawState& state, bool vertexColored, uint32_t packed, float out[4]) {
    ColorValue vertex = Unpack(packed);
    auto pick = [&](MaterialColorSource source, const ColorValue& material) {
        return (source == MaterialColorSource::Color1 && vertexColored) ? vertex : material;
    };
    ColorValue ambient = pick(state.ambientSource, state.material.ambient);
    ColorValue diffuse = pick(state.diffuseSource, state.material.diffuse);
    ColorValue emissive = pick(state.emissiveSource, state.material.emissive);
    out[0] = Saturate(emissive.r + state.ambientLight.r * ambient.r) * 255.0f;
    out[1] = Saturate(emissive.g + state.ambientLight.g * ambient.g) * 255.0f;
    out[2] = Saturate(emissive.b + state.ambientLight.b * ambient.b) * 255.0f;
    out[3] = Saturate(diffuse.a) * 255.0f;
}

// Signed distances to the clip planes; inside when >= 0.
constexpr int kPlaneCount = 7;

// Each distance is linear in the vertex, which lets ClipTriangle find a crossing point from the
// two end distances alone.
float PlaneDistance(const ClipVertex& v, int plane, float guard) {
    switch (plane) {
        case 0:
            return v.z;  // near
        case 1:
            return v.w - v.z;  // far
        case 2:
            return v.w - 1e-6f;  // in front of the eye
        case 3:
            return guard * v.w - v.x;  // right of the guard band
        case 4:
            return guard * v.w + v.x;  // left
        case 5:
            return guard * v.w - v.y;  // top
        default:
            return guard * v.w + v.y;  // bottom
    }
}

// Mixing happens before any division by w, so colours and texture coordinates stay correct in
// perspective. Coordinates of stages from stageCount up are left unwritten in `out`.
void Interpolate(const ClipVertex& a, const ClipVertex& b, float t, int stageCount, ClipVertex& out) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    out.x = mix(a.x, b.x);
    out.y = mix(a.y, b.y);
    out.z = mix(a.z, b.z);
    out.w = mix(a.w, b.w);
    for (int i = 0; i < 4; ++i) out.color[i] = mix(a.color[i], b.color[i]);
    for (int s = 0; s < stageCount; ++s) {
        out.uv[s][0] = mix(a.uv[s][0], b.uv[s][0]);
        out.uv[s][1] = mix(a.uv[s][1], b.uv[s][1]);
    }
}

}  // namespace

void VertexPipeline::Process(const DrawState& state, const uint8_t* vertices, uint32_t count, ClipVertex* out) {
    // Everything read from `state` is copied first: the stores to `out` (floats) could otherwise
    // alias it, and the compiler would read it again for every vertex.
    float m[16];
    std::copy(state.worldViewProjection.begin(), state.worldViewProjection.end(), m);
    const uint32_t stride = state.stride;
    const bool hasColor = state.hasColor, lighting = state.lighting;
    // Texture coordinates follow the packed colour at byte 24 when there is one, and otherwise
    // take its place.
    const uint32_t uvOffset = hasColor ? 28 : 24;
    struct StageCoordinates {
        bool used, transformed;
        float k[6];
    } stages[kMaxTextureStages];
    const int stageCount = state.stageCount;
    for (int s = 0; s < stageCount; ++s) {
        const StageSetup& stage = state.stages[s];
        stages[s].used = stage.texture != nullptr;
        stages[s].transformed = stage.transformed;
        std::copy(stage.transform, stage.transform + 6, stages[s].k);
    }
    for (uint32_t i = 0; i < count; ++i, vertices += stride) {
        ClipVertex& v = out[i];
        const float x = ReadFloat(vertices), y = ReadFloat(vertices + 4), z = ReadFloat(vertices + 8);
        // The position is a row vector with w = 1, so m[12] to m[15] hold the translation.
        v.x = x * m[0] + y * m[4] + z * m[8] + m[12];
        v.y = x * m[1] + y * m[5] + z * m[9] + m[13];
        v.z = x * m[2] + y * m[6] + z * m[10] + m[14];
        v.w = x * m[3] + y * m[7] + z * m[11] + m[15];
        const uint32_t packed = hasColor ? ReadU32(vertices + 24) : 0xFFFFFFFFu;
        if (lighting) {
            LitColor(state, hasColor && state.colorVertex, packed, v.color);
        } else {
            v.color[0] = static_cast<float>((packed >> 16) & 255);
            v.color[1] = static_cast<float>((packed >> 8) & 255);
            v.color[2] = static_cast<float>(packed & 255);
            v.color[3] = static_cast<float>(packed >> 24);
        }
        // Read even when no stage uses them, so every vertex must have these eight bytes.
        const float u = ReadFloat(vertices + uvOffset), t = ReadFloat(vertices + uvOffset + 4);
        for (int s = 0; s < stageCount; ++s) {
            const StageCoordinates& stage = stages[s];
            if (!stage.used) continue;
            if (stage.transformed) {
                const float* k = stage.k;
                v.uv[s][0] = u * k[0] + t * k[2] + k[4];
                v.uv[s][1] = u * k[1] + t * k[3] + k[5];
            } else {
                v.uv[s][0] = u;
                v.uv[s][1] = t;
            }
        }
    }
}

bool VertexPipeline::InsideClipVolume(const ClipVertex& v, float guard) {
    // Written out plane by plane so that each distance is computed inline (a NaN fails them all).
    static_assert(kPlaneCount == 7);
    auto inside = [&](int plane) { return PlaneDistance(v, plane, guard) >= 0; };
    return inside(0) && inside(1) && inside(2) && inside(3) && inside(4) && inside(5) && inside(6);
}

int VertexPipeline::ClipTriangle(const ClipVertex* a, const ClipVertex* b, const ClipVertex* c, float guard,
                                 int stageCount, ClipVertex scratch[kMaxClippedVertices * 2],
                                 const ClipVertex* polygon[kMaxClippedVertices]) {
    const ClipVertex* input[3] = {a, b, c};
    unsigned outside[3] = {0, 0, 0};
    for (int v = 0; v < 3; ++v) {
        for (int p = 0; p < kPlaneCount; ++p) {
            // Written as a negated test so that a NaN distance counts as outside.
            if (!(PlaneDistance(*input[v], p, guard) >= 0)) outside[v] |= 1u << p;
        }
    }
    for (int v = 0; v < 3; ++v) polygon[v] = input[v];
    if ((outside[0] | outside[1] | outside[2]) == 0) return 3;
    // A bit common to all three masks means one plane has the whole triangle outside: masks 1, 3
    // and 5 share bit 0, the near plane. Corners outside different planes may still span the
    // volume, so they go on to be cut.
    if (outside[0] & outside[1] & outside[2]) return 0;

    const ClipVertex* buffers[2][kMaxClippedVertices];
    const ClipVertex** current = buffers[0];
    const ClipVertex** next = buffers[1];
    int count = 3;
    for (int v = 0; v < 3; ++v) current[v] = input[v];
    int used = 0;
    // Planes that no corner is outside of can be skipped, since points made by cutting lie between
    // the corners.
    unsigned crossed = outside[0] | outside[1] | outside[2];
    for (int p = 0; p < kPlaneCount && count > 0; ++p) {
        if (!(crossed & (1u << p))) continue;
        int produced = 0;
        for (int i = 0; i < count; ++i) {
            const ClipVertex* from = current[i];
            // The remainder closes the polygon, pairing the last vertex with the first.
            const ClipVertex* to = current[(i + 1) % count];
            float d0 = PlaneDistance(*from, p, guard), d1 = PlaneDistance(*to, p, guard);
            bool in0 = d0 >= 0, in1 = d1 >= 0;
            if (in0) next[produced++] = from;
            if (in0 != in1 && produced < kMaxClippedVertices && used < kMaxClippedVertices * 2) {
                ClipVertex& made = scratch[used++];
                // The ends lie on different sides, so the divisor is not zero: d0 = 3 and d1 = -1
                // give t = 0.75. An inside end exactly on the plane yields a second vertex at the
                // same place.
                Interpolate(*from, *to, d0 / (d0 - d1), stageCount, made);
                next[produced++] = &made;
            }
        }
        std::swap(current, next);
        count = produced;
    }
    // These pointers may lead into `scratch`, so it and the three inputs must outlive the use of
    // the polygon.
    for (int v = 0; v < count; ++v) polygon[v] = current[v];
    return count < 3 ? 0 : count;
}

}  // namespace Platform
