#pragma once

// Videos as the tests see them: a whole engine on the manual clock (the GUI at 800 × 600
// units) with the videos made at build time copied to "video\" in its install folder.

#include "authoring/VideoDescription.h"
#include "engine/core/MessageManager.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tools/VideoFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace VideoTest {

namespace fs = std::filesystem;

inline fs::path Fixture(const std::string& name) { return fs::path(VIDEO_FIXTURES) / name; }

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VideoFixture : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        fs::create_directories(Folder());
        for (const char* name : {"numbers.ogv", "numbers.vkf", "small.ogv", "small.vkf", "packed.ogv", "packed.vkf",
                                 "colour.ogv", "colour.vkf", "alpha.ogv", "alpha.vkf", "alpha_small.ogv",
                                 "alpha_small.vkf", "numbers_vorbis.ogv", "tone.ogg"}) {
            fs::copy_file(Fixture(name), Folder() / name);
        }
        GUIFixture::SetUp();
    }

    fs::path Folder() const { return world_.InstallFolder() / "video"; }

    // Writes a file into the install folder's "video" folder.
    void WriteVideoFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Folder() / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Whether the log holds a line of that kind with exactly "\n" + text + "!".
    static int CountLogged(int32_t kind, std::u16string_view text) {
        const std::u16string line = u"\n" + std::u16string(text) + u"!";
        int count = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            if (message.kind == kind && message.text == line) ++count;
        }
        return count;
    }
    static size_t LogSize() { return CorvaneEngine::MessageManager::Instance()->GetMessages().size(); }
};

// The number that the fixtures' frames carry in eight cells along their top.
inline uint32_t FrameNumber(const GameTools::VideoFile& video, uint32_t cell) {
    const yuv_buffer& picture = video.GetPicture();
    return Authoring::VideoDescription::ReadFrameNumber(picture.y, picture.y_stride, 0, 0, cell);
}

}  // namespace VideoTest
