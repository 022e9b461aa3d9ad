#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace CorvaneEngine {

// An owning list of objects of one type. Remove takes an object out without deleting
// it (the last element moves into its place); destroying the list deletes what is left.
template <typename T>
class ObjectManager {
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    virtual ~ObjectManager() {
        for (T* object : objects_) {
            delete object;
        }
    }

    void Add(T* object) { objects_.push_back(object); }

    bool Remove(T* object) {
        auto it = std::find(objects_.begin(), objects_.end(), object);
        if (it == objects_.end()) return false;
        *it = objects_.back();
        objects_.pop_back();
        return true;
    }

    bool Contains(const T* object) const {
        return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
    }

    std::size_t Size() const { return objects_.size(); }
    T* operator[](std::size_t index) const { return objects_[index]; }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    std::vector<T*> objects_;
};

}  // namespace CorvaneEngine
