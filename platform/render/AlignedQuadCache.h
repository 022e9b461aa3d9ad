#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <unordered_map>
#include <vector>

namespace Platform {

// What the device made of a draw whose triangles were all aligned quads (AlignedQuadDrawer):
// the copies it ran, kept with the draw's inputs, so that the same draw again (text that does
// not change, frame after frame) is copied without the vertex stage and the per-quad checks.
// An entry is only used when everything the copies were derived from is the same as then:
// the vertex and index bytes themselves (compared, not trusted to be unchanged) and a key of
// the states, transforms, target and texture the device derived them with. Entries are looked
// up by where the draw's vertices and indices lie; the least recently used are dropped beyond
// a bounded count and size. A frame draws in the same order as the one before, so each entry
// remembers the entry found after it last time, and that one is tried before the map.
class AlignedQuadCache {
public:
    // One quad's copy (SpanJob fields a copy reads; the target pitch is the key's target width).
    struct QuadCopy {
        uint32_t* target;
        const uint32_t* texels;
        ptrdiff_t texelPitch;
        int count, rows;
        uint32_t color;
    };
    struct Draw {
        const void* vertices;
        size_t vertexBytes;
        const void* indices;
        size_t indexBytes;
        const std::vector<uint32_t>* key;  // the states the copies were derived with
    };
    struct Result {
        const std::vector<QuadCopy>* copies;
        uint32_t quads;  // including those with no pixel on the target (no copy)
    };

    static constexpr size_t kMaxEntries = 512;
    static constexpr size_t kMaxBytes = size_t{8} << 20;

    // Appends the bits of a value (floats compared bit for bit: -0 and 0 differ) to a key.
    template <class T>
    static void AppendBits(std::vector<uint32_t>& key, const T& value) {
        constexpr size_t kBytes = sizeof(T);
        static_assert(kBytes % 4 == 0);
        constexpr size_t kWords = kBytes / 4;
        uint32_t words[kWords];
        std::memcpy(words, &value, sizeof(T));
        key.insert(key.end(), words, words + kWords);
    }

    // Whether a draw is small enough to be kept (Store keeps nothing larger).
    static bool MayKeep(const Draw& draw) { return draw.vertexBytes + draw.indexBytes <= kMaxBytes / 8; }
    // The copies of an earlier identical draw; null copies when there was none.
    Result Find(const Draw& draw);
    // Keeps what a draw came to (its inputs are copied); too large draws are not kept.
    void Store(const Draw& draw, const std::vector<QuadCopy>& copies, uint32_t quads);
    void Clear();

    size_t EntryCount() const { return entries_.size(); }
    size_t Bytes() const { return bytes_; }

private:
    struct Place {
        const void* vertices;
        const void* indices;
        bool operator==(const Place& other) const { return vertices == other.vertices && indices == other.indices; }
    };
    struct PlaceHash {
        size_t operator()(const Place& place) const;
    };
    struct Entry;
    using Entries = std::list<Entry>;  // most recently used first
    struct Entry {
        Entries::iterator self;  // where it lies in the list
        Place place;
        // The key's, the indices' and the vertices' bytes, one after the other: a find compares
        // them in one pass over one block.
        std::vector<uint8_t> inputs;
        size_t keyBytes = 0, indexBytes = 0;
        std::vector<QuadCopy> copies;
        uint32_t quads = 0;
        // The entry found right after this one, and the one this one was found right after
        // (each entry is the successor of at most one other).
        Entry* next = nullptr;
        Entry* previous = nullptr;
        size_t Bytes() const;
    };

    static bool Matches(const Entry& entry, const Draw& draw);
    // The entry kept for the draw's place, or null: the last found entry's successor when it
    // lies there, otherwise the map's.
    Entry* EntryAt(const Place& place);
    // Makes `entry` the last found, and the successor of the one found before it.
    void FoundInTurn(Entry& entry);
    void Unlink(Entry& entry);
    void DropOldestBeyond(size_t entries, size_t bytes);

    Entries entries_;
    std::unordered_map<Place, Entries::iterator, PlaceHash> byPlace_;
    size_t bytes_ = 0;
    Entry* lastFound_ = nullptr;
};

}  // namespace Platform
