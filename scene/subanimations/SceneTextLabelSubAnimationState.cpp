/*
 * Adds the label's typing progress and optional text to the common block, in the same order for
 * writing and reading.
 */
#include "scene/subanimations/SceneTextLabelSubAnimationState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"

namespace SceneTools {

void SceneTextLabelSubAnimationState::Save(CorvaneEngine::FileBinary& file) const {
    SceneSubAnimationState::Save(file);
    WriteF32(file, typingTime);
    WriteF32(file, typingElapsed);
    WriteFlag(file, storeText);
    if (storeText) WriteWideString(file, text);
}

void SceneTextLabelSubAnimationState::Load(CorvaneEngine::FileBinary& file) {
    SceneSubAnimationState::Load(file);
    typingTime = CorvaneEngine::ReadF32(file);
    typingElapsed = CorvaneEngine::ReadF32(file);
    file.ReadBool(storeText);
    // With the flag clear the file holds no text, so none may be read; the assignment also clears
    // what a reused state held before.
    text = storeText ? ReadWideString(file) : std::u16string();
}

}  // namespace SceneTools
