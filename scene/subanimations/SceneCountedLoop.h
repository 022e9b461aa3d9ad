#pragma once

#include <cstdint>
#include <string_view>

namespace SceneTools {

// A run repeated a given number of times by its sub-animation rather than by the looping
// switch of what it drives (an animation control, a video player): each time the run stops,
// one more is counted and, while runs are left, the run is started again.
class SceneCountedLoop {
public:
    // A `loop` switch of a change, with the change's `count` text (null without one). On
    // with a count n: counted runs start and the driven loop switch goes off; on without a
    // count: the driven loop switch goes on and counting stops; off: the driven loop switch
    // goes off. `drivenLoop` may be null (nothing is driven). A count of 0 changes nothing
    // and gives false.
    bool TakeLoop(bool on, const char* count, bool* drivenLoop);

    // One update while the sub-animation plays: true while it keeps playing. Without
    // counted runs the sub-animation plays while the run does. With them, a stopped run
    // counts as done and is restarted (with the layer time since the previous update)
    // until `count` runs are done.
    template <typename Restart>
    bool Advance(bool runPlaying, float layerClock, Restart restart) {
        if (!counted) return runPlaying;
        bool playing = true;
        if (!runPlaying) {
            ++done;
            if (done >= count) {
                playing = false;
            } else {
                restart(layerClock - lastClock);
            }
        }
        lastClock = layerClock;
        return playing;
    }

    bool counted = false;
    uint32_t count = 0;
    uint32_t done = 0;
    float lastClock = 0.0f;
};

}  // namespace SceneTools
