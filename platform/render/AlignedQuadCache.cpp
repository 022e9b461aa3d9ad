/*
 * Keeps the copies made for earlier draws and returns them when a draw with identical inputs comes
 * again. Find locates an entry by address, compares its bytes and moves it to the front of the
 * list; Store fills or replaces the entry for an address pair and drops entries from the back to
 * stay within the limits. The list owns the entries, while the map, the successor links and
 * lastFound_ only refer to them, so removing an entry must clear all of these.
 */
#include "platform/render/AlignedQuadCache.h"

#include <cstring>
#include <functional>

namespace Platform {

namespace {

// memcmp must not be given null pointers even for zero bytes, so an empty range counts as equal
// first.
bool SameBytes(const void* a, const void* b, size_t count) { return count == 0 || std::memcmp(a, b, count) == 0; }

}  // namespace

size_t AlignedQuadCache::PlaceHash::operator()(const Place& place) const {
    const size_t a = std::hash<const void*>()(place.vertices), b = std::hash<const void*>()(place.indices);
    // The shifts make the order count; a plain a ^ b would hash a swapped pair alike.
    return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

size_t AlignedQuadCache::Entry::Bytes() const { return inputs.size() + copies.size() * sizeof(QuadCopy); }

bool AlignedQuadCache::Matches(const Entry& entry, const Draw& draw) {
    const size_t keyBytes = draw.key->size() * sizeof(uint32_t);
    // The total size also settles the vertex size: with a 40-byte key and 12 index bytes, 132
    // bytes in all leave 80 for vertices.
    if (entry.keyBytes != keyBytes || entry.indexBytes != draw.indexBytes ||
        entry.inputs.size() != keyBytes + draw.indexBytes + draw.vertexBytes) {
        return false;
    }
    const uint8_t* kept = entry.inputs.data();
    return SameBytes(kept, draw.key->data(), keyBytes) && SameBytes(kept + keyBytes, draw.indices, draw.indexBytes) &&
           SameBytes(kept + keyBytes + draw.indexBytes, draw.vertices, draw.vertexBytes);
}

AlignedQuadCache::Entry* AlignedQuadCache::EntryAt(const Place& place) {
    if (lastFound_ != nullptr && lastFound_->next != nullptr && lastFound_->next->place == place) {
        return lastFound_->next;
    }
    const auto found = byPlace_.find(place);
    return found != byPlace_.end() ? &*found->second : nullptr;
}

void AlignedQuadCache::FoundInTurn(Entry& entry) {
    Entry* before = lastFound_;
    lastFound_ = &entry;
    if (before == nullptr || before == &entry || before->next == &entry) return;
    // Both old partners let go first, so that next and previous always mirror each other.
    if (before->next != nullptr) before->next->previous = nullptr;
    if (entry.previous != nullptr) entry.previous->next = nullptr;
    before->next = &entry;
    entry.previous = before;
}

void AlignedQuadCache::Unlink(Entry& entry) {
    if (entry.next != nullptr) entry.next->previous = nullptr;
    if (entry.previous != nullptr) entry.previous->next = nullptr;
    entry.next = entry.previous = nullptr;
    if (lastFound_ == &entry) lastFound_ = nullptr;
}

AlignedQuadCache::Result AlignedQuadCache::Find(const Draw& draw) {
    Entry* entry = EntryAt({draw.vertices, draw.indices});
    if (entry == nullptr || !Matches(*entry, draw)) return {nullptr, 0};
    FoundInTurn(*entry);
    // splice moves the list node without copying it, so self, the map's iterator and the links
    // stay valid.
    entries_.splice(entries_.begin(), entries_, entry->self);
    // The pointer lasts only until the entry is replaced or dropped. An entry without copies still
    // gives a non-null pointer, to an empty vector.
    return {&entry->copies, entry->quads};
}

void AlignedQuadCache::Store(const Draw& draw, const std::vector<QuadCopy>& copies, uint32_t quads) {
    const Place place{draw.vertices, draw.indices};
    const size_t bytes =
        draw.key->size() * sizeof(uint32_t) + draw.vertexBytes + draw.indexBytes + copies.size() * sizeof(QuadCopy);
    // Inputs may take 1 MiB and the whole entry 2 MiB of the 8 MiB limit, so kMaxBytes - bytes
    // below cannot wrap around.
    if (!MayKeep(draw) || bytes > kMaxBytes / 4) return;
    Entries::iterator entry;
    if (const auto found = byPlace_.find(place); found != byPlace_.end()) {
        entry = found->second;
        // The old size has to come off before the contents change, since Bytes() measures what the
        // entry holds now.
        bytes_ -= entry->Bytes();
        entries_.splice(entries_.begin(), entries_, entry);
    } else {
        DropOldestBeyond(kMaxEntries - 1, kMaxBytes - bytes);
        entries_.emplace_front();
        entry = entries_.begin();
        entry->self = entry;
        entry->place = place;
        byPlace_.emplace(place, entry);
    }
    const auto* key = reinterpret_cast<const uint8_t*>(draw.key->data());
    const auto* vertices = static_cast<const uint8_t*>(draw.vertices);
    const auto* indices = static_cast<const uint8_t*>(draw.indices);
    entry->keyBytes = draw.key->size() * sizeof(uint32_t);
    entry->indexBytes = draw.indexBytes;
    entry->inputs.clear();
    entry->inputs.reserve(entry->keyBytes + draw.indexBytes + draw.vertexBytes);
    // Matches relies on this order: key, indices, vertices.
    entry->inputs.insert(entry->inputs.end(), key, key + entry->keyBytes);
    entry->inputs.insert(entry->inputs.end(), indices, indices + draw.indexBytes);
    entry->inputs.insert(entry->inputs.end(), vertices, vertices + draw.vertexBytes);
    entry->copies = copies;
    entry->quads = quads;
    bytes_ += entry->Bytes();
    // A replaced entry may have grown. The stored one is at the front and within the limit by
    // itself, so it survives this.
    DropOldestBeyond(kMaxEntries, kMaxBytes);
    FoundInTurn(*entry);
}

void AlignedQuadCache::DropOldestBeyond(size_t entries, size_t bytes) {
    while (!entries_.empty() && (entries_.size() > entries || bytes_ > bytes)) {
        bytes_ -= entries_.back().Bytes();
        Unlink(entries_.back());
        // The map entry goes first, because its key is read from the list entry that pop_back
        // destroys.
        byPlace_.erase(entries_.back().place);
        entries_.pop_back();
    }
}

void AlignedQuadCache::Clear() {
    byPlace_.clear();
    entries_.clear();
    bytes_ = 0;
    // Left set, this would point at a destroyed entry, which the next EntryAt would read.
    lastFound_ = nullptr;
}

}  // namespace Platform
