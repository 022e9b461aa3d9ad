/*
 * Turns the strategy guide's XML file into chapters of numbered pages. Load finds and parses the
 * file, Read walks the chapters under the guide element, and the helpers fill in pages, images and
 * lines. Elements with other names are skipped, and the texts are copied into the result, so it
 * does not depend on the XML tree, which is freed when Load returns.
 */
#include "game/shell/StrategyGuideReader.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLNode.h"
#include "tools/XMLParser.h"

namespace TheGame {
namespace {

using Node = GameTools::XMLNode<char16_t>;

// A node without text gives an empty string, since a std::u16string must not be built from a null
// pointer.
std::u16string TextOf(const Node& node) {
    const char16_t* text = node.GetText();
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void ReadPageItem(Node& item, StrategyGuidePage& page) {
    if (item.GetName() == "img") {
        const char16_t* source = item.GetAttribute("src");
        // An image without a source still adds an empty name, so the list keeps one entry per img
        // element.
        page.images.push_back(source != nullptr ? CorvaneEngine::ToNarrowString(source) : std::string());
    } else if (item.GetName() == "ul") {
        for (size_t i = 0; i < item.GetChildCount(); ++i) {
            const Node& line = *item.GetChild(i);
            // Text between the elements is no line.
            if (!line.GetName().empty()) page.lines.push_back(TextOf(line));
        }
    }
}

// The counter is shared by reference across chapters: if the first chapter has three pages, the
// second one starts at page 4.
std::unique_ptr<StrategyGuideChapter> ReadChapter(Node& element, uint32_t& pageNumber) {
    auto chapter = std::make_unique<StrategyGuideChapter>();
    // A chapter without an h2 child keeps an empty title.
    if (Node* title = element.FindChild("h2")) chapter->title = TextOf(*title);
    for (size_t i = 0; i < element.GetChildCount(); ++i) {
        Node& pageElement = *element.GetChild(i);
        if (pageElement.GetName() != "page") continue;
        auto page = std::make_unique<StrategyGuidePage>();
        page->number = ++pageNumber;
        for (size_t k = 0; k < pageElement.GetChildCount(); ++k) ReadPageItem(*pageElement.GetChild(k), *page);
        chapter->pages.push_back(std::move(page));
    }
    return chapter;
}

}  // namespace

StrategyGuideChapters StrategyGuideReader::Read(Node& root) {
    StrategyGuideChapters chapters;
    Node* guide = root.FindChild("guide");
    // Without a guide element the result is an empty list, the same as for a missing file.
    if (guide == nullptr) return chapters;
    uint32_t pageNumber = 0;
    for (size_t i = 0; i < guide->GetChildCount(); ++i) {
        Node& element = *guide->GetChild(i);
        if (element.GetName() == "chapter") chapters.push_back(ReadChapter(element, pageNumber));
    }
    return chapters;
}

StrategyGuideChapters StrategyGuideReader::Load(std::string_view path) {
    CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    if (files == nullptr || !files->FileExists(path)) return {};
    try {
        std::unique_ptr<Node> root = GameTools::XMLParser().ParseFileWide(path);
        if (root == nullptr) return {};
        return Read(*root);
    } catch (const CorvaneEngine::Error& error) {
        // No value is returned after this call, so it must not come back. An absent file never
        // gets this far, while an engine error raised during parsing or reading does.
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
}

}  // namespace TheGame
