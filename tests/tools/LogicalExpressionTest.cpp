/*
 * Checks the parsing, evaluation and result keeping of logical expressions over named text
 * variables. A test builds an expression, fills its variables by position or by name, evaluates it
 * and then compares the result with the lines in the message log. That log is a process-wide
 * singleton which the fixture installs and removes, and tests clear it where they need exact
 * contents.
 */
#include "tools/LogicalExpression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/FatalError.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"

namespace {

using CorvaneEngine::MessageManager;
using GameTools::LogicalExpression;

class LogicalExpressionTest : public ::testing::Test {
protected:
    // The folder for fatal errors is set before the manager is made, and both point into the
    // temporary folder, so the tests that provoke fatal errors stay inside it.
    LogicalExpressionTest() {
        MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(dir_.Native()));
        MessageManager::Instance(
            new MessageManager(u"Test", u"", false, false, CorvaneEngine::FromNativePath(dir_.Native())));
    }
    // The body of a destructor runs before the members are destroyed, so the manager is gone and
    // the folder setting is cleared while dir_ still exists.
    ~LogicalExpressionTest() override {
        MessageManager::Reset();
        MessageManager::SetFatalErrorFolder(u"");
    }

    // Fills every variable from the store the way callers do (absent names are empty).
    static void Resolve(LogicalExpression& expression, const std::map<std::string, std::string>& store) {
        // Goes by position because a name can occur more than once, each time with its own record;
        // setting by name would fill only the last of them.
        for (size_t i = 0; i < expression.GetVariableCount(); ++i) {
            auto found = store.find(expression.GetVariable(i).name);
            expression.SetVariable(i, found != store.end() ? found->second : std::string());
        }
    }

    static std::vector<std::string> Logged() {
        std::vector<std::string> texts;
        for (const auto& message : MessageManager::Instance()->GetMessages())
            texts.push_back(Platform::ToUtf8(message.text));
        return texts;
    }

    TestSupport::TempDir dir_;
};

TEST_F(LogicalExpressionTest, ExpressionsEvaluateAsWritten) {
    const std::string warning = "\nlogical expression error!";
    struct Case {
        std::string text;
        std::map<std::string, std::string> store;
        bool expected;
        std::vector<std::string> log;
    };
    // Each row gives the expression, the variable store, the expected result and the exact log. A
    // comparison that lacks a side counts as false and logs one warning, but the rest is still
    // evaluated: "=b|a='1'" is true when a is 1.
    const Case cases[] = {
        {"a='1'", {{"a", "1"}}, true, {}},
        {"a='1'", {}, false, {}},
        {"a!='x'", {{"a", "y"}}, true, {}},
        {"a!='x'", {{"a", "x"}}, false, {}},
        {"a != 'x'", {{"a", "y"}}, true, {}},  // spaces are dropped
        {"a!=b", {{"a", "x"}, {"b", "y"}}, true, {}},
        {"!a=b", {{"a", "x"}, {"b", "y"}}, true, {}},  // the same as a!=b
        {"!a=b", {{"a", "x"}, {"b", "x"}}, false, {}},
        {"a = 'x y'", {{"a", "xy"}}, true, {}},  // even inside quotes
        {"!(a='1')", {{"a", "1"}}, false, {}},
        {"!(a='1')", {{"a", "0"}}, true, {}},
        {"(a='1'|b='1')^c='1'", {{"a", "0"}, {"b", "1"}, {"c", "1"}}, true, {}},
        {"(a='1'|b='1')^c='1'", {{"a", "0"}, {"b", "0"}, {"c", "1"}}, false, {}},
        // "^" binds before "|": x, or both y and z.
        {"x='1'|y='1'^z='1'", {{"x", "1"}}, true, {}},
        {"x='1'|y='1'^z='1'", {{"y", "1"}}, false, {}},
        {"x='1'|y='1'^z='1'", {{"y", "1"}, {"z", "1"}}, true, {}},
        {"a", {{"a", "1"}}, false, {}},  // no comparison: nothing to reduce
        {"", {}, false, {}},
        {"a=7", {{"a", "7"}, {"7", "7"}}, true, {}},  // unquoted digits name a variable
        {"a=7", {{"a", "7"}}, false, {}},
        {"a='7", {{"a", ""}}, true, {}},  // the last character is taken as the closing quote
        {"a=''", {}, true, {}},
        {"=b", {{"b", "1"}}, false, {warning}},
        {"a=", {{"a", "1"}}, false, {warning}},
        {"=b|a='1'", {{"a", "1"}}, true, {warning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole log is compared below, so lines from the previous row must be gone.
        MessageManager::Instance()->ClearMessageList();
        LogicalExpression expression(c.text);
        Resolve(expression, c.store);
        EXPECT_EQ(expression.Evaluate(), c.expected);
        EXPECT_EQ(Logged(), c.log);
    }
}

TEST_F(LogicalExpressionTest, ExpressionsThatDoNotReduceAreFatal) {
    // The list covers dangling, leading and doubled operators, a parenthesis missing on either
    // side, and two comparisons with nothing between them. The spaced variant shows that the
    // message quotes the text as given, with its spaces.
    for (const std::string text : {"a='1'^", "a = '1' ^", "(a='1'", "a='1')", "a='1'b='1'", "^a='1'", "a='1'||b='1'"}) {
        SCOPED_TRACE(text);
        MessageManager::Instance()->ClearMessageList();
        LogicalExpression expression(text);
        Resolve(expression, {{"a", "1"}, {"b", "1"}});
        // Caught by hand instead of with EXPECT_THROW, because the text of the error is checked
        // too.
        try {
            expression.Evaluate();
            ADD_FAILURE() << "no fatal error";
        } catch (const CorvaneEngine::FatalError& error) {
            EXPECT_EQ(Platform::ToUtf8(error.GetMessage()), "Error in expression: " + text);
        }
        // Only the last line is compared, so other lines may come before the abort message.
        EXPECT_EQ(Logged().back(), "PROGRAM ABORTING: Error in expression: " + text + "\n");
    }
}

TEST_F(LogicalExpressionTest, VariablesAreListedInOrderAndSetByNameOrPosition) {
    LogicalExpression expression("a='1'|(b!=a^c='x')");
    // Quoted literals are not variables, and "a" is listed once for each place it stands in: a, b,
    // a, c.
    ASSERT_EQ(expression.GetVariableCount(), 4u);
    const char* names[] = {"a", "b", "a", "c"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expression.GetVariable(i).name, names[i]);
        EXPECT_EQ(expression.GetVariable(i).value, "");
    }
    // By name, only the last record of that name is written.
    expression.SetVariable("a", "1");
    EXPECT_EQ(expression.GetVariable(0).value, "");
    EXPECT_EQ(expression.GetVariable(2).value, "1");
    // Neither an unknown name nor a position past the last record (9, with four records) may
    // change anything or fail.
    expression.SetVariable("nobody", "1");
    expression.SetVariable(9, "1");
    // Record 0 is still empty, so a='1' is false. On the right, b!=a holds ('' against '1'), but
    // c='x' does not, so the "^" is false and the whole is false.
    EXPECT_FALSE(expression.Evaluate());  // '' = '1' is 0, and so is c = 'x'
    // Now the first comparison holds, which is enough for the "|" whatever the right side gives.
    expression.SetVariable(0, "1");
    EXPECT_TRUE(expression.Evaluate());
    EXPECT_EQ(expression.GetText(), "a='1'|(b!=a^c='x')");
}

// Uses the warning as a counter: "=b" logs one line whenever the expression is worked out, so the
// number of lines tells how often that happened.
TEST_F(LogicalExpressionTest, TheResultIsKeptUntilAValueChanges) {
    LogicalExpression expression("=b|a='1'");
    expression.SetVariable("a", "1");
    // From here on, the log holds only what the evaluations add.
    MessageManager::Instance()->ClearMessageList();
    EXPECT_TRUE(expression.Evaluate());
    EXPECT_TRUE(expression.Evaluate());
    expression.SetVariable("a", "1");  // the same value: still kept
    EXPECT_TRUE(expression.Evaluate());
    EXPECT_EQ(Logged().size(), 1u);  // one warning: built once
    // A different value drops the kept result, so the next call works it out again: a='1' is now
    // false, and a second warning appears.
    expression.SetVariable("a", "2");
    EXPECT_FALSE(expression.Evaluate());
    EXPECT_EQ(Logged().size(), 2u);
}

}  // namespace
