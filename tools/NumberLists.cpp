/*
 * Both parsers pass the span's size to a shared token scanner as its limit, with a callback that
 * converts each token straight into the caller's span.
 */
#include "tools/NumberLists.h"

#include "engine/core/ParseNumbers.h"

namespace GameTools {

std::size_t ParseFloatList(std::string_view text, std::span<float> out) {
    return CorvaneEngine::ScanNumberTokens(text, out.size(), [&](std::string_view token, std::size_t index) {
        out[index] = CorvaneEngine::FloatFromToken(token);
    });
}

std::size_t ParseUIntList(std::string_view text, std::span<uint32_t> out) {
    return CorvaneEngine::ScanNumberTokens(text, out.size(), [&](std::string_view token, std::size_t index) {
        out[index] = CorvaneEngine::UIntFromToken(token);
    });
}

}  // namespace GameTools
