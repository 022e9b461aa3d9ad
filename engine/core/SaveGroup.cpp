/*
 * Gathers the finished temporary files of saves under a folder and renames them over their targets
 * in one Commit. Living groups form a chain from g_innermost through outer_, which Covering walks
 * outwards to find the group that takes a save. Hold queues a file; Commit or Discard empties the
 * queue, and a failure marked beforehand makes Commit discard everything.
 */
#include "engine/core/SaveGroup.h"

#include <algorithm>

#include "engine/core/FailedSaves.h"
#include "engine/core/FileError.h"
#include "engine/core/SafeSave.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

namespace {

SaveGroup* g_innermost = nullptr;

bool IsInside(std::u16string_view path, std::u16string_view folder) {
    // The separator test keeps "save10\a" out of the folder "save1"; the folder itself is not
    // inside either.
    return !folder.empty() && path.size() > folder.size() + 1 && path.starts_with(folder) &&
           path[folder.size()] == u'\\';
}

}  // namespace

SaveGroup::SaveGroup(std::u16string_view folder) : folder_(folder), outer_(g_innermost) { g_innermost = this; }

SaveGroup::~SaveGroup() {
    // A group that ends without a commit deletes the temporaries it still holds.
    Discard();
    // Groups end in the reverse order of their making.
    if (g_innermost == this) g_innermost = outer_;
}

SaveGroup* SaveGroup::Covering(std::u16string_view path) {
    for (SaveGroup* group = g_innermost; group != nullptr; group = group->outer_) {
        if (group->holding_ && IsInside(path, group->folder_)) return group;
    }
    return nullptr;
}

void SaveGroup::Hold(const std::string& diskTemporary, const std::string& diskTarget, std::u16string_view path) {
    // A rename over a folder fails: the group learns it now, before any file takes its place.
    if (Platform::IsFolder(diskTarget)) throw FileError(u"Failed to replace '" + std::u16string(path) + u"' file");
    const auto same = [&](const Held& held) { return held.target == diskTarget; };
    // A file saved twice keeps its place in the order; its temporary holds the later bytes.
    if (std::find_if(held_.begin(), held_.end(), same) != held_.end()) return;
    held_.push_back({diskTemporary, diskTarget, std::u16string(path)});
}

void SaveGroup::StopHolding() { holding_ = false; }

bool SaveGroup::Commit() {
    // From here Covering passes this group over, even when the commit fails.
    StopHolding();
    if (failed_) {
        Discard();
        return false;
    }
    for (size_t index = 0; index < held_.size(); ++index) {
        try {
            PutSaveInPlace(held_[index].temporary, held_[index].target, held_[index].path);
        } catch (const FileError& error) {
            FailedSaves::Report(held_[index].path, error.GetMessage(), error.GetSystemError());
            // Earlier entries are already renamed and stay in place; dropping them leaves Discard
            // the failed one and those after it.
            held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(index));
            failed_ = true;
            Discard();
            return false;
        }
        FailedSaves::Saved(held_[index].path);
    }
    held_.clear();
    return true;
}

void SaveGroup::Discard() {
    for (const Held& held : held_) {
        if (!Platform::IsFolder(held.temporary)) Platform::DeleteFileOrFolder(held.temporary);
    }
    held_.clear();
}

}  // namespace CorvaneEngine
