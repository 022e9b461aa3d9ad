/*
 * Opens a disk file by engine path and passes reads, writes and seeks on to the platform file,
 * with 32-bit sizes and positions. The mode picks both how the path is resolved and the access
 * asked for. A failed open throws from the constructor, but a short read or write is seen only
 * through the count the caller asks for.
 */
#include "engine/core/EngineFile.h"

#include <cerrno>
#include <limits>

#include "engine/core/DiskPath.h"
#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "platform/system/Folders.h"

namespace CorvaneEngine {

EngineFile::EngineFile(std::u16string_view name, uint32_t mode) : name_(name) {
    mode_ = mode;
    bool reading = mode == 0 || mode == 1;
    if (!reading && mode != 2 && mode != 3) throw FileError(u"Invalid open mode for file " + name_);
    // Reading looks for an existing file, ignoring case if need be; writing matches the folders
    // that exist and keeps the rest of the name as given.
    std::string native = reading ? ToDiskPath(name_) : ToDiskPathForWriting(name_);
    // Cleared so that an open failing without setting errno does not report a value left by an
    // earlier call.
    errno = 0;
    if (!file_.Open(native, reading ? Platform::File::Access::Read : Platform::File::Access::Write)) {
        const int reason = errno;  // taken before the check below makes calls of its own
        if (Platform::IsOtherThanFileOrFolder(native)) {
            LogError(u"(EngineFile): '" + name_ + u"' is not a regular file and is skipped");
        }
        throw FileError(u"Can't create file '" + name_ + u"' GetLastError = " +
                            UIntToWString(static_cast<uint32_t>(file_.LastError())),
                        reason);
    }
    if (reading) {
        int64_t size = file_.Size();
        // An unknown (negative) size becomes 0, and a file of 4 GB or more is given as 4294967295
        // bytes.
        size_ = size < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(size, std::numeric_limits<uint32_t>::max()));
    }
}

EngineFile::~EngineFile() {
    // Needs a nonzero flushOnClose_, which starts at 0; files opened for reading are not flushed.
    if ((mode_ == 2 || mode_ == 3) && flushOnClose_ != 0) file_.Flush();
}

void EngineFile::Read(void* buffer, uint32_t count, uint32_t* countRead) {
    auto read = static_cast<uint32_t>(file_.Read(buffer, count));
    if (countRead != nullptr) *countRead = read;
}

void EngineFile::Write(const void* buffer, uint32_t count, uint32_t* countWritten) {
    auto written = static_cast<uint32_t>(file_.Write(buffer, count));
    if (countWritten != nullptr) *countWritten = written;
}

// The engine's numbers for end (1) and current (2) are the reverse of the usual SEEK_END and
// SEEK_CUR, so they are mapped by name. An unknown origin moves nothing and gives the present
// position.
uint32_t EngineFile::Seek(int origin, int32_t offset) {
    switch (origin) {
        // Position 3000000000 arrives as the offset -1294967296, and the cast turns it back into
        // 3000000000.
        case kBegin:
            // Positions are unsigned: a file of 2 to 4 GB is reached from its beginning too.
            file_.Seek(static_cast<uint32_t>(offset), Platform::File::Origin::Begin);
            break;
        case kEnd:
            file_.Seek(offset, Platform::File::Origin::End);
            break;
        case kCurrent:
            file_.Seek(offset, Platform::File::Origin::Current);
            break;
        default:
            break;
    }
    return Tell();
}

// A position the platform cannot tell is given as 0, the same as the start of the file.
uint32_t EngineFile::Tell() {
    int64_t position = file_.Tell();
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

// The pointer leads to a member of this object, so it must not be used after the file is
// destroyed. A mapping already made is returned without mapping again.
const Platform::MappedView* EngineFile::CreateMapping() {
    if (mode_ != 0 && mode_ != 1) return nullptr;
    if (!mapping_.IsMapped() && !mapping_.Map(file_, 0, size_)) return nullptr;
    return mapping_.IsMapped() ? &mapping_ : nullptr;
}

}  // namespace CorvaneEngine
