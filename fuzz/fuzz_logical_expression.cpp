// Arbitrary text as a logical expression, its variables filled from the first byte:
// evaluation gives a result or the fatal "Error in expression: ", never anything else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/FatalError.h"
#include "tools/LogicalExpression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kValues[] = {"", "1", "0", "x"};
    const uint8_t choice = data[0];
    GameTools::LogicalExpression expression(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    for (size_t i = 0; i < expression.GetVariableCount(); ++i) {
        expression.SetVariable(i, kValues[(choice >> (2 * (i % 4))) & 3]);
    }
    try {
        const bool first = expression.Evaluate();
        if (expression.Evaluate() != first) __builtin_trap();
    } catch (const CorvaneEngine::FatalError&) {}
    return 0;
}
