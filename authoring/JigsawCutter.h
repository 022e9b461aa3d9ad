#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "authoring/TexturePackWriter.h"
#include "engine/graphics/ShaderDescriptor.h"

namespace Authoring {

// Cuts a generated picture into the texture pack of a jigsaw:
//   <jigsaw columns="7" rows="5" width="700" height="500">
//     <picture width="1024" height="512" ...> shapes (see PicturePainter) </picture>
//   </jigsaw>
// The picture is painted onto the pack's one page; its top-left width × height pixels are
// the jigsaw's picture. The pack has the layers "image" and "smooth" (the whole picture)
// and "piece_" + n for n = 0 to columns × rows - 1: piece n is the cell at column
// n % columns and row n / columns (row 0 at the top), placed at that cell inside the
// picture (offsets count up from the picture's bottom edge).
class JigsawCutter {
public:
    struct Grid {
        uint32_t columns = 0;
        uint32_t rows = 0;
        float width = 0.0f;
        float height = 0.0f;
        float pageWidth = 0.0f;
        float pageHeight = 0.0f;
    };

    // The layers of a grid, all on page 0.
    static std::vector<TexturePackWriter::NamedLayer> Cut(const Grid& grid);
    // Reads the description and writes OUTPUT.gtp, OUTPUT.srf and the page, named after
    // OUTPUT's stem with "_page0.png", beside them.
    static void WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output);
    // The page's file name for an output file.
    static std::string PageName(const std::filesystem::path& output);
};

}  // namespace Authoring
