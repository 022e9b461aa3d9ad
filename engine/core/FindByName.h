#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

namespace CorvaneEngine {

// A name and what it names. XML nodes keep vectors of pointers to these for their
// children; pack folders and XML attributes keep records of the same shape.
template <typename Owner>
struct NameRecord {
    const char* name;
    Owner* owner;
};

namespace Detail {

// The name of a record held by value or by pointer; the record's `name` member may be
// a zero-terminated text or a std::string.
template <typename Record>
std::string_view RecordName(const Record& record) {
    if constexpr (std::is_pointer_v<Record>) {
        return std::string_view(record->name);
    } else {
        return std::string_view(record.name);
    }
}

// Byte order as unsigned values, as std::string_view compares; names mostly differ in
// their first byte, which is compared here without a call.
inline bool NameLess(std::string_view a, std::string_view b) {
    if (!a.empty() && !b.empty() && a.front() != b.front()) {
        return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
    }
    return a < b;
}

}  // namespace Detail

// Binary search over records sorted by name, byte by byte as unsigned values
// (case-sensitive): finds the first record whose name is not less than `name`; true
// only when that record's name equals it. `index`, when given, receives that position.
template <typename Records>
bool FindByName(const Records& records, std::string_view name, std::size_t* index = nullptr) {
    std::size_t low = 0;
    std::size_t high = records.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (Detail::NameLess(Detail::RecordName(records[middle]), name)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (index != nullptr) *index = low;
    return low < records.size() && Detail::RecordName(records[low]) == name;
}

}  // namespace CorvaneEngine
