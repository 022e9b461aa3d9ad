/*
 * Reads the list of known faults into a set of keys and compares a walk's findings with it. Both
 * ways of building the list go through ReadLines, which reduces each line to the form of
 * LayoutFinding::Key, so that Unlisted and Mended need only compare strings.
 */
#include "tests/game/layout/KnownFindings.h"

#include <fstream>
#include <sstream>

namespace LayoutCheck {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

KnownFindings::KnownFindings(const std::filesystem::path& file) {
    std::ifstream stream(file);
    // Leaves loaded_ false, which tells a file that can't be opened from one that lists nothing.
    if (!stream) return;
    std::stringstream text;
    text << stream.rdbuf();
    ReadLines(text.str());
    loaded_ = true;
}

KnownFindings KnownFindings::FromText(const std::string& text) {
    KnownFindings list;
    list.ReadLines(text);
    list.loaded_ = true;
    return list;
}

void KnownFindings::ReadLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        keys_.insert(KeyOfLine(line));
    }
}

// The first three fields, each trimmed, joined as LayoutFinding::Key joins them.
std::string KnownFindings::KeyOfLine(const std::string& line) {
    // A line with fewer than three fields gives a shorter key. No finding can have it, so Mended
    // returns it.
    std::string key;
    size_t start = 0;
    for (int field = 0; field < 3; ++field) {
        const size_t bar = line.find(" | ", start);
        std::string text = Trimmed(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        // A line whose figure is empty may end in its bar.
        if (bar == std::string::npos && !text.empty() && text.back() == '|')
            text = Trimmed(text.substr(0, text.size() - 1));
        key += (field == 0 ? "" : " | ") + text;
        if (bar == std::string::npos) break;
        start = bar + 3;
    }
    return key;
}

std::vector<LayoutFinding> KnownFindings::Unlisted(const std::vector<LayoutFinding>& found) const {
    std::vector<LayoutFinding> unlisted;
    std::set<std::string> reported;
    for (const LayoutFinding& finding : found) {
        // The set keeps the first finding of each unlisted key; later ones that differ only in
        // their figure are dropped.
        if (keys_.count(finding.Key()) == 0 && reported.insert(finding.Key()).second) unlisted.push_back(finding);
    }
    return unlisted;
}

std::vector<std::string> KnownFindings::Mended(const std::vector<LayoutFinding>& found) const {
    std::set<std::string> seen;
    for (const LayoutFinding& finding : found) seen.insert(finding.Key());
    std::vector<std::string> mended;
    // The keys come out in the set's sorted order, not in the order of the file.
    for (const std::string& key : keys_) {
        if (seen.count(key) == 0) mended.push_back(key);
    }
    return mended;
}

}  // namespace LayoutCheck
