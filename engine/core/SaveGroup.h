#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {

// Saves under one folder that take their place together. While a group holds, a save of a
// file under its folder writes the file's temporary and pushes its bytes to the disk as
// always, but leaves the rename over the file for Commit; a save there that fails marks the
// group failed. A group let go of without a commit removes the temporaries it holds, so the
// files under its folder stay as they were. Game thread only; groups may nest.
class SaveGroup {
public:
    // `folder` is an engine path as the file manager makes it full.
    explicit SaveGroup(std::u16string_view folder);
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    // The innermost holding group whose folder holds the full engine path `path`, else null.
    static SaveGroup* Covering(std::u16string_view path);

    // Takes the written temporary of a save for Commit. Throws FileError when the rename
    // cannot succeed (a folder stands in the target's place).
    void Hold(const std::string& diskTemporary, const std::string& diskTarget, std::u16string_view path);
    void MarkFailed() { failed_ = true; }
    bool HasFailed() const { return failed_; }
    // Saves from now on are no longer held; what is held stays held.
    void StopHolding();
    // Stops holding and renames the held temporaries over their targets in the order they
    // were saved, telling FailedSaves of each file put in place. False, with nothing renamed,
    // when the group failed; false when a rename fails, which FailedSaves learns (the
    // temporaries not yet renamed are removed).
    bool Commit();

private:
    struct Held {
        std::string temporary;
        std::string target;
        std::u16string path;
    };

    void Discard();

    std::u16string folder_;
    std::vector<Held> held_;
    SaveGroup* outer_ = nullptr;
    bool holding_ = true;
    bool failed_ = false;
};

}  // namespace CorvaneEngine
