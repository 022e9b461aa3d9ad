#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/SmallLogoRecord.h"
#include "tools/DataKeeper.h"
#include "tools/XMLNode.h"

namespace TheGame {

// The game-wide resource registry. It also holds the two small logos (found at
// construction) and, once loading ends, the parsed inventory description.
class GameData : public GameTools::DataKeeper {
public:
    static constexpr char kInventoryPath[] = "data\\inventory\\inventory.xml";
    static constexpr int kSmallLogoCount = 2;

    // Finds the small logos; missing or broken logo files are skipped.
    GameData();
    ~GameData() override;

    // At registry step 101, or with -1, parses the inventory description and returns true;
    // a file that cannot be read or parsed is fatal.
    bool FinishLoading(int32_t step) override;

    const std::vector<std::unique_ptr<SmallLogoRecord>>& GetSmallLogos() const { return smallLogos_; }
    // Null until loading has finished.
    GameTools::XMLNode<char>* GetInventoryDescription() const { return inventoryDescription_.get(); }

    // "logos\<index>_logo_small" + extension.
    static std::string SmallLogoName(int index, std::string_view extension);
    // Takes the rectangle and link of the root's first "logo" element when it has all of
    // "min_point", "max_point" and "link"; otherwise the record is left as it is.
    static void ReadSmallLogoDescription(GameTools::XMLNode<char>& root, SmallLogoRecord& record);

private:
    void LoadSmallLogo(int index);

    std::vector<std::unique_ptr<SmallLogoRecord>> smallLogos_;
    std::unique_ptr<GameTools::XMLNode<char>> inventoryDescription_;
};

}  // namespace TheGame
