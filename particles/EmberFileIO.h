#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "particles/IEmberFileIO.h"

namespace CorvaneEngine {
class FileBinary;
}

namespace SceneTools {

// A read-only kit stream over an engine file, found through the file manager (loose files,
// then the packs). The kit's seek origins (start, current, end) become the engine's.
class EmberFileIO final : public EmberParticles::IEmberFileIO {
public:
    static constexpr uint32_t kBufferSize = 0x200000;

    // A file that cannot be opened ends the program through the fatal-error path with the
    // error's text + " file " + the path.
    explicit EmberFileIO(std::string_view path);
    ~EmberFileIO();
    EmberFileIO(const EmberFileIO&) = delete;
    EmberFileIO& operator=(const EmberFileIO&) = delete;

    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    // 0, or -1 when the target lies outside the file (the position is then clamped to it).
    int Seek(int offset, int origin) override;
    int Tell() override;

private:
    std::unique_ptr<CorvaneEngine::FileBinary> file_;
};

}  // namespace SceneTools
