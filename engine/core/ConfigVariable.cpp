/*
 * Holds the values of single configuration variables and converts them from and to text. The kind
 * given to the constructor decides which one storage pointer is allocated, and each later switch
 * on the kind touches that pointer alone. SetValue brings text in, GetValueAsString gives it back,
 * and CheckChange polls for differences, since owners write straight through their pointers and
 * nothing else reports such a write.
 */
#include "engine/core/ConfigVariable.h"

#include <cmath>

#include "engine/core/ParseNumbers.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {
namespace {

constexpr float kChangeTolerance = 0.0001f;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// The leading plain decimal number (sign, digits, fraction, exponent): words such as
// "inf" or "nan" and hexadecimal forms are not numbers in the .ini file.
std::string_view LeadingDecimal(std::string_view text) {
    // The scan stops at the first character that does not fit, so "-1.5e3abc" gives "-1.5e3".
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t integerStart = at;
    at = SkipDigits(text, at);
    size_t digits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = at + 1;
        at = SkipDigits(text, fractionStart);
        digits += at - fractionStart;
    }
    // A lone sign or dot has no digits and counts as no number, while ".5" and "5." both pass with
    // one digit.
    if (digits == 0) return {};
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const size_t exponentEnd = SkipDigits(text, exponent);
        // The exponent is taken only when digits follow it: "2e+" gives "2", because at still
        // stands before the 'e'.
        if (exponentEnd > exponent) at = exponentEnd;
    }
    return text.substr(0, at);
}

std::string_view WithoutLeadingSpace(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && (text[first] == ' ' || (text[first] >= '\t' && text[first] <= '\r'))) ++first;
    return text.substr(first);
}

}  // namespace

// The pointers of the other kinds stay null, so kind must not change after construction.
ConfigVariable::ConfigVariable(Kind kind_, std::string defaultText_, bool saved_, bool watched_)
    : kind(kind_),
      saved(saved_),
      defaultText(std::move(defaultText_)),
      commandState(kind_ == kCommand ? kCommandArmed : kCommandFired),
      watched(watched_),
      changed(watched_) {
    switch (kind) {
        case kInt:
            intValue = std::make_unique<int32_t>(0);
            break;
        case kFloat:
            floatValue = std::make_unique<float>(0.0f);
            break;
        case kBool:
            boolValue = std::make_unique<bool>(false);
            break;
        case kString:
            stringValue = std::make_unique<std::string>();
            break;
        case kCommand:
            break;
    }
}

std::string ConfigVariable::GetValueAsString() const {
    switch (kind) {
        case kInt:
            return IntToString(*intValue);
        case kFloat:
            return FloatToString(*floatValue, 6);
        case kBool:
            return BoolToString(*boolValue);
        case kString:
            return *stringValue;
        case kCommand:
            break;
    }
    return {};
}

bool ConfigVariable::SetValue(std::string_view text) {
    switch (kind) {
        case kInt:
            *intValue = IntFromToken(WithoutLeadingSpace(text));
            break;
        case kFloat: {
            float value = 0.0f;
            StringToFloat(LeadingDecimal(WithoutLeadingSpace(text)), value);
            // Tested before the store, so a text such as "1e39", beyond the largest float, leaves
            // the old value in place.
            if (!std::isfinite(value)) return false;
            *floatValue = value;
            break;
        }
        case kBool:
            *boolValue = ParseBool(text);
            break;
        case kString:
            stringValue->assign(text);
            break;
        case kCommand:
            break;
    }
    return true;
}

void ConfigVariable::CheckChange() {
    switch (kind) {
        case kInt:
            if (*intValue == previousInt) return;
            previousInt = *intValue;
            break;
        case kFloat:
            // The previous value stays put on a small step, so slow drift adds up and is still
            // noticed: from 0, a step to 0.00006 is ignored, but the next to 0.00012 exceeds
            // 0.0001 and counts.
            if (std::fabs(*floatValue - previousFloat) <= kChangeTolerance) return;
            previousFloat = *floatValue;
            break;
        case kBool:
            if (*boolValue == previousBool) return;
            previousBool = *boolValue;
            break;
        case kString:
            if (*stringValue == previousString) return;
            previousString = *stringValue;
            break;
        case kCommand:
            // Leaves before the flag is set, so firing or re-arming a command is never reported
            // here as a change.
            return;
    }
    changed = true;
}

}  // namespace CorvaneEngine
