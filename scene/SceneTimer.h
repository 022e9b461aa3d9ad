#pragma once

namespace SceneTools {

// A countdown started by a scene's scripts: it has run out once its elapsed time reaches
// its duration.
class SceneTimer {
public:
    SceneTimer() = default;
    SceneTimer(float elapsed, float duration);
    virtual ~SceneTimer() = default;

    // The minimum when the maximum is at most 0.0001 or the two lie within 0.0001 of each
    // other; otherwise a draw of the engine's random generator between them.
    void SetDuration(float minimum, float maximum);
    void Advance(float seconds);
    bool HasRunOut() const { return duration_ <= elapsed_; }

    float GetElapsed() const { return elapsed_; }
    float GetDuration() const { return duration_; }
    // Elapsed minus duration as of the last advance or restore.
    float GetExcess() const { return excess_; }

private:
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    float excess_ = 0.0f;
};

}  // namespace SceneTools
