/*
 * Cuts a painted picture into a grid of equal rectangular pieces and writes the three files that
 * go with it. WriteFiles reads the XML description, paints the picture to learn the page size, and
 * checks the grid against it. It then writes the page as a PNG, the texture pack with the layers
 * from Cut, and a material that refers to the page by name. The grid may cover less than the page;
 * it starts at the page's top left corner.
 */
#include "authoring/JigsawCutter.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "authoring/Canvas.h"
#include "authoring/DescriptionValues.h"
#include "authoring/MaterialWriter.h"
#include "authoring/PicturePainter.h"
#include "authoring/WriteFile.h"
#include "engine/graphics/Image.h"

namespace Authoring {

namespace {

// Takes a rectangle measured from the top left and flips it to bottom-up coordinates. With a page
// height of 400, a grid height of 300, top 100 and height 100, v1 is 0.5 and v2 is 0.75, while y
// is 100, because y counts from the grid's bottom edge and not the page's.
GameTools::TexturePackLayer Frame(const JigsawCutter::Grid& grid, float x, float top, float width, float height) {
    GameTools::TexturePackFrame frame;
    frame.page = 0;
    frame.u1 = x / grid.pageWidth;
    // Texture rows count up from the page's bottom edge.
    frame.v1 = (grid.pageHeight - top - height) / grid.pageHeight;
    frame.u2 = (x + width) / grid.pageWidth;
    frame.v2 = (grid.pageHeight - top) / grid.pageHeight;
    frame.x = x;
    frame.y = grid.height - top - height;
    GameTools::TexturePackLayer layer;
    layer.frames = {frame};
    return layer;
}

}  // namespace

std::vector<TexturePackWriter::NamedLayer> JigsawCutter::Cut(const Grid& grid) {
    std::vector<TexturePackWriter::NamedLayer> layers;
    layers.push_back({"image", Frame(grid, 0.0f, 0.0f, grid.width, grid.height)});
    layers.push_back({"smooth", Frame(grid, 0.0f, 0.0f, grid.width, grid.height)});
    const float cellWidth = grid.width / static_cast<float>(grid.columns);
    const float cellHeight = grid.height / static_cast<float>(grid.rows);
    // Pieces are numbered row by row from the top left: with 4 columns, piece 6 is column 2 of row
    // 1, both counted from 0.
    for (uint32_t n = 0; n < grid.columns * grid.rows; ++n) {
        const float x = static_cast<float>(n % grid.columns) * cellWidth;
        const float top = static_cast<float>(n / grid.columns) * cellHeight;
        layers.push_back({"piece_" + std::to_string(n), Frame(grid, x, top, cellWidth, cellHeight)});
    }
    return layers;
}

// The PNG's file name and the material's stage both come from here, so they stay in step: an
// output stem of "puzzle" gives "puzzle_page0".
std::string JigsawCutter::PageName(const std::filesystem::path& output) { return output.stem().string() + "_page0"; }

void JigsawCutter::WriteFiles(const std::filesystem::path& description, const std::filesystem::path& output) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(description.c_str());
    if (!parsed) throw std::runtime_error(description.string() + ": " + parsed.description());
    const pugi::xml_node jigsaw = document.document_element();
    if (std::string_view(jigsaw.name()) != "jigsaw") throw std::runtime_error("the description's root is not <jigsaw>");
    const pugi::xml_node picture = jigsaw.child("picture");
    if (!picture) DescriptionValues::Fail(jigsaw, "a jigsaw needs a picture");
    Grid grid;
    grid.columns = DescriptionValues::Count(jigsaw, "columns", 0);
    grid.rows = DescriptionValues::Count(jigsaw, "rows", 0);
    grid.width = DescriptionValues::Required(jigsaw, "width");
    grid.height = DescriptionValues::Required(jigsaw, "height");
    // Zero columns or rows have to stop here, because Cut divides by both.
    if (grid.columns == 0 || grid.rows == 0 || grid.columns * grid.rows > 10000) {
        DescriptionValues::Fail(jigsaw, "columns and rows must be above 0");
    }
    bool withAlpha = false;
    const std::unique_ptr<Canvas> canvas = PicturePainter::Paint(picture, withAlpha);
    grid.pageWidth = static_cast<float>(canvas->Width());
    grid.pageHeight = static_cast<float>(canvas->Height());
    // The comparisons are negated so that a NaN size is rejected too; it would pass a plain test
    // for <= 0.
    if (!(grid.width > 0.0f) || !(grid.height > 0.0f) || grid.width > grid.pageWidth || grid.height > grid.pageHeight) {
        DescriptionValues::Fail(jigsaw, "width and height must be above 0 and fit the picture");
    }

    CorvaneEngine::Image image;
    canvas->ToImage(withAlpha, image);
    std::vector<uint8_t> bytes;
    const std::filesystem::path page = output.parent_path() / (PageName(output) + ".png");
    if (!image.EncodePNG(bytes)) throw std::runtime_error(page.string() + ": the PNG encoder failed");
    WriteFile(page, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    CorvaneEngine::ShaderDescriptor material;
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    material.AddFrameSequenceStage(PageName(output), 1, 0.0f, false, true);
    TexturePackWriter::WriteTo(output, Cut(grid));
    // replace_extension changes the path in place, so it works on a copy; the material lands
    // beside the output under the same stem.
    MaterialWriter::WriteTo(std::filesystem::path(output).replace_extension(".srf"), material);
}

}  // namespace Authoring
