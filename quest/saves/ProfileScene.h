#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {
class FileBinary;
}

namespace Ostrel {

// The saved hidden-object progress of one scene: one record per item file of the place,
// each the names of its current groups and its items with their found flags, and which
// record is current. Kept as the scene's ".sif" file in the gameplay folder:
//   u32 current index, u32 record count, per record: group names (string list),
//   u32 item count, per item: name (short string), found (u8).
class ProfileScene {
public:
    struct Item {
        std::string name;
        bool found = false;
    };

    struct Record {
        std::vector<std::string> groups;
        std::vector<Item> items;
    };

    // One empty record, current index 0.
    explicit ProfileScene(std::string name);
    virtual ~ProfileScene();

    // Stores the index when it is below the record count, else 0.
    virtual void SetCurrentIndex(uint32_t index);
    virtual uint32_t GetCurrentIndex() const;
    // The record at the index; the writable form grows the list to hold it, the
    // read-only form gives an empty record past the end.
    virtual const Record& GetRecord(uint32_t index) const;
    virtual Record& GetRecord(uint32_t index);
    virtual const std::vector<Record>& GetRecordList() const;
    virtual std::vector<Record>& GetRecordList();

    const std::string& GetName() const { return name_; }

    // The ".sif" body.
    void Write(CorvaneEngine::FileBinary& file) const;
    // Reads a ".sif" body into the records: the list grows to the file's count (it never
    // shrinks), group names are replaced (unless the file's list is empty) and items are
    // appended. Throws FileError for a short file or a count the file cannot hold; the
    // whole file is read before anything changes.
    void Read(CorvaneEngine::FileBinary& file);

private:
    std::string name_;
    std::vector<Record> records_;
    uint32_t currentIndex_ = 0;
};

}  // namespace Ostrel
