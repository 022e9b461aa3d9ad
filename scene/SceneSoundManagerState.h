#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// The sounds a scene restarts when its state is restored, and its muted groups. Its block
// in the scene state file: u32 sound count, per sound its name (short string), group (u32)
// and position (f32 seconds); u32 muted group count and the ids; one flag byte, 0.
class SceneSoundManagerState {
public:
    struct Sound {
        std::string name;
        uint32_t group = 0;
        float position = 0.0f;
    };

    SceneSoundManagerState() = default;
    virtual ~SceneSoundManagerState() = default;

    virtual void Save(CorvaneEngine::FileBinary& file) const;
    // Throws FileError on a short file or a count the file cannot hold.
    virtual void Load(CorvaneEngine::FileBinary& file);

    std::vector<Sound> sounds;
    std::vector<uint32_t> mutedGroups;
};

}  // namespace SceneTools
