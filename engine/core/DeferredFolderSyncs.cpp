/*
 * Keeps two process-wide sets behind one lock: the registered root folders and the disk folders
 * whose sync is still owed. A save asks Covers whether its path lies under a root, and Add records
 * the folder to sync later. Commit then takes all recorded folders at once, syncs them and puts
 * back those that failed.
 */
#include "engine/core/DeferredFolderSyncs.h"

#include <mutex>
#include <set>
#include <vector>

#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

struct Pending {
    std::mutex lock;
    // A multiset, so a folder registered twice stays covered until it has been unregistered twice.
    std::multiset<std::u16string, std::less<>> roots;
    std::set<std::string> folders;
};

// Never destroyed: a profile may be let go of during the program's exit.
Pending& State() {
    static Pending* const pending = new Pending;
    return *pending;
}

}  // namespace

void DeferredFolderSyncs::Register(std::u16string_view folder) {
    Pending& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.roots.emplace(folder);
}

void DeferredFolderSyncs::Unregister(std::u16string_view folder) {
    Pending& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    const auto found = state.roots.find(folder);
    // Erasing by iterator removes one registration; erasing by value would drop all equal ones. A
    // folder that was not registered is ignored.
    if (found != state.roots.end()) state.roots.erase(found);
}

bool DeferredFolderSyncs::Covers(std::u16string_view path) {
    Pending& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    for (const std::u16string& root : state.roots) {
        if (!root.empty() && path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == u'\\') {
            return true;
        }
    }
    return false;
}

void DeferredFolderSyncs::Add(const std::string& diskFolder) {
    Pending& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.folders.insert(diskFolder);
}

bool DeferredFolderSyncs::Commit() {
    Pending& state = State();
    std::set<std::string> folders;
    {
        // The set is swapped out so that the slow disk syncs run without the lock. A folder added
        // meanwhile lands in the emptied set and waits for the next commit.
        const std::lock_guard<std::mutex> guard(state.lock);
        folders.swap(state.folders);
    }
    std::vector<std::string> failed;
    for (const std::string& folder : folders) {
        // A folder removed since its rename has nothing left to sync.
        if (!Platform::SyncFolder(folder) && Platform::IsFolder(folder)) failed.push_back(folder);
    }
    if (failed.empty()) return true;
    const std::lock_guard<std::mutex> guard(state.lock);
    // Inserting, rather than assigning, keeps the folders other threads added during the syncs.
    state.folders.insert(failed.begin(), failed.end());
    return false;
}

}  // namespace CorvaneEngine
