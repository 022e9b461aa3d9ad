#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileFormat.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

class SceneVariableManager;

// A copy of a variable store: name, value, name, value ... in the store's enumeration
// order (which carries no meaning). Its body is the variables block of the scene state
// file; alone it is written as a container file with magic "SVMSF", version 100.
class SceneVariableManagerState {
public:
    static constexpr const char* kMagic = "SVMSF";
    static constexpr uint32_t kVersion = 100;

    SceneVariableManagerState();
    virtual ~SceneVariableManagerState();
    SceneVariableManagerState(const SceneVariableManagerState&) = delete;
    SceneVariableManagerState& operator=(const SceneVariableManagerState&) = delete;

    void Capture(const SceneVariableManager& store);
    // Sets every pair on the store in list order; the store's other variables stay.
    void Apply(SceneVariableManager& store) const;

    // u32 pair count, then the texts as u32 length, bytes and a zero byte.
    void WriteBody(CorvaneEngine::FileBinary& file) const;
    // Throws FileError on a short file or on a count or length the file cannot hold.
    void ReadBody(CorvaneEngine::FileBinary& file);

    // Writes a temporary file and renames it over the path; a failure is logged as an
    // error and leaves the old file. Throws nothing.
    void SaveToFile(std::u16string_view path);
    // Throws FileError (missing file, wrong magic or version, damaged body).
    void LoadFromFile(std::u16string_view path);

    const std::vector<std::string>& GetTexts() const { return texts_; }

private:
    CorvaneEngine::FileFormat format_;
    std::vector<std::string> texts_;
};

}  // namespace SceneTools
