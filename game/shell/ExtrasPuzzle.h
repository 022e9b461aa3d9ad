#pragma once

namespace TheGame {

// The extras jigsaw puzzle. The profile keeps its saved layout (State) and the collected
// puzzle pieces (CollectorState); the puzzle screen itself joins with the extras screens.
class ExtrasPuzzle {
public:
    static constexpr unsigned kPieceCount = 35;

    class State;
    class CollectorState;
};

}  // namespace TheGame
