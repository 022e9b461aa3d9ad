/*
 * Adapts an engine binary file to the kit's stream interface, translating counts, seek origins and
 * results between the two.
 */
#include "particles/EmberFileIO.h"

#include <cstdint>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/File.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

namespace {

std::unique_ptr<CorvaneEngine::FileBinary> OpenEngineFile(std::string_view path) {
    using namespace CorvaneEngine;
    try {
        // Without a file manager the path is opened directly, with the same buffer size.
        if (FileManager* files = FileManager::Instance()) return files->OpenRead(path, EmberFileIO::kBufferSize);
        return std::make_unique<FileBinary>(path, EmberFileIO::kBufferSize);
    } catch (const Error& error) {
        RaiseFatalError(error.GetMessage() + u" file " + ToWideString(path));
    }
}

}  // namespace

EmberFileIO::EmberFileIO(std::string_view path) : file_(OpenEngineFile(path)) {}

// Defined here because the header only forward-declares FileBinary, and unique_ptr needs the
// complete type to delete it.
EmberFileIO::~EmberFileIO() = default;

int EmberFileIO::Read(void* buffer, int count) {
    // A negative count would turn into a huge unsigned one in the cast below.
    if (count <= 0) return 0;
    uint32_t read = 0;
    file_->Read(buffer, 1, static_cast<uint32_t>(count), &read);
    return static_cast<int>(read);
}

int EmberFileIO::Seek(int offset, int origin) {
    using CorvaneEngine::File;
    switch (origin) {
        case 0:
            return file_->Seek(File::kBegin, offset) ? 0 : -1;
        case 1:
            return file_->Seek(File::kCurrent, offset) ? 0 : -1;
        case 2: {
            // The engine counts an offset from the end backwards.
            const int64_t back = -int64_t{offset};
            // Widening to 64 bits first keeps the negation defined: offset -10 gives 10, while
            // INT32_MIN gives 2147483648, which does not fit and is refused.
            if (back > INT32_MAX) return -1;
            return file_->Seek(File::kEnd, static_cast<int32_t>(back)) ? 0 : -1;
        }
        default:
            return -1;
    }
}

int EmberFileIO::Tell() { return static_cast<int>(file_->GetPosition()); }

}  // namespace SceneTools
