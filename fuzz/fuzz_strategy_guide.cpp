// Arbitrary bytes as "extras\strategy_guide\guide.xml" with wide text values: the parser
// refuses the file or the guide is read, its pages numbered 1, 2, 3, ... across chapters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Error.h"
#include "game/shell/StrategyGuideReader.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<GameTools::XMLNode<char16_t>> root;
    try {
        root = GameTools::XMLParser().ParseMemoryWide(data, size, u"extras\\strategy_guide\\guide.xml");
    } catch (const CorvaneEngine::Error&) {
        return 0;
    }
    if (root == nullptr) return 0;
    const TheGame::StrategyGuideChapters chapters = TheGame::StrategyGuideReader::Read(*root);
    uint32_t expected = 0;
    for (const auto& chapter : chapters) {
        for (const auto& page : chapter->pages) {
            if (page->number != ++expected) std::abort();
        }
    }
    return 0;
}
