#pragma once

#include "platform/render/SpanKernels.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class DeviceTexture;

// Texture rows filtered across for quads scaled along the axes (bilinear), kept from draw to
// draw: a picture drawn again at the same scale and column phase, as a place's layers are
// every frame or several layers of one picture are in one frame, reads its rows back instead
// of filtering them again. Rows are filtered when first read. What is kept is found by the
// texture's content stamp and the columns' texture coordinates, so a changed texture or a
// moved picture is never served stale rows.
class FilteredRowCache {
public:
    // `count` pixel columns whose texture coordinate (texels << 16) starts at `firstU` and
    // moves by `stepU` a column.
    struct Columns {
        const DeviceTexture* texture = nullptr;
        bool wrapU = false;
        int64_t firstU = 0, stepU = 0;
        int count = 0;
    };

    // Pixel rows of a rectangle of the current columns: the texture coordinate v (texels << 16)
    // of its first row and its step a row, its first column among the current columns.
    struct Rows {
        int64_t firstV = 0, stepV = 0;
        int rows = 0;
        bool wrapV = false;
        size_t column = 0;
        int count = 0;
    };

    FilteredRowCache(RowFilterFunction filter, int lanes);

    // Makes `columns` the current set of rows. `keep`: worth keeping for later draws (else
    // the rows serve this draw only).
    void Select(const Columns& columns, bool keep);
    // Where texel row `row` of the current set, filtered across, starts in RowData(): filtered
    // now when it is not yet. RowData() stays where it is until the next Select().
    size_t RowOffset(int64_t row);
    const uint32_t* RowData() const { return current_->rows.get(); }

    // The rectangle `rows` resampled (texels, `count` apart), when the current set keeps it:
    // a rectangle drawn again the same is blended from it straight away.
    const uint32_t* Picture(const Rows& rows) const;
    // Whether `rows` was the current set's last rectangle but is not kept yet: a second draw
    // of a rectangle keeps it (one seen once may never come back). Notes `rows` as the last.
    bool SeenBefore(const Rows& rows);
    // Room for the picture of the last rectangle, which the caller fills; Picture() then has it.
    uint32_t* KeepPicture();

    // Sets kept at most, and texels they may hold together (a set holds at most its texture's
    // height in rows of `count` + kSpanReadPadding texels).
    static constexpr int kKeptSets = 16;
    static constexpr int64_t kMaxKeptTexels = int64_t{8} << 20;
    // The set of draws not kept keeps its room up to this many texels between draws, so draws
    // of different sizes in turn do not each allocate it anew.
    static constexpr size_t kScratchKeptTexels = size_t{2} << 20;

private:
    struct Set {
        uint64_t stamp = 0;  // the texture's content stamp; 0 holds nothing
        Columns columns;
        uint64_t lastUse = 0;
        int64_t mostTexels = 0;  // rows x stride the set may come to hold
        size_t stride = 0;
        std::vector<int32_t> columns0, columns1, weights, windows;
        std::vector<int32_t> rowSlots;  // per texture row: its slot in `rows`, or -1
        // The rows filtered so far, `stride` apart: room for every row of the texture is made
        // when the set is filled (never zeroed, never moved while the set is current).
        std::unique_ptr<uint32_t[]> rows;
        size_t rowsCapacity = 0;
        size_t filledRows = 0;
        Rows lastRectangle;
        bool pictureKept = false;  // `picture` holds lastRectangle resampled
        std::vector<uint32_t> picture;
    };

    static bool Same(const Set& set, uint64_t stamp, const Columns& columns);
    static bool Same(const Rows& a, const Rows& b);
    void Fill(Set& set, uint64_t stamp, const Columns& columns);
    void MakeRoomForRows(Set& set) const;
    Set& Victim(int64_t mostTexels);

    RowFilterFunction filter_;
    int lanes_;
    uint64_t uses_ = 0;
    std::vector<Set> kept_;
    Set scratch_;
    Set* current_ = &scratch_;
};

}  // namespace Platform
