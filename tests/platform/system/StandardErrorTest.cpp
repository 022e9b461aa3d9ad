#include "platform/system/StandardError.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Platform::StandardError;

// A pipe of the test's: its write end stands for standard error.
class Pipe {
public:
    Pipe() {
        if (pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        CloseReader();
        if (ends_[1] >= 0) close(ends_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Reader() const { return ends_[0]; }
    int Writer() const { return ends_[1]; }
    void CloseReader() {
        if (ends_[0] >= 0) close(ends_[0]);
        ends_[0] = -1;
    }
    // Fills the pipe up, as a reader that stopped reading leaves it.
    void Fill() const {
        const int flags = fcntl(ends_[1], F_GETFL);
        fcntl(ends_[1], F_SETFL, flags | O_NONBLOCK);
        const std::string block(4096, 'x');
        while (write(ends_[1], block.data(), block.size()) > 0) {}
        fcntl(ends_[1], F_SETFL, flags);
    }
    // Everything the pipe holds.
    std::string Drain() const {
        std::string text;
        const int flags = fcntl(ends_[0], F_GETFL);
        fcntl(ends_[0], F_SETFL, flags | O_NONBLOCK);
        char buffer[4096];
        for (ssize_t got; (got = read(ends_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(got));
        fcntl(ends_[0], F_SETFL, flags);
        return text;
    }

private:
    int ends_[2];
};

// A reader that has stopped reading does not hold the writer: the line is given up, and the
// next one is not waited for. Once the reader takes again, a line goes whole, also one longer
// than a pipe takes in one write.
TEST(StandardErrorTest, AFullPipeGivesTheLineUpAndAReaderThatTakesAgainGetsTheNext) {
    Pipe pipe;
    ASSERT_GE(pipe.Writer(), 0);
    pipe.Fill();
    EXPECT_FALSE(StandardError::WriteTo(pipe.Writer(), "given up\n"));
    EXPECT_FALSE(StandardError::WriteTo(pipe.Writer(), "not waited for\n"));

    EXPECT_EQ(pipe.Drain().find("given up"), std::string::npos);
    EXPECT_TRUE(StandardError::WriteTo(pipe.Writer(), "taken\n"));
    EXPECT_EQ(pipe.Drain(), "taken\n");

    const std::string longLine(5 * PIPE_BUF, 'y');
    EXPECT_TRUE(StandardError::WriteTo(pipe.Writer(), longLine));
    EXPECT_EQ(pipe.Drain(), longLine);
}

// A pipe whose reader has gone takes nothing: the line fails at once, and the process, whose
// SIGPIPE is at its default, is not ended by it. So is a closed descriptor.
TEST(StandardErrorTest, AReaderThatHasGoneFailsTheLineWithoutEndingTheProcess) {
    const pid_t child = TestSupport::StartChild([] {
        std::signal(SIGPIPE, SIG_DFL);
        Pipe pipe;
        pipe.CloseReader();
        if (StandardError::WriteTo(pipe.Writer(), "nobody reads this\n")) _exit(2);
        if (StandardError::WriteTo(-1, "nowhere\n")) _exit(3);
    });
    ASSERT_GT(child, 0);
    const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 60);
    EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
}

}  // namespace
