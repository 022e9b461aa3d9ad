/*
 * Extends the resource registry with the small logos and the inventory description. The
 * constructor collects the logos whose pictures exist, each with an optional description file,
 * while the inventory description waits for FinishLoading. The two differ on bad files: a logo
 * does without its description, but an unreadable inventory file ends the program.
 */
#include "game/shell/GameData.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "tools/XMLParser.h"

namespace TheGame {

namespace {

bool ExistsInFileSystem(const std::string& path) {
    const CorvaneEngine::FileManager* files = CorvaneEngine::FileManager::Instance();
    return files != nullptr && files->FileExists(path);
}

}  // namespace

GameData::GameData() {
    for (int i = 0; i < kSmallLogoCount; ++i) LoadSmallLogo(i);
}

GameData::~GameData() {
    smallLogos_.clear();
    inventoryDescription_.reset();
}

// Index 2 with ".png" gives "logos\2_logo_small.png"; an empty extension gives the name used for
// the texture stage.
std::string GameData::SmallLogoName(int index, std::string_view extension) {
    return "logos\\" + std::to_string(index) + "_logo_small" + std::string(extension);
}

void GameData::LoadSmallLogo(int index) {
    const std::string pictureName = SmallLogoName(index, ".png");
    // A missing picture leaves no gap in smallLogos_, so a position there need not equal the
    // file's number: without picture 1, logo 2 follows logo 0 directly.
    if (!ExistsInFileSystem(pictureName)) return;
    auto record = std::make_unique<SmallLogoRecord>();

    CorvaneEngine::ShaderDescriptor description;
    description.AddTextureStage(SmallLogoName(index, ""), false, true);
    record->material = CorvaneEngine::ShaderManager::Instance()->CreateShader(
        CorvaneEngine::ShaderManager::kNoLifetime, description, CorvaneEngine::ShaderManager::kListed, true, false);
    AddShader(pictureName, record->material);

    const std::string descriptionName = SmallLogoName(index, ".xml");
    if (ExistsInFileSystem(descriptionName)) {
        // A broken description only loses the rectangle and the link.
        try {
            if (auto root = GameTools::XMLParser().ParseFile(descriptionName)) ReadSmallLogoDescription(*root, *record);
        } catch (const CorvaneEngine::Error&) {}
    }
    smallLogos_.push_back(std::move(record));
}

void GameData::ReadSmallLogoDescription(GameTools::XMLNode<char>& root, SmallLogoRecord& record) {
    GameTools::XMLNode<char>* logo = root.FindChild("logo");
    // All three attributes must be present; otherwise the record keeps its defaults.
    if (logo == nullptr || !logo->HasAttribute("min_point") || !logo->HasAttribute("max_point") ||
        !logo->HasAttribute("link")) {
        return;
    }
    logo->ReadPointAttribute("min_point", record.minX, record.minY);
    logo->ReadPointAttribute("max_point", record.maxX, record.maxY);
    logo->ReadStringAttribute("link", record.link);
}

bool GameData::FinishLoading(int32_t step) {
    // Does nothing until the step counter is exactly 101, unless the caller passes -1, which
    // parses at once whatever the counter says.
    if (GetStepCounter() != 101 && step != -1) return false;
    try {
        inventoryDescription_ = GameTools::XMLParser().ParseFile(kInventoryPath);
    } catch (const CorvaneEngine::FileError& error) {
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    return true;
}

}  // namespace TheGame
