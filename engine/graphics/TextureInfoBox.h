#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GlobalPointerHolder.h"

namespace CorvaneEngine {

class PictureSource;

// Turns a texture name (without extension) into the files of its colour and alpha
// pictures. Textures listed in "data\textures.tsf" also get their size, bits and format
// from the table; others are found by probing for picture files.
class TextureInfoBox : public GlobalPointerHolder<TextureInfoBox> {
public:
    static constexpr const char* kTableFile = "data\\textures.tsf";
    static constexpr uint32_t kVersion = 100;
    // The longest texture or file name; longer ones cannot name a file.
    static constexpr size_t kMaxNameLength = 259;

    struct Record {
        std::string name;
        std::string colourSuffix;
        std::string alphaSuffix;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bits = 0;
        uint32_t format = 0;
        uint8_t flag = 0;
    };

    // Reads the table; on any error the error is logged and the table stays empty.
    TextureInfoBox();
    virtual ~TextureInfoBox() = default;

    // The record of the name or null. Fills the colour and alpha file names when asked
    // (the alpha file is empty when there is none); unlisted names are probed.
    const Record* FindTexture(const std::string& name, std::string* colourFile, std::string* alphaFile) const;

    // The files of an unlisted name, found by probing: the colour file ".dds", ".jpg",
    // ".tga", ".png", ".bmp" (the last when none exists), and for JPEG and BMP pictures the
    // alpha file "_alpha" + ".tga", ".jpg", ".bmp" (empty when none exists).
    static void ProbeFiles(const std::string& name, std::string& colourFile, std::string* alphaFile);

    const std::vector<Record>& GetRecords() const { return records_; }
    // Parses a table file; throws FileError on a malformed one.
    void ReadTable(PictureSource& file);

private:
    std::vector<Record> records_;
};

}  // namespace CorvaneEngine
