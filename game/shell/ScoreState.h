#pragma once

#include <set>
#include <string>
#include <vector>

#include "game/shell/PlateRecord.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace TheGame {

// The saved score of a profile: the plates still to be shown (oldest first), the bonus
// keys already granted and the score manager's name set. In the profile file: u32 plate
// count and the plates (icon, u32 points, name, add-score byte), then each set as a u32
// count and its short strings in ascending order.
class ScoreState {
public:
    ScoreState() = default;
    virtual ~ScoreState() = default;

    void Save(CorvaneEngine::FileBinary& file) const;
    // Empties the state, then reads it. A count the bytes left cannot hold, or a record cut
    // short, throws FileError.
    void Load(CorvaneEngine::FileBinary& file);
    void Clear();

    std::vector<PlateRecord>& GetPlates() { return plates_; }
    const std::vector<PlateRecord>& GetPlates() const { return plates_; }
    std::set<std::string>& GetGrantedKeys() { return grantedKeys_; }
    const std::set<std::string>& GetGrantedKeys() const { return grantedKeys_; }
    std::set<std::string>& GetNames() { return names_; }
    const std::set<std::string>& GetNames() const { return names_; }

private:
    std::vector<PlateRecord> plates_;
    std::set<std::string> grantedKeys_;
    std::set<std::string> names_;
};

}  // namespace TheGame
