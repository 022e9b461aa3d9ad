#pragma once

#include <string>
#include <string_view>

#include "engine/core/File.h"
#include "platform/system/File.h"
#include "platform/system/MappedView.h"

namespace CorvaneEngine {

// A disk file named by an engine path. Modes 0 and 1 open an existing file for reading
// (others may read it too); modes 2 and 3 create it anew for writing. The size is the
// one seen at open (0 for writing) and is not updated by writes.
class EngineFile : public File {
public:
    // Throws FileError "Invalid open mode for file " + name for another mode, and
    // "Can't create file '" + name + "' GetLastError = " + number, with the open's errno,
    // when the open fails.
    EngineFile(std::u16string_view name, uint32_t mode);
    ~EngineFile() override;

    void Read(void* buffer, uint32_t count, uint32_t* countRead) override;
    void Write(const void* buffer, uint32_t count, uint32_t* countWritten) override;
    uint32_t Seek(int origin, int32_t offset) override;
    uint32_t Tell() override;
    uint32_t Size() override { return size_; }
    uint32_t GetMode() override { return mode_; }
    uint32_t GetFlushOnClose() override { return flushOnClose_; }
    const unsigned char* GetMemory() override { return nullptr; }

    // A read-only mapping of the whole file, made on the first call and kept until the
    // file is closed; packs hand out windows onto it. Null when the file was opened for
    // writing or cannot be mapped.
    const Platform::MappedView* CreateMapping();
    const std::u16string& GetName() const { return name_; }

private:
    std::u16string name_;
    Platform::File file_;
    Platform::MappedView mapping_;
};

}  // namespace CorvaneEngine
