#pragma once

#include <string>
#include <string_view>

namespace CorvaneEngine {

// Folder syncs that saves inside a registered folder leave for one commit. Each save still
// pushes its file's bytes to the disk before the rename that puts the file in place, so
// every file is always either its old or its new whole self; what waits is only the
// durability of the renames, which Commit gives by syncing each changed folder once. An
// owner that treats a group of files as one generation (a profile) registers its folder and
// commits before it writes the mark that makes the generation count.
class DeferredFolderSyncs {
public:
    // Saves of files under `folder` (an engine path, as the file manager makes it full) defer
    // their folder syncs from now on. Registrations are counted.
    static void Register(std::u16string_view folder);
    static void Unregister(std::u16string_view folder);
    // Whether a save of the full engine path `path` defers its folder sync.
    static bool Covers(std::u16string_view path);
    // Remembers a folder on disk whose entries a rename changed.
    static void Add(const std::string& diskFolder);
    // Syncs every remembered folder once and forgets them (one removed since is forgotten
    // too). False when one could not be synced: every one is still tried, and the failed ones
    // stay remembered for the next commit.
    static bool Commit();
};

}  // namespace CorvaneEngine
