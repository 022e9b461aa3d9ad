/*
 * Evaluates a textual condition by rewriting a string of digits and operators until one digit is
 * left. The constructor splits the text into tokens once, and variable tokens point at the entries
 * that SetVariable fills in. Evaluate turns each comparison into 0 or 1, keeps the other
 * operators, and reduces the string with the rule table. The result is cached until SetVariable
 * stores a different value.
 */
#include "tools/LogicalExpression.h"

#include <cstdlib>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"

namespace GameTools {

namespace {

bool IsOperator(char c) { return c == '!' || c == '(' || c == ')' || c == '^' || c == '|'; }

bool IsComparison(const std::string& text) { return text == "=" || text == "!="; }

// Applied in this order, each as long as it replaces anything, in every pass.
constexpr std::pair<std::string_view, std::string_view> kRules[] = {
    {"!0", "1"},  {"!1", "0"},  {"0^0", "0"}, {"0^1", "0"}, {"1^0", "0"}, {"1^1", "1"},
    {"0|0", "0"}, {"1|0", "1"}, {"0|1", "1"}, {"1|1", "1"}, {"(1)", "1"}, {"(0)", "0"},
};

}  // namespace

LogicalExpression::LogicalExpression(std::string_view text) : text_(text) { Tokenise(); }

LogicalExpression::~LogicalExpression() = default;

LogicalExpression::Token LogicalExpression::CloseOperand(std::string operand) {
    // 'x' becomes the literal x and '' an empty literal; anything without a leading quote, even a
    // bare 1, is a variable name.
    if (operand.size() > 1 && operand.front() == '\'') {
        // The closing quote is assumed: the last character goes whatever it is.
        return Token{operand.substr(1, operand.size() - 2), nullptr};
    }
    // Tokens hold raw pointers to variables, so each is allocated separately and keeps its address
    // as the vector grows.
    variables_.push_back(std::make_unique<Variable>(Variable{operand, std::string()}));
    nameIndex_[operand] = variables_.size() - 1;
    return Token{std::string(), variables_.back().get()};
}

void LogicalExpression::Tokenise() {
    std::string copy = text_;
    // Spaces inside quotes go too: 'a b' becomes the literal ab.
    CorvaneEngine::RemoveAll(copy, " ");
    std::string pending;
    // An operand ends at the operator after it and goes in just before that operator.
    auto insertPendingBeforeLast = [&] {
        if (pending.empty()) return;
        tokens_.insert(tokens_.end() - 1, CloseOperand(std::move(pending)));
        pending.clear();
    };
    for (size_t i = 0; i < copy.size(); ++i) {
        const char c = copy[i];
        if (IsOperator(c)) {
            tokens_.push_back(Token{std::string(1, c), nullptr});
            insertPendingBeforeLast();
        } else if (c == '=') {
            // For a!='x' the "!" has already been pushed, with a placed before it, so it only has
            // to be widened to "!=".
            if (!tokens_.empty() && tokens_.back().variable == nullptr && tokens_.back().text == "!") {
                tokens_.back().text = "!=";
            } else {
                tokens_.push_back(Token{"=", nullptr});
            }
            insertPendingBeforeLast();
        } else {
            pending += c;
            // The last operand has no operator after it to close it, so the end of the text does.
            if (i + 1 == copy.size()) {
                tokens_.push_back(CloseOperand(std::move(pending)));
                pending.clear();
            }
        }
    }
}

void LogicalExpression::SetVariable(std::string_view name, std::string_view value) {
    auto found = nameIndex_.find(name);
    if (found != nameIndex_.end()) SetVariable(found->second, value);
}

void LogicalExpression::SetVariable(size_t index, std::string_view value) {
    if (index >= variables_.size()) return;
    std::string& stored = variables_[index]->value;
    if (stored == value) return;
    stored = value;
    dirty_ = true;
}

const std::string& LogicalExpression::ValueOf(const Token& token) const {
    return token.variable != nullptr ? token.variable->value : token.text;
}

// With a and b holding 1 and x, a='1'|b!='x' gives "1|0". Operands add nothing themselves; a
// comparison reads its neighbours on both sides.
std::string LogicalExpression::BuildReductionText() const {
    std::string digits;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const Token& token = tokens_[i];
        if (token.variable != nullptr) continue;
        if (IsComparison(token.text)) {
            if (i == 0 || i + 1 == tokens_.size()) {
                digits += '0';
                CorvaneEngine::LogWarning(u"logical expression error");
                continue;
            }
            const bool equal = ValueOf(tokens_[i - 1]) == ValueOf(tokens_[i + 1]);
            // One test serves both operators: "=" gives 1 when the sides are equal, "!=" when they
            // differ.
            digits += equal == (token.text == "=") ? '1' : '0';
            ++i;  // the right operand is used up
        } else if (token.text.size() == 1 && IsOperator(token.text[0])) {
            digits += token.text;
        }
    }
    return digits;
}

// "0|!(1^0)" becomes "0|!(0)" and "0|!0" in the first pass, then "0|1" and "1" in the second.
// Within a pass the "^" rules run before the "|" rules, so "1|1^0" becomes "1|0" and then "1".
// Each rule shortens the string, so the loops end.
void LogicalExpression::Reduce(std::string& digits) const {
    while (digits.size() > 1) {
        bool changed = false;
        for (const auto& [pattern, replacement] : kRules) {
            // A replacement can form the pattern again: "0^0^0" gives "0^0", which matches once
            // more. The count starts at 1 only to enter the loop.
            for (int count = 1; count > 0;) {
                CorvaneEngine::ReplaceAll(digits, pattern, replacement, &count);
                changed = changed || count > 0;
            }
        }
        // A pass without any replacement means no later one can help, as with "1|" or "()".
        if (!changed && digits.size() > 1) {
            CorvaneEngine::RaiseFatalError(u"Error in expression: " + CorvaneEngine::ToWideString(text_));
        }
    }
}

bool LogicalExpression::Evaluate() {
    if (!dirty_) return result_;
    std::string digits = BuildReductionText();
    Reduce(digits);
    // An expression without comparisons or operators, such as a lone variable, leaves an empty
    // string, which skips the reduction and counts as false.
    result_ = std::atoi(digits.c_str()) != 0;
    dirty_ = false;
    return result_;
}

}  // namespace GameTools
