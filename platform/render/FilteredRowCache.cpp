/*
 * Filters texture rows across for quads scaled along the axes and hands the results to later draws
 * of the same columns. Select must come first: it makes a matching kept set, a victim filled anew
 * or the scratch set current, and the other calls work on that set. RowOffset filters a row the
 * first time it is asked for. Picture, SeenBefore and KeepPicture, called in that order, keep a
 * whole resampled rectangle.
 */
#include "platform/render/FilteredRowCache.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/PixelMath.h"

#include <algorithm>

namespace Platform {

namespace {

// Wrapping masks the index, which needs a power-of-two size: with size 8, index -1 gives 7 and 8
// gives 0. Without wrapping the edge texel repeats, so -1 gives 0 and 8 gives 7.
int64_t Address(int64_t index, int64_t size, bool wrap) {
    return wrap ? (index & (size - 1)) : std::clamp<int64_t>(index, 0, size - 1);
}

}  // namespace

FilteredRowCache::FilteredRowCache(RowFilterFunction filter, int lanes)
    : filter_(filter), lanes_(lanes), kept_(kKeptSets) {}

bool FilteredRowCache::Same(const Set& set, uint64_t stamp, const Columns& columns) {
    return set.stamp == stamp && set.columns.texture == columns.texture && set.columns.wrapU == columns.wrapU &&
           set.columns.firstU == columns.firstU && set.columns.stepU == columns.stepU &&
           set.columns.count == columns.count;
}

void FilteredRowCache::Select(const Columns& columns, bool keep) {
    ++uses_;
    const uint64_t stamp = columns.texture->ContentStamp();
    const size_t stride = static_cast<size_t>(columns.count) + kSpanReadPadding;
    const int64_t mostTexels = static_cast<int64_t>(stride) * columns.texture->Height();
    if (keep && mostTexels <= kMaxKeptTexels) {
        for (Set& set : kept_) {
            if (Same(set, stamp, columns)) {
                set.lastUse = uses_;
                current_ = &set;
                return;
            }
        }
        current_ = &Victim(mostTexels);
        current_->lastUse = uses_;
    } else {
        current_ = &scratch_;
    }
    Fill(*current_, stamp, columns);
}

// The least recently used set, after dropping the rows of others as long as the kept sets
// could otherwise hold more than kMaxKeptTexels.
FilteredRowCache::Set& FilteredRowCache::Victim(int64_t mostTexels) {
    auto oldest = [this](const Set* skip) {
        Set* found = nullptr;
        for (Set& set : kept_) {
            if (&set != skip && set.stamp != 0 && (!found || set.lastUse < found->lastUse)) found = &set;
        }
        return found;
    };
    Set* victim = &kept_[0];
    for (Set& set : kept_) {
        if (set.lastUse < victim->lastUse) victim = &set;
    }
    // Clearing the stamp first keeps the victim's old size out of the sum below; its buffer stays
    // for MakeRoomForRows to reuse.
    victim->stamp = 0;
    // Counts each set at its full possible size, not at the rows filtered so far. The budget is
    // 8388608 texels: a new set of 3000000 beside kept ones of 4000000 and 3000000 comes to
    // 10000000, so the older of the two goes.
    for (;;) {
        int64_t held = mostTexels;
        for (const Set& set : kept_) held += set.stamp != 0 ? set.mostTexels : 0;
        if (held <= kMaxKeptTexels) break;
        Set* dropped = oldest(victim);
        if (!dropped) break;
        dropped->stamp = 0;
        dropped->rows.reset();
        dropped->rowsCapacity = 0;
    }
    return *victim;
}

void FilteredRowCache::Fill(Set& set, uint64_t stamp, const Columns& columns) {
    const DeviceTexture& texture = *columns.texture;
    const int64_t width = texture.Width();
    set.stamp = stamp;
    set.columns = columns;
    set.stride = static_cast<size_t>(columns.count) + kSpanReadPadding;
    set.mostTexels = static_cast<int64_t>(set.stride) * texture.Height();
    set.columns0.assign(set.stride, 0);
    set.columns1.assign(set.stride, 0);
    set.weights.assign(set.stride, 0);
    for (int k = 0; k < columns.count; ++k) {
        // The low 8 bits are the blend weight, the rest the left texel. Steps of 704 give texels 2
        // and 3 with weight 192; steps of -64 give texels -1 and 0, also with weight 192, and
        // clamping makes both texel 0.
        const int64_t steps = PixelMath::BilinearTexelSteps(columns.firstU + columns.stepU * k);
        set.columns0[k] = static_cast<int32_t>(Address(steps >> 8, width, columns.wrapU));
        set.columns1[k] = static_cast<int32_t>(Address((steps >> 8) + 1, width, columns.wrapU));
        set.weights[k] = static_cast<int32_t>(steps & 255);
    }
    set.windows.assign(static_cast<size_t>(columns.count + lanes_ - 1) / lanes_, -1);
    for (size_t b = 0; b < set.windows.size(); ++b) {
        const size_t first = b * lanes_, end = std::min<size_t>(first + lanes_, columns.count);
        const auto [low0, high0] = std::minmax_element(set.columns0.begin() + first, set.columns0.begin() + end);
        const auto [low1, high1] = std::minmax_element(set.columns1.begin() + first, set.columns1.begin() + end);
        const int32_t low = std::min(*low0, *low1), high = std::max(*high0, *high1);
        // A block whose texels all lie within 2 * lanes_ neighbours gets their lowest column;
        // others keep -1. With 4 lanes, columns 5 to 12 qualify and 5 to 13 do not, nor does a
        // block that wraps from column 255 to 0.
        if (high - low < 2 * lanes_) set.windows[b] = low;
    }
    set.rowSlots.assign(texture.Height(), -1);
    set.filledRows = 0;
    set.lastRectangle = Rows{};
    set.pictureKept = false;
    if (static_cast<int64_t>(set.picture.capacity()) > set.mostTexels) set.picture = {};
    MakeRoomForRows(set);
}

// Room for all the rows the set may come to hold, made before the first row is filtered. A
// kept set once used for a larger picture gives its room back; the set of draws not kept
// keeps up to kScratchKeptTexels.
void FilteredRowCache::MakeRoomForRows(Set& set) const {
    const size_t needed = static_cast<size_t>(set.mostTexels);
    const size_t keptAtMost = &set == &scratch_ ? std::max(needed, kScratchKeptTexels) : needed;
    if (set.rowsCapacity >= needed && set.rowsCapacity <= keptAtMost) return;
    set.rows.reset();
    set.rows.reset(new uint32_t[needed]);
    set.rowsCapacity = needed;
}

size_t FilteredRowCache::RowOffset(int64_t row) {
    Set& set = *current_;
    int32_t& slot = set.rowSlots[static_cast<size_t>(row)];
    if (slot < 0) {
        // Slots follow the order of first use: reading rows 5, 6 and 2 gives them slots 0, 1 and
        // 2. A row takes one slot at most, so the room made in Fill suffices.
        slot = static_cast<int32_t>(set.filledRows++);
        const DeviceTexture& texture = *set.columns.texture;
        uint32_t* out = set.rows.get() + static_cast<size_t>(slot) * set.stride;
        filter_(texture.Texels(0) + row * texture.Width(), set.columns0.data(), set.columns1.data(), set.weights.data(),
                set.windows.data(), out, set.columns.count);
        // The span loops read whole blocks past a run's end: the row's padding holds zeros,
        // not whatever the room held before.
        std::fill(out + set.columns.count, out + set.stride, 0u);
    }
    return static_cast<size_t>(slot) * set.stride;
}

bool FilteredRowCache::Same(const Rows& a, const Rows& b) {
    return a.firstV == b.firstV && a.stepV == b.stepV && a.rows == b.rows && a.wrapV == b.wrapV &&
           a.column == b.column && a.count == b.count;
}

const uint32_t* FilteredRowCache::Picture(const Rows& rows) const {
    const Set& set = *current_;
    return set.pictureKept && Same(set.lastRectangle, rows) ? set.picture.data() : nullptr;
}

bool FilteredRowCache::SeenBefore(const Rows& rows) {
    Set& set = *current_;
    if (&set == &scratch_) return false;
    const bool seen = Same(set.lastRectangle, rows) && set.lastRectangle.rows > 0;
    set.lastRectangle = rows;
    // This forgets a kept picture too, so Picture has to be asked first.
    set.pictureKept = false;
    return seen;
}

uint32_t* FilteredRowCache::KeepPicture() {
    Set& set = *current_;
    // The size comes from the rectangle SeenBefore noted last. The picture counts as kept from
    // here on, before its texels are written, so the caller must fill it before Picture is asked
    // again.
    set.picture.resize(static_cast<size_t>(set.lastRectangle.count) * set.lastRectangle.rows + kSpanReadPadding);
    set.pictureKept = true;
    return set.picture.data();
}

}  // namespace Platform
