#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Authoring {

// The contents of a particle effect file (.ember) as the authoring writer takes them.
// Curves are numbered as the kit numbers them; a curve missing from a map is written with
// one neutral key (EmberWriter), a curve present without keys is written with none.
struct EmberKey {
    float time = 0.0f;
    float value = 0.0f;
};

struct EmberCurve {
    std::vector<EmberKey> keys;
    bool smooth = false;
};

using EmberCurves = std::map<int, EmberCurve>;

struct EmberColorKey {
    float time = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

struct EmberGradient {
    std::vector<EmberColorKey> keys{EmberColorKey{}};
    int32_t repeat = 1;
    bool random = false;
};

struct EmberImage {
    int32_t id = 0;
    std::string name;
    std::string bytes;  // the picture file
};

struct EmberMap {
    uint32_t values[5] = {};
    int32_t image = 0;
};

struct EmberMaterial {
    int32_t id = 0;
    uint32_t values[13] = {};
    std::optional<EmberMap> map1;
    std::optional<EmberMap> map2;
};

struct EmberChannel {
    std::vector<float> vertices;  // u, v
    std::vector<int32_t> faces;   // three texture-vertex indices each
};

struct EmberObject {
    int32_t id = 0;
    std::string name;
    float transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    std::vector<float> vertices;  // x, y, z
    std::vector<int32_t> faces;   // three vertex indices each
    std::vector<EmberChannel> channels;
    int32_t material = 0;  // 0: none
};

struct EmberInstance {
    int32_t id = 0;
    int32_t object = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

struct EmberFrame {
    std::string bytes;  // the picture file
    float width = 1.0f;
    float height = 1.0f;
};

struct EmberShape {
    int32_t id = 0;
    std::string name;
    bool fromProvider = false;  // frames from the host's image provider (version 0x28000)
    std::string source;         // the provider's source name
    std::vector<EmberFrame> frames;
    int32_t loopCount = 0;
    float framesPerSecond = 5.0f;
    bool reverse = false;
    bool pingPong = false;
    bool randomStart = false;
};

struct EmberMeshEntry {
    int32_t instance = 0;
    int32_t weight = 1;
    float scale = 1.0f;
    bool randomAxis = false;
};

struct EmberEmitter;

struct EmberLayer {
    std::optional<int32_t> shape;
    std::string name;
    bool additive = true;
    int32_t directionMode = 0;
    int32_t directionAngle = 0;
    bool flipHorizontally = false;
    bool flipVertically = false;
    int32_t flags =
        0;  // bit 0 single burst, 1 unlimited life, 2 random spin sign, 4 random orbit sign, 5 separate height
    EmberGradient gradient;
    EmberCurves curves;
    float followEmitter = 0.0f;
    bool newestFirst = false;
    std::vector<EmberEmitter> subEmitters;
    int32_t orientationMode = 1;
    float rotation[3] = {};
    std::vector<EmberMeshEntry> meshes;
    bool sourceAlpha = true;
    int32_t burstCount = 1;
    float pivot[2] = {};
};

struct EmberEmitter {
    EmberCurves curves;
    float force[2] = {};
    std::vector<EmberLayer> layers;
    std::string name;
    float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    bool uniformEmission = false;
    int32_t pointCount1 = 1;
    int32_t pointCount2 = 1;
    bool reverseDirection = false;
    bool bothDirections = true;
    int32_t shapeType = 0;  // 0 point, 1 line, 2 circle, 3 disc, 4 rectangle
    int32_t flags = 0;      // bit 0: 3D
    int32_t subEmitterTrigger = 0;
    float duration = 100.0f;
};

struct EmberDocument {
    int32_t version = 0x28000;
    std::vector<EmberImage> images;
    std::vector<EmberMaterial> materials;
    std::vector<EmberObject> objects;
    std::vector<EmberInstance> instances;
    std::vector<EmberShape> shapes;
    std::vector<EmberEmitter> emitters;
};

}  // namespace Authoring
