#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace CorvaneEngine {

// Objects kept in slots by id, for the managers that create and destroy many of them. A
// freed id is reused first in, first out, so the slot array stops growing once the
// game's use of objects is steady. The table owns nothing.
template <typename T>
class RecycledSlots {
public:
    // Stores the object under the first free id, or a new one; it becomes the last live id.
    uint32_t Add(T* object) {
        uint32_t id;
        if (freeIds_.empty()) {
            id = static_cast<uint32_t>(slots_.size());
            slots_.push_back(object);
        } else {
            id = freeIds_.front();
            freeIds_.pop_front();
            slots_[id] = object;
        }
        liveIds_.push_back(id);
        return id;
    }

    // Empties the object's slot and frees its id; false when the table does not hold it.
    bool Remove(const T* object) {
        auto live = std::find_if(liveIds_.begin(), liveIds_.end(), [&](uint32_t id) { return slots_[id] == object; });
        if (live == liveIds_.end()) return false;
        slots_[*live] = nullptr;
        freeIds_.push_back(*live);
        liveIds_.erase(live);
        return true;
    }

    // The object's id, or -1.
    int64_t FindId(const T* object) const {
        for (uint32_t id : liveIds_) {
            if (slots_[id] == object) return id;
        }
        return -1;
    }

    // Live objects in the order their ids were taken.
    size_t LiveCount() const { return liveIds_.size(); }
    T* Live(size_t index) const { return slots_[liveIds_[index]]; }
    // Slots ever made, empty ones included.
    size_t SlotCount() const { return slots_.size(); }

    void Clear() {
        freeIds_.clear();
        liveIds_.clear();
        slots_.clear();
    }

private:
    std::deque<uint32_t> freeIds_;
    std::vector<uint32_t> liveIds_;
    std::vector<T*> slots_;
};

}  // namespace CorvaneEngine
