/*
 * Turns attributes and element text into checked numbers, choice indexes and number groups. Every
 * number goes through ParseFloat, and a value that breaks a rule ends in Fail, whose exception
 * names the element. Count and Required build on Number, so they share its checks.
 */
#include "authoring/DescriptionValues.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace Authoring {
namespace {

bool ParseFloat(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The whole text must be used up: "1.5x" stops at the x and an empty text moves nothing, while
    // "inf", "nan" and the overflowing "1e99" fail the finite test.
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

}  // namespace

void DescriptionValues::Fail(const pugi::xml_node& node, const std::string& what) {
    throw std::runtime_error("<" + std::string(node.name()) + ">: " + what);
}

float DescriptionValues::Number(const pugi::xml_node& node, const char* name, float fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    // True only for an absent attribute; one written as "" goes on to ParseFloat and is an error.
    if (attribute.empty()) return fallback;
    float value = 0.0f;
    if (!ParseFloat(attribute.value(), value)) Fail(node, std::string("attribute ") + name + " is not a number");
    return value;
}

float DescriptionValues::Required(const pugi::xml_node& node, const char* name) {
    // Checked first, so that the fallback of 0 below is never used.
    if (node.attribute(name).empty()) Fail(node, std::string("attribute ") + name + " is missing");
    return Number(node, name, 0.0f);
}

uint32_t DescriptionValues::Count(const pugi::xml_node& node, const char* name, uint32_t fallback) {
    const float value = Number(node, name, static_cast<float>(fallback));
    if (value < 0.0f || value > 4294967295.0f || value != std::floor(value)) {
        Fail(node, std::string("attribute ") + name + " is not a whole number from 0");
    }
    return static_cast<uint32_t>(value);
}

size_t DescriptionValues::Choice(const pugi::xml_node& node, const char* name, const std::vector<std::string>& choices,
                                 size_t fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute.empty()) return fallback;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == attribute.value()) return i;
    }
    std::string known;
    for (const std::string& choice : choices) known += (known.empty() ? "" : ", ") + choice;
    Fail(node, std::string("attribute ") + name + " must be one of " + known);
}

std::vector<std::vector<float>> DescriptionValues::Groups(const pugi::xml_node& node, size_t width) {
    std::vector<std::vector<float>> groups;
    std::stringstream text(node.text().get());
    std::string group;
    while (std::getline(text, group, ';')) {
        std::stringstream numbers(group);
        std::vector<float> values;
        std::string word;
        while (numbers >> word) {
            float value = 0.0f;
            if (!ParseFloat(word, value)) Fail(node, "\"" + word + "\" is not a number");
            values.push_back(value);
        }
        // Skips blank groups, so a line break after the last ';' does no harm. With width 2, "0 1;
        // 2 3;" gives {0, 1} and {2, 3}.
        if (values.empty()) continue;
        if (values.size() != width) Fail(node, "every group needs " + std::to_string(width) + " numbers");
        groups.push_back(std::move(values));
    }
    return groups;
}

}  // namespace Authoring
