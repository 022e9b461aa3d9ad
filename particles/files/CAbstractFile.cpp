/*
 * Measures a stream through its own virtual Seek and Tell alone.
 */
#include "particles/files/CAbstractFile.h"

namespace Engine {

int CAbstractFile::GetLength() {
    const int position = Tell();
    Seek(0, 2);
    const int length = Tell();
    Seek(position, 0);
    return length;
}

}  // namespace Engine
