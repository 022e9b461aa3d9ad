#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/game/layout/LayoutFinding.h"

namespace LayoutCheck {

// The layout faults the sample is known to have, one a line as "screen | window | rule",
// optionally followed by " | figure" (ignored: figures move while a fault stays). Blank
// lines and lines starting with "#" are skipped. A walk is held against the list both ways:
// a fault not listed is new, and a listed fault the walk no longer meets has been mended and
// must leave the list.
class KnownFindings {
public:
    // An unreadable file gives an empty list and IsLoaded false.
    explicit KnownFindings(const std::filesystem::path& file);
    // From the text of such a file.
    static KnownFindings FromText(const std::string& text);

    // The walk's findings that the list does not name, in the walk's order.
    std::vector<LayoutFinding> Unlisted(const std::vector<LayoutFinding>& found) const;
    // The listed keys that no finding of the walk has.
    std::vector<std::string> Mended(const std::vector<LayoutFinding>& found) const;

    bool IsLoaded() const { return loaded_; }
    const std::set<std::string>& GetKeys() const { return keys_; }

private:
    KnownFindings() = default;
    void ReadLines(const std::string& text);
    static std::string KeyOfLine(const std::string& line);

    bool loaded_ = false;
    std::set<std::string> keys_;
};

}  // namespace LayoutCheck
