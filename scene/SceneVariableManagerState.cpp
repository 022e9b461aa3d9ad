/*
 * Copies a variable store into a flat list of texts and moves that list to and from a file.
 * Capture and ReadBody replace the list; Apply and WriteBody only read it. The body can stand
 * inside a scene state file or, through SaveToFile and LoadFromFile, in a container of its own.
 */
#include "scene/SceneVariableManagerState.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/Error.h"
#include "engine/core/SafeSave.h"
#include "scene/SceneBlockFields.h"
#include "scene/SceneVariableManager.h"

namespace SceneTools {

namespace {

// A pair's smallest record: two empty texts, each a length and a zero byte.
constexpr uint32_t kSmallestPairSize = 2 * (4 + 1);

}  // namespace

SceneVariableManagerState::SceneVariableManagerState() : format_(kMagic, kVersion, false) {}

SceneVariableManagerState::~SceneVariableManagerState() = default;

void SceneVariableManagerState::Capture(const SceneVariableManager& store) {
    texts_.clear();
    texts_.reserve(store.GetVariables().size() * 2);
    for (const auto& [name, value] : store.GetVariables()) {
        texts_.push_back(name);
        texts_.push_back(value->value);
    }
}

void SceneVariableManagerState::Apply(SceneVariableManager& store) const {
    // Setting through the store keeps its byte count right and lets holders of references see the
    // new text. A read that failed after a name leaves an odd list; the i + 1 test skips that lone
    // name.
    for (size_t i = 0; i + 1 < texts_.size(); i += 2) store.SetVariable(texts_[i], texts_[i + 1]);
}

void SceneVariableManagerState::WriteBody(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(texts_.size() / 2));
    for (const std::string& text : texts_) WriteLongText(file, text);
}

void SceneVariableManagerState::ReadBody(CorvaneEngine::FileBinary& file) {
    texts_.clear();
    const uint32_t pairs = ReadRecordCount(file, kSmallestPairSize);
    // Widened before doubling so that the product is computed in size_t.
    texts_.reserve(size_t{pairs} * 2);
    for (uint32_t i = 0; i < pairs * 2; ++i) texts_.push_back(ReadLongText(file));
}

void SceneVariableManagerState::SaveToFile(std::u16string_view path) {
    try {
        CorvaneEngine::SaveFormatFile(format_, path, [this](CorvaneEngine::FileBinary& file) { WriteBody(file); });
    } catch (const CorvaneEngine::Error&) {
        // The failed save has said which file and why.
    }
}

void SceneVariableManagerState::LoadFromFile(std::u16string_view path) {
    // Errors pass to the caller. If opening fails, the list is still untouched, since only
    // ReadBody clears it.
    std::unique_ptr<CorvaneEngine::FileBinary> file = format_.Open(path, false);
    ReadBody(*file);
    format_.Close(*file);
}

}  // namespace SceneTools
