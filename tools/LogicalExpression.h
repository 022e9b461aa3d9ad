#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GameTools {

// A condition written as text, such as a='1'|(b!='x'^!c='2'), evaluated to true or false.
// Unquoted operands are variable names; quoted ones ('text') are literals. "=" and "!="
// compare their two neighbours and give 0 or 1; "!" (not), "^" (and), "|" (or) and
// parentheses combine the digits. Spaces are ignored.
//
// The owner fills in the variables' values before evaluating: for each entry of the
// variable list it looks the name up in its own store (absent gives the empty value).
// The result is kept until a value changes.
class LogicalExpression {
public:
    struct Variable {
        std::string name;
        std::string value;
    };

    explicit LogicalExpression(std::string_view text);
    virtual ~LogicalExpression();
    LogicalExpression(const LogicalExpression&) = delete;
    LogicalExpression& operator=(const LogicalExpression&) = delete;

    // A comparison missing an operand counts as 0 and logs the warning "logical expression
    // error"; an expression that does not reduce to one digit ends the game with
    // "Error in expression: " and the text.
    bool Evaluate();

    // One entry per variable operand, in order of appearance; a name used twice has two.
    size_t GetVariableCount() const { return variables_.size(); }
    const Variable& GetVariable(size_t index) const { return *variables_[index]; }
    // By name: the last entry of that name. A different value marks the result stale.
    void SetVariable(std::string_view name, std::string_view value);
    void SetVariable(size_t index, std::string_view value);

    const std::string& GetText() const { return text_; }

private:
    struct Token {
        std::string text;
        // The variable of a variable operand, else null (operators and literals).
        Variable* variable = nullptr;
    };

    void Tokenise();
    Token CloseOperand(std::string operand);
    std::string BuildReductionText() const;
    const std::string& ValueOf(const Token& token) const;
    void Reduce(std::string& digits) const;

    std::string text_;
    std::vector<Token> tokens_;
    std::vector<std::unique_ptr<Variable>> variables_;
    std::map<std::string, size_t, std::less<>> nameIndex_;
    bool dirty_ = true;
    bool result_ = false;
};

}  // namespace GameTools
