#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace GameTools {

// Scan up to out.size() numbers from a list such as "1.5, -2;3e2" (see
// CorvaneEngine::ParseNumbers for the token rules); entries past the last number keep
// their values. Each gives the number of values written.
std::size_t ParseFloatList(std::string_view text, std::span<float> out);
std::size_t ParseUIntList(std::string_view text, std::span<uint32_t> out);

}  // namespace GameTools
