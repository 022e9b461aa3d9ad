/*
 * Holds the records of one scene, each with a group list and named items with a found flag, and
 * converts them to and from a binary file. Read merges the file into the records already present
 * instead of replacing them.
 */
#include "quest/saves/ProfileScene.h"

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "quest/saves/ProfileFields.h"

namespace Ostrel {

namespace {

// The smallest record: an empty group list and an item count of 0.
constexpr uint32_t kSmallestRecord = 8;
// The smallest item: an empty name and its found flag.
constexpr uint32_t kSmallestItem = kSmallestShortString + 1;

}  // namespace

// Starts with one empty record, so index 0 is valid from the beginning.
ProfileScene::ProfileScene(std::string name) : name_(std::move(name)), records_(1) {}

ProfileScene::~ProfileScene() = default;

// An index past the end falls back to 0: with three records, 3 becomes 0.
void ProfileScene::SetCurrentIndex(uint32_t index) { currentIndex_ = index < records_.size() ? index : 0; }

uint32_t ProfileScene::GetCurrentIndex() const { return currentIndex_; }

const ProfileScene::Record& ProfileScene::GetRecord(uint32_t index) const {
    static const Record kEmpty;
    return index < records_.size() ? records_[index] : kEmpty;
}

// Grows the list to reach the index, unlike the const overload: with one record, index 4 makes
// five. Growth may move the records and so invalidate references taken earlier. Widening before
// the addition keeps the largest 32-bit index from wrapping to 0 where size_t is 64 bits.
ProfileScene::Record& ProfileScene::GetRecord(uint32_t index) {
    if (index >= records_.size()) records_.resize(size_t{index} + 1);
    return records_[index];
}

const std::vector<ProfileScene::Record>& ProfileScene::GetRecordList() const { return records_; }

std::vector<ProfileScene::Record>& ProfileScene::GetRecordList() { return records_; }

void ProfileScene::Write(CorvaneEngine::FileBinary& file) const {
    CorvaneEngine::WriteU32(file, currentIndex_);
    CorvaneEngine::WriteU32(file, static_cast<uint32_t>(records_.size()));
    for (const Record& record : records_) {
        WriteStringList(file, record.groups);
        CorvaneEngine::WriteU32(file, static_cast<uint32_t>(record.items.size()));
        for (const Item& item : record.items) {
            file.WriteShortString(item.name);
            WriteU8(file, item.found ? 1 : 0);
        }
    }
}

// Parses everything into a local list first, so an exception while reading leaves the scene
// unchanged.
void ProfileScene::Read(CorvaneEngine::FileBinary& file) {
    const uint32_t index = CorvaneEngine::ReadU32(file);
    std::vector<Record> read(ReadCount(file, kSmallestRecord));
    for (Record& record : read) {
        ReadStringList(file, record.groups);
        record.items.resize(ReadCount(file, kSmallestItem));
        for (Item& item : record.items) {
            file.ReadShortString(item.name);
            item.found = ReadU8(file) != 0;
        }
    }
    // Must precede SetCurrentIndex: with one record held and three read, index 2 would otherwise
    // become 0. The list never shrinks here.
    if (records_.size() < read.size()) records_.resize(read.size());
    SetCurrentIndex(index);
    for (size_t i = 0; i < read.size(); ++i) {
        Record& record = records_[i];
        // An empty group list in the file keeps the present one, while items are appended: two
        // held and three read make five.
        if (!read[i].groups.empty()) record.groups = std::move(read[i].groups);
        record.items.insert(record.items.end(), read[i].items.begin(), read[i].items.end());
    }
}

}  // namespace Ostrel
