#pragma once

#include <string>

#include "scene/subanimations/SceneSubAnimationState.h"

namespace SceneTools {

// After the common block: typing time, typing elapsed (f32), store text (u8) and, only when
// store text is set, the label's text as a u32 length in UTF-16 units, the units and a
// terminating zero unit. A length beyond the bytes left is a damaged file.
class SceneTextLabelSubAnimationState : public SceneSubAnimationState {
public:
    void Save(CorvaneEngine::FileBinary& file) const override;
    // A text length the file cannot hold throws FileError "Incorrect '<file>' file format".
    void Load(CorvaneEngine::FileBinary& file) override;

    bool storeText = false;
    std::u16string text;
    float typingTime = 0.0f;
    float typingElapsed = 0.0f;
};

}  // namespace SceneTools
