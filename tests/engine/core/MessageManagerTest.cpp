/*
 * Tests an HTML log together with its list of messages in memory, comparing whole files byte for
 * byte with strings built by hand. The fixture fixes the clock and the folders through static
 * settings, so the expected dates and paths are known. Destroying a log writes its tail, which is
 * why tests reset it before they read a finished file. File and list fail separately: a missing,
 * full or refused file must not cost the list its messages. Cases that could hang or that change
 * process-wide limits run in a child process.
 */
#include "engine/core/MessageManager.h"

#include "engine/core/FatalError.h"
#include "engine/core/Folders.h"
#include "engine/core/NativePath.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>

namespace {

using CorvaneEngine::MessageManager;
using TestSupport::ReadFileBytes;

// Wednesday, 7 March 2012, 09:05:41.
std::tm FixedTime() {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 112 and 2 stand for March 2012.
    time.tm_year = 112;
    time.tm_mon = 2;
    time.tm_mday = 7;
    time.tm_wday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 41;
    return time;
}

// The day is padded with a space to two places, hence the two blanks in "Mar  7".
const std::string kHead =
    "<HTML><HEAD><TITLE>Quillmoor Log</TITLE></HEAD><BODY bgcolor=\"#000000\">"
    "<FONT color=\"#FFFFFF\">"
    "<FONT color=\"#FFFFFF\">======== </FONT>"
    "<FONT color=\"#00FF00\">Quillmoor Log: Wed Mar  7 09:05:41 2012</FONT>"
    "<FONT color=\"#FFFFFF\"> ========<BR><BR></FONT>";

// The last line closes the outer FONT and the BODY and HTML that the head leaves open.
const std::string kTail =
    "<FONT color=\"#FFFFFF\"><BR>======== </FONT>"
    "<FONT color=\"#00FF00\">Quillmoor Log end: Wed Mar  7 09:05:41 2012</FONT>"
    "<FONT color=\"#FFFFFF\"> ========<BR></FONT>"
    "</FONT></BODY></HTML>";

class MessageManagerTest : public ::testing::Test {
protected:
    // These must be set before a log is made, since opening its file already writes a dated head.
    void SetUp() override {
        MessageManager::SetTimeSource(FixedTime);
        MessageManager::SetFatalErrorFolder(Engine(dir_.Path()));
    }
    // The settings are static and outlive the fixture, so without this the fixed clock, the
    // deleted folder or a small size limit would carry over into the next test.
    void TearDown() override {
        MessageManager::SetTimeSource(nullptr);
        MessageManager::SetFatalErrorFolder(u"");
        MessageManager::SetFileSizeLimit(0);
    }

    static std::u16string Engine(const std::filesystem::path& path) {
        return CorvaneEngine::FromNativePath(path.string());
    }

    // The log name is empty, so the file is named after the title; LogFile relies on that.
    std::unique_ptr<MessageManager> MakeLog(bool enabled = true, bool reopen = false) {
        return std::make_unique<MessageManager>(u"Quillmoor", u"", enabled, reopen, Engine(dir_.Path()));
    }

    std::filesystem::path LogFile() const { return dir_.Path() / "Quillmoor.html"; }
    std::filesystem::path FatalFile() const { return dir_.Path() / "FatalErrorLog.txt"; }

    TestSupport::TempDir dir_;
};

TEST_F(MessageManagerTest, WritesHeadMessagesAndTailByteForByte) {
    // Both ways of writing must give the same bytes. The second round uses the same file name, so
    // the comparison also shows that a new log starts its file afresh.
    for (bool reopen : {false, true}) {
        auto log = MakeLog(true, reopen);
        EXPECT_EQ(log->GetLogPath(), Engine(LogFile()));
        log->Print(u"a\nb");
        log->PrintWarning(u"Low <memory> & \"disk\"");
        log->PrintError(u"Failed");
        // é and the euro sign become the Windows-1252 bytes E9 and 80. The Cyrillic letter has no
        // such byte and leaves nothing behind; the blank before <BR> is the one that stood in
        // front of it.
        log->Print(u"Caf\u00e9 \u20ac \u0416", 7);  // an unknown kind is white
        log.reset();

        EXPECT_EQ(ReadFileBytes(LogFile()),
                  kHead + "a<BR>b<BR>" + "<FONT color=\"#7F7F7F\"><BR>Low &lt;memory&gt; &amp; \"disk\"!<BR></FONT>" +
                      "<FONT color=\"#FF0000\"><BR>Failed!<BR></FONT>" + "Caf\xE9 \x80 <BR>" + kTail)
            << "reopen per message: " << reopen;
    }
}

// A log left running must not fill the disk: past its limit the file takes one last line
// and the tail, while the message list still gets every message.
TEST_F(MessageManagerTest, TheFileStopsGrowingAtItsSizeLimitWithALineSayingSo) {
    const std::string kFull =
        "<FONT color=\"#FF0000\"><BR>The log file has reached its size limit of 400 bytes; later messages are not "
        "written to it!<BR></FONT>";
    // A first line that leaves 30 bytes: room for two lines of "0123456789<BR>", not a third.
    ASSERT_LT(kHead.size() + 34, 400u);
    // The 4 is the <BR> that ends this first line. Two lines of 14 bytes then use 28 of the 30
    // left, and a third does not fit. The assertion above also keeps this unsigned subtraction
    // from wrapping round.
    const size_t firstLength = 400 - kHead.size() - 30 - 4;
    for (bool reopen : {false, true}) {
        // The limit is set before the log is made. The closing line and the tail are written
        // beyond it, so the finished file is longer than 400 bytes.
        MessageManager::SetFileSizeLimit(400);
        auto log = MakeLog(true, reopen);
        log->Print(std::u16string(firstLength, u'x'));
        for (int line = 0; line < 1000; ++line) log->Print(u"0123456789");
        log->PrintError(u"Failed");
        // That is 1 + 1000 + 1 messages: the notice about the limit goes to the file and is not
        // added to the list.
        EXPECT_EQ(log->GetMessages().size(), 1002u);
        log.reset();

        EXPECT_EQ(ReadFileBytes(LogFile()),
                  kHead + std::string(firstLength, 'x') + "<BR>" + "0123456789<BR>0123456789<BR>" + kFull + kTail)
            << "reopen per message: " << reopen;
    }
}

TEST_F(MessageManagerTest, MessageListKeepsKindAndTextUntilCleared) {
    auto log = MakeLog();
    log->Print(u"plain");
    log->PrintWarning(u"careful");
    log->PrintError(u"Failed");
    const auto& messages = log->GetMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].kind, 0);
    EXPECT_EQ(messages[0].text, u"plain");
    EXPECT_EQ(messages[1].kind, 2);
    // The list keeps the line break and the exclamation mark added to warnings and errors, but no
    // HTML.
    EXPECT_EQ(messages[1].text, u"\ncareful!");
    EXPECT_EQ(messages[2].kind, 3);
    EXPECT_EQ(messages[2].text, u"\nFailed!");
    log->ClearMessageList();
    EXPECT_TRUE(log->GetMessages().empty());
}

// A script logging in a loop for as long as its call may run cannot take all the memory:
// between two clearings the list holds at most its limit and then one error saying so, a
// fatal message still joins it, and once cleared it takes messages again.
TEST_F(MessageManagerTest, TheMessageListStopsAtItsSizeLimitUntilCleared) {
    auto log = MakeLog(false);
    // 2^19 UTF-16 units of two bytes each make one mebibyte.
    const std::u16string mebibyte(size_t{1} << 19, u'm');
    for (int i = 0; i < 100; ++i) log->Print(mebibyte);
    log->Print(u"small");
    // This is a reference to the log's own list, so later messages and the clearing show through
    // it.
    const auto& messages = log->GetMessages();
    // A message is charged for its object as well as its text, so 64 texts of one mebibyte do not
    // fit into 67108864 bytes. The expected size is this number plus one for the notice.
    const size_t fit = MessageManager::kListSizeLimit / (sizeof(MessageManager::Message) + (size_t{1} << 20));
    // "small" would still have fitted in the space left over. It is missing because the first
    // message that does not fit closes the list until it is cleared.
    ASSERT_EQ(messages.size(), fit + 1);
    EXPECT_EQ(messages[fit - 1].text, mebibyte);
    EXPECT_EQ(messages.back().kind, MessageManager::kError);
    EXPECT_EQ(messages.back().text,
              u"\nThe log's message list has reached its size limit of 67108864 bytes; later messages until it is "
              u"emptied are written only to the file!");
    EXPECT_THROW(log->FatalError(u"end"), CorvaneEngine::FatalError);
    ASSERT_EQ(messages.size(), fit + 2);
    EXPECT_EQ(messages.back().kind, MessageManager::kFatal);

    log->ClearMessageList();
    log->Print(u"again");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, u"again");
}

TEST_F(MessageManagerTest, ReopenPerMessageLeavesEachMessageOnDisk) {
    auto log = MakeLog(true, true);
    log->Print(u"first");
    // The log is still alive here, so the head and the message are on disk but the tail is not.
    EXPECT_EQ(ReadFileBytes(LogFile()), kHead + "first<BR>");
}

TEST_F(MessageManagerTest, DisabledLogWritesNothingButKeepsMessages) {
    {
        auto log = MakeLog(false);
        log->Print(u"kept");
        EXPECT_EQ(log->GetMessages().size(), 1u);
    }
    // This is checked after the log is gone, so neither its start nor its end may have made a
    // file.
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
}

TEST_F(MessageManagerTest, MissingFolderLosesTheFileNotTheMessages) {
    std::u16string missing = Engine(dir_.Path() / "missing");
    for (bool reopen : {false, true}) {
        MessageManager log(u"Quillmoor", u"", true, reopen, missing);
        log.Print(u"kept");
        EXPECT_EQ(log.GetMessages().size(), 1u);
    }
    // The log must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
}

TEST_F(MessageManagerTest, LogPathRules) {
    std::u16string exe = CorvaneEngine::GetExecutableFolder();
    std::u16string folder = Engine(dir_.Path());
    struct Case {
        std::u16string name;
        std::u16string folder;
        std::u16string path;
    };
    // An empty name takes the title. A bare name gets ".html", but one with a dot or a backslash
    // is kept as it is. A drive letter, a server or a leading backslash makes the path absolute;
    // otherwise a path without an absolute folder is placed under the executable's folder, as
    // "user" shows.
    const Case cases[] = {
        {u"game", folder, folder + u"\\game.html"},  {u"", folder, folder + u"\\Quillmoor.html"},
        {u"game.log", u"", exe + u"\\game.log"},     {u"logs\\game", u"", exe + u"\\logs\\game"},
        {u"C:\\logs\\game", u"", u"C:\\logs\\game"}, {u"\\\\server\\game", u"", u"\\\\server\\game"},
        {u"\\var\\game", u"", u"\\var\\game"},       {u"game", u"user", exe + u"\\user\\game.html"},
    };
    for (const Case& c : cases) {
        // The log is disabled, so only the path is worked out and no file is opened in these
        // places.
        MessageManager log(u"Quillmoor", c.name, false, false, c.folder);
        EXPECT_EQ(log.GetLogPath(), c.path);
    }
}

TEST_F(MessageManagerTest, FatalErrorDatesTheLineLogsAndThrows) {
    auto log = MakeLog();
    try {
        log->FatalError(u"x\ny");
        FAIL() << "FatalError returned";
    } catch (const CorvaneEngine::FatalError& error) {
        // The exception carries the bare text, without the prefix that the list and the HTML file
        // get.
        EXPECT_EQ(error.GetMessage(), u"x\ny");
    }
    EXPECT_THROW(log->FatalError(u"again & <more>"), CorvaneEngine::FatalError);
    // The second line is appended to the first. This file is plain text: the line break inside the
    // message becomes a space, & and < stay as they are, and the numbers are not padded.
    EXPECT_EQ(ReadFileBytes(FatalFile()), "7.3.2012 9:5:41: x y\r\n7.3.2012 9:5:41: again & <more>\r\n");

    ASSERT_EQ(log->GetMessages().size(), 2u);
    EXPECT_EQ(log->GetMessages()[0].kind, 4);
    EXPECT_EQ(log->GetMessages()[0].text, u"PROGRAM ABORTING: x\ny\n");
    log.reset();
    EXPECT_EQ(ReadFileBytes(LogFile()),
              kHead + "<FONT color=\"#FF0000\">PROGRAM ABORTING: x<BR>y<BR><BR></FONT>" +
                  "<FONT color=\"#FF0000\">PROGRAM ABORTING: again &amp; &lt;more&gt;<BR><BR></FONT>" + kTail);
}

TEST_F(MessageManagerTest, FatalErrorLineFallsBackToThePerUserFolder) {
    // This folder was never created, so the line cannot be kept there and must turn up in the
    // fallback place. The log itself is off, which must not stop the fatal line.
    MessageManager::SetFatalErrorFolder(Engine(dir_.Path() / "not-writable"));
    auto log = MakeLog(false);
    EXPECT_THROW(log->FatalError(u"disk full"), CorvaneEngine::FatalError);
    EXPECT_EQ(ReadFileBytes(FatalFile()), "7.3.2012 9:5:41: disk full\r\n");
}

// The log's name and "FatalErrorLog.txt" taken by a link to another file of the user, or by a
// FIFO that nobody reads: the log runs without its file, in a child so that a wait on the
// FIFO shows as a hang; the other file keeps its bytes, and standard error says once for the
// log and once for the fatal line where they could not go.
TEST_F(MessageManagerTest, ALinkOrAFifoInPlaceOfTheFilesIsLeftAloneAndSaidOnce) {
    const std::filesystem::path own = dir_.Write("own.txt", "the user's own file");
    const std::string log = LogFile().string(), fatal = FatalFile().string();
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& own, const std::string& path);
        const char* reason;
    };
    // The FIFO's reason is the system's text for ENXIO, which open gives when a FIFO without a
    // reader is opened for writing without blocking. A blocking open would wait for a reader
    // instead.
    const Case cases[] = {
        {"links",
         [](const std::filesystem::path& own, const std::string& path) { std::filesystem::create_symlink(own, path); },
         "it is a symbolic link"},
        {"FIFOs",
         [](const std::filesystem::path&, const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "No such device or address"},
    };
    for (const Case& c : cases) {
        for (bool reopen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reopen ? ", reopened per message" : ""));
            c.make(own, log);
            c.make(own, fatal);
            const std::filesystem::path said = dir_.Path() / "stderr.txt";
            const pid_t child = TestSupport::StartChild([&] {
                const int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                // Standard error is redirected inside the child only, so the test's own output is
                // untouched and the file holds just what the log said.
                dup2(fd, STDERR_FILENO);
                auto manager = MakeLog(true, reopen);
                // Two messages meet the unusable file, yet the expected text has a single line
                // about it, in both modes.
                manager->Print(u"first");
                manager->PrintError(u"second");
                try {
                    manager->FatalError(u"stop");
                } catch (const CorvaneEngine::FatalError&) {}
            });
            const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 30);
            EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
            EXPECT_EQ(ReadFileBytes(own), "the user's own file");
            EXPECT_EQ(ReadFileBytes(said), "Quillmoor: the log '" + log + "' cannot be written (" + c.reason +
                                               "); the game goes on without it\nQuillmoor: the fatal error is not kept "
                                               "in '" +
                                               fatal + "' (" + c.reason + ")\n");
            // remove takes away the link itself and not its target, so own.txt is there for the
            // next round. The names must be free again because neither create_symlink nor mkfifo
            // replaces an existing entry.
            std::filesystem::remove(log);
            std::filesystem::remove(fatal);
        }
    }
}

// Whether the file takes the messages, for whoever would point a reader at it: not when it is
// off, cannot be opened or has met its size limit, nor while the disk refuses its bytes (a
// file size limit in a child stands for a full disk); again once a message reaches it.
TEST_F(MessageManagerTest, SaysWhetherItsFileTakesTheMessages) {
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened per message" : "kept open");
        EXPECT_TRUE(MakeLog(true, reopen)->IsWriting());
        EXPECT_FALSE(MakeLog(false, reopen)->IsWriting());
        EXPECT_FALSE(MessageManager(u"Quillmoor", u"", true, reopen, Engine(dir_.Path() / "missing")).IsWriting());

        MessageManager::SetFileSizeLimit(400);
        auto full = MakeLog(true, reopen);
        // The head already takes up part of the 400 bytes, so 400 more characters cannot fit and
        // the file is closed to messages.
        full->Print(std::u16string(400, u'x'));
        EXPECT_FALSE(full->IsWriting());
        MessageManager::SetFileSizeLimit(0);

        // The signal setting and the file size limit apply to a whole process, so they are changed
        // in a child and cannot disturb other tests.
        const pid_t child = TestSupport::StartChild([&] {
            auto log = MakeLog(true, reopen);
            log->Print(u"on the disk");
            const bool before = log->IsWriting();
            // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
            // signal ignored, the write fails with an error, as it would on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t room = limit.rlim_cur;
            // The file is already longer than one byte, so any further write is refused. Only the
            // soft limit is lowered, because a process may raise it again up to the hard one.
            limit.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &limit);
            log->Print(u"refused");
            const bool onAFullDisk = log->IsWriting();
            limit.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &limit);
            log->Print(u"taken again");
            // _exit skips the destructors and exit handlers, so the child does not clean up
            // objects it shares by copy with the parent, such as the temporary folder. The exit
            // code carries the three checks back.
            _exit(before && !onAFullDisk && log->IsWriting() ? 0 : 1);
        });
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child, 30);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
    }
}

TEST_F(MessageManagerTest, IsReachedThroughItsHolder) {
    // release gives up the pointer, so from here the holder and not the unique_ptr is responsible
    // for the log.
    MessageManager::Instance(MakeLog(false).release());
    MessageManager::Instance()->Print(u"through the holder");
    EXPECT_EQ(MessageManager::Instance()->GetMessages().size(), 1u);
    MessageManager::Reset();
    // After Reset the holder is empty and gives null, so a caller that may run after it has to
    // check the pointer.
    EXPECT_EQ(MessageManager::Instance(), nullptr);
}

}  // namespace
