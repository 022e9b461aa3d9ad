#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SceneTools {

class SceneAnimationDescription;
class SceneLayer;

// A named trigger: every action applies a named animation to a subscribed layer, after a
// delay drawn from its range, when the event fires. The name is kept lower-cased.
class SceneEvent {
public:
    struct Action {
        SceneLayer* layer;
        const SceneAnimationDescription* animation;
        float minimumDelay;
        float maximumDelay;
    };

    explicit SceneEvent(std::string_view name);
    virtual ~SceneEvent() = default;

    void AddAction(SceneLayer* layer, const SceneAnimationDescription* animation, float minimumDelay,
                   float maximumDelay);
    // Applies every action in subscription order; the time offset moves each animation's
    // start earlier. With a filter, layers whose path lacks the text are skipped, though
    // their delays are still drawn. A layer the event reaches is shown.
    void Fire(float timeOffset, std::string_view layerFilter);

    // The action's delay: the minimum when the maximum is below 0.0001, else a point of the
    // range from one draw of the engine random generator.
    static float DrawDelay(const Action& action);

    const std::string& GetName() const { return name_; }
    const std::vector<Action>& GetActions() const { return actions_; }

private:
    std::string name_;
    std::vector<Action> actions_;
};

}  // namespace SceneTools
