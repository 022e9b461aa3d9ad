#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace Authoring {

// Reads the values of a description element (the XML files under sample/ that generated
// data is made from), naming the element in every error (std::runtime_error).
class DescriptionValues {
public:
    [[noreturn]] static void Fail(const pugi::xml_node& node, const std::string& what);

    // An attribute as a finite number; the fallback when it is missing.
    static float Number(const pugi::xml_node& node, const char* name, float fallback);
    static float Required(const pugi::xml_node& node, const char* name);
    // An attribute as a whole number from 0 to 2^32 - 1.
    static uint32_t Count(const pugi::xml_node& node, const char* name, uint32_t fallback);
    // An attribute that must be one of the choices; its index, or the fallback when missing.
    static size_t Choice(const pugi::xml_node& node, const char* name, const std::vector<std::string>& choices,
                         size_t fallback);
    // The element's text as groups of numbers: groups separated by ';', numbers by blanks.
    // Every group must hold `width` numbers.
    static std::vector<std::vector<float>> Groups(const pugi::xml_node& node, size_t width);
};

}  // namespace Authoring
