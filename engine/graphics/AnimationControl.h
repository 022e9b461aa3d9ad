#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace CorvaneEngine {

class FileBinary;

// The frame clock of everything that plays numbered frames (a material's frames or grid
// cells, a model's morph or bone frames). It plays one of its frame ranges forward or
// backward, once or looping, and each update gives two frames and the blend between them.
// Owners set the playback fields directly and read the outputs.
class AnimationControl {
public:
    // Mode 0 plays a looping range so that its last frame is reached only as a blend
    // target; mode 1 gives a looping or backward range one more step, so every frame of the
    // range is shown for the same time.
    enum Mode : uint32_t { kPlain = 0, kCyclic = 1 };
    // The range played when no other is chosen: every frame.
    static constexpr int32_t kWholeRange = -1;
    // Bytes written by Save.
    static constexpr uint32_t kSavedSize = 28;

    struct Range {
        uint32_t first = 0;
        uint32_t last = 0;  // below first: played backward
    };

    AnimationControl(uint32_t frameCount, uint32_t mode);
    AnimationControl(const AnimationControl&) = default;
    AnimationControl& operator=(const AnimationControl&) = default;
    virtual ~AnimationControl();

    // Advances by the timer manager's frame time and computes frame a, frame b and blend.
    void Update();
    // Adds the range under the id, or changes it.
    void SetAnimation(int32_t id, uint32_t first, uint32_t last);
    // Starts the current range at a random point.
    void SetRandomTime();

    // The playback state (speed, time, loop, interpolate, playing, complete, current
    // animation, frames and blend) as a 28-byte record; mode, frame count, paused flag,
    // ranges and the one-frame step are not part of it.
    void Save(FileBinary& file) const;
    void Load(FileBinary& file);

    uint32_t mode;
    uint32_t frameCount;
    float speed = 0.0f;  // frames per second
    float time = 0.0f;   // frames from the start of the current range
    bool loop = false;
    bool interpolate = true;
    bool playing = false;
    bool paused = false;
    bool complete = false;
    int32_t currentAnimation = kWholeRange;
    uint32_t frameA = 0;
    uint32_t frameB = 0;
    float blend = 0.0f;  // weight of frame b
    std::map<int32_t, Range> animations;
    // Time advances by at most one frame per update.
    bool oneFrameStep = false;

private:
    Range& CurrentRange();
    void Advance();
    // Brings time into the range's span of lastStep frames (wrapping or stopping).
    void ClampTime(uint64_t lastStep);
};

}  // namespace CorvaneEngine
