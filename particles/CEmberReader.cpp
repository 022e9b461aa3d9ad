/*
 * Takes counts, byte blocks and curves from the archive, with one sign check shared by all counts.
 */
#include "particles/CEmberReader.h"

namespace EmberParticles {

int32_t CEmberReader::Count() {
    const int32_t count = archive_.ReadInt32();
    if (count < 0) Corrupt();
    return count;
}

void CEmberReader::Bytes(std::vector<uint8_t>& bytes) {
    const int32_t size = Count();
    archive_.RequireBytes(size);
    bytes.resize(static_cast<size_t>(size));
    archive_.Read(bytes.data(), size);
}

void CEmberReader::Curves(CEmberCurve* table, std::initializer_list<int> order) {
    // The list gives the file's order, which need not follow the table's indices.
    for (const int index : order) Curve(table[index]);
}

}  // namespace EmberParticles
