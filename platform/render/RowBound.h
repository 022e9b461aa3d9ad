#pragma once

#include <cstdint>

namespace Platform {

// Where one sloped edge bounds each row's run of pixels: floor(numerator / divisor), with the
// numerator moving by a fixed step from row to row, kept as a quotient and a remainder so that
// the rows are walked without dividing. (A lower bound's ceiling is the floor of
// numerator + divisor - 1.)
struct RowBound {
    // `excess` is the remainder less the divisor (-divisor <= excess < 0): it carries once it
    // reaches 0, a test the addition itself makes.
    int64_t quotient = 0, excess = -1, quotientStep = 0, remainderStep = 0, divisor = 1;

    // divisor > 0.
    void Start(int64_t numerator, int64_t numeratorStep, int64_t by) {
        divisor = by;
        int64_t remainder = 0;
        FloorDivide(numerator, divisor, quotient, remainder);
        excess = remainder - divisor;
        FloorDivide(numeratorStep, divisor, quotientStep, remainderStep);
    }

    // A bound that stays at `value` on every row.
    static RowBound Fixed(int64_t value) {
        RowBound bound;
        bound.quotient = value;
        return bound;
    }

    // Whether the remainder carries follows the edge's slope, not a pattern a branch
    // predictor learns: worked out without a branch.
    void Step() {
        excess += remainderStep;
        const int64_t carry = excess >= 0;
        quotient += quotientStep + carry;
        excess -= divisor & -carry;
    }

    // floor(numerator / divisor) and the remainder (0 <= remainder < divisor), for divisor > 0:
    // in 32 bits where both fit, a division much cheaper there than in 64.
    static void FloorDivide(int64_t numerator, int64_t divisor, int64_t& quotient, int64_t& remainder) {
        constexpr int64_t kLimit = int64_t{1} << 31;
        if (numerator > -kLimit && numerator < kLimit && divisor < kLimit) {
            const auto n = static_cast<int32_t>(numerator), d = static_cast<int32_t>(divisor);
            int32_t q = n / d, r = n % d;
            if (r < 0) q -= 1, r += d;
            quotient = q, remainder = r;
            return;
        }
        quotient = numerator >= 0 ? numerator / divisor : -((-numerator + divisor - 1) / divisor);
        remainder = numerator - quotient * divisor;
    }
};

}  // namespace Platform
