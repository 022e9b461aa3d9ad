/*
 * Writes and reads the record of a playing full-screen video as a plain run of fields without
 * names or tags, so Save and Load must keep the same fields in the same order. The player's own
 * state comes last and is handled by its own class.
 */
#include "game/shell/VideoManagerState.h"

#include <cstring>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "scene/SceneBlockFields.h"
#include "tools/VideoPlayerState.h"

namespace TheGame {
namespace {

// Copies the bits unchanged, so a float survives saving exactly: 528.0f is stored as 0x44040000.
void WriteF32(CorvaneEngine::FileBinary& file, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    CorvaneEngine::WriteU32(file, bits);
}

}  // namespace

VideoManagerState::VideoManagerState() : playerState_(std::make_unique<GameTools::VideoPlayerState>()) {}

// The header only declares VideoPlayerState; the unique_ptr needs the complete type here to delete
// it.
VideoManagerState::~VideoManagerState() = default;

void VideoManagerState::Save(CorvaneEngine::FileBinary& file) const {
    SceneTools::WriteFlag(file, fadingIn);
    SceneTools::WriteFlag(file, secondFlag);
    CorvaneEngine::WriteU32(file, idleFrames);
    file.WriteShortString(stateText);
    file.WriteShortString(fileName);
    file.WriteShortString(soundName);
    WriteF32(file, size);
    WriteF32(file, position);
    playerState_->Write(file);
}

void VideoManagerState::Load(CorvaneEngine::FileBinary& file) {
    // Read whole before anything is kept, so that a record cut short changes nothing.
    bool newFadingIn = false;
    bool newSecondFlag = false;
    file.ReadBool(newFadingIn);
    file.ReadBool(newSecondFlag);
    const uint32_t newIdleFrames = CorvaneEngine::ReadU32(file);
    std::string newStateText;
    std::string newFileName;
    std::string newSoundName;
    file.ReadShortString(newStateText);
    file.ReadShortString(newFileName);
    file.ReadShortString(newSoundName);
    const float newSize = CorvaneEngine::ReadF32(file);
    const float newPosition = CorvaneEngine::ReadF32(file);
    auto newPlayerState = std::make_unique<GameTools::VideoPlayerState>();
    newPlayerState->Read(file);

    fadingIn = newFadingIn;
    secondFlag = newSecondFlag;
    idleFrames = newIdleFrames;
    stateText = std::move(newStateText);
    fileName = std::move(newFileName);
    soundName = std::move(newSoundName);
    size = newSize;
    position = newPosition;
    // The player state is replaced by another object, so a reference taken from GetPlayerState
    // before a successful Load must not be used afterwards.
    playerState_ = std::move(newPlayerState);
}

}  // namespace TheGame
