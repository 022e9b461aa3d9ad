#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "particles/CEmberColorCurve.h"
#include "particles/CEmberCurve.h"
#include "particles/files/CArchive.h"

namespace EmberParticles {

// Reads the fields of an effect file through an archive, checking what the data claims:
// a negative count or other impossible value throws CCorrupt (turned into "Invalid or
// corrupted .ember file" by the library); a byte size beyond the data throws the
// archive's short-read text before anything is allocated.
class CEmberReader {
public:
    // Thrown for data that is not a valid effect file.
    struct CCorrupt {};

    // Version thresholds of the layout.
    static constexpr int32_t kVersionMinimum = 0x24000;
    static constexpr int32_t kVersionSecondPointCount = 0x25000;
    static constexpr int32_t kVersionHeightCurves = 0x26000;
    static constexpr int32_t kVersionOpacityVariation = 0x27000;
    static constexpr int32_t kVersionShapeFlags = 0x28000;
    static constexpr int32_t kVersionMaximum = 0x28000;
    // How deep sub-emitters may nest below a top-level emitter.
    static constexpr int kMaximumNesting = 16;

    explicit CEmberReader(Engine::CArchive& archive) : archive_(archive) {}

    Engine::CArchive& Archive() { return archive_; }
    int32_t Version() const { return version_; }
    void SetVersion(int32_t version) { version_ = version; }

    [[noreturn]] static void Corrupt() { throw CCorrupt{}; }

    int32_t Int() { return archive_.ReadInt32(); }
    bool Flag() { return archive_.ReadInt32() != 0; }
    bool ByteFlag() { return archive_.ReadByte() != 0; }
    float Float() { return archive_.ReadFloat(); }
    Engine::CString String() { return archive_.ReadString(); }
    // A count or size: negative is corrupt.
    int32_t Count();
    // A byte size, then that many bytes.
    void Bytes(std::vector<uint8_t>& bytes);

    void Curve(CEmberCurve& curve) { curve.Read(archive_, Count()); }
    // Curves of a table, in the order given.
    void Curves(CEmberCurve* table, std::initializer_list<int> order);
    void ColorCurve(CEmberColorCurve& curve) { curve.Read(archive_, Count()); }

    // Reads `Count()` records with `read`, one by one (never reserving from the count).
    template <typename Read>
    void Each(Read read) {
        const int32_t count = Count();
        for (int32_t i = 0; i < count; ++i) read();
    }

private:
    Engine::CArchive& archive_;
    int32_t version_ = kVersionMaximum;
};

}  // namespace EmberParticles
