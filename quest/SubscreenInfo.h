#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quest/SceneInfoBase.h"

namespace Ostrel {

// One subscreen of a place: its scene files and its name, the tag of its element.
class SubscreenInfo : public SceneInfoBase {
public:
    using List = std::vector<std::unique_ptr<SubscreenInfo>>;

    // Elements nested inside the subscreen's element are not read here.
    explicit SubscreenInfo(GameTools::XMLNode<char>& element);
    ~SubscreenInfo() override;

    const std::string& GetName() const { return name_; }
    // Subscreens opened from this one; loading leaves the list empty.
    const List& GetSubscreens() const { return subscreens_; }

private:
    std::string name_;
    List subscreens_;
};

}  // namespace Ostrel
