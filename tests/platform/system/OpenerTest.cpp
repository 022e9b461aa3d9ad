/*
 * Checks what Platform passes to the desktop's opener program, what it refuses to pass, and how it
 * reports a program that cannot start. A shell script takes the opener's place and writes its
 * arguments to a FIFO, which the test then reads. The opener program is a process-wide setting, so
 * tests that change it also reset it. Reading the address out of web shortcut text is tested
 * separately and starts nothing.
 */
#include "platform/system/Opener.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

namespace {

using Platform::OpenStatus;

// A stand-in for xdg-open that hands its argument list back through a FIFO: reading
// the FIFO waits for the stand-in to have run, without any timing.
struct StandInOpener {
    // Declared before fifo, whose path is built from it.
    TestSupport::TempDir dir;
    std::string fifo = dir.Native() + "/arguments";

    StandInOpener() {
        mkfifo(fifo.c_str(), 0600);
        // The argument count comes first, then one argument per line. An address split in two
        // would therefore show as "2" and not pass for a single argument.
        auto script = dir.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + fifo + "\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Platform::SetOpenerProgram(script.string());
    }
    // Reset because the script disappears with its temporary folder, and a later test must not be
    // left pointing at it.
    ~StandInOpener() { Platform::SetOpenerProgram(""); }

    std::string Arguments() const { return TestSupport::ReadFileBytes(fifo); }
};

TEST(Opener, WebAddressesReachTheOpenerAsOneArgument) {
    StandInOpener opener;
    // Full of characters a shell would act on, such as $( ), semicolon, backquotes, pipe and
    // redirection. They must arrive unchanged, which rules out building a command line for a
    // shell. The scheme is accepted in capitals.
    const std::string address = "HTTPS://example.com/?q=$(touch%20x);`id`&a='b'|c>d";
    Platform::OpenResult result = Platform::OpenWebAddress(address);
    ASSERT_EQ(result.status, OpenStatus::Started) << result.message;
    EXPECT_EQ(opener.Arguments(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(opener.dir.Path() / "x"));
}

TEST(Opener, OnlyHttpAndHttpsAddressesAreOpened) {
    StandInOpener opener;
    // Besides other schemes, this covers a missing host, a single slash, blanks and line breaks
    // anywhere, and text that a program could read as an option.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "JavaScript://%0Aalert(1)",
                                "ftp://example.com/", "-h", "", "http://", "http:/example.com", " http://example.com",
                                "http://example.com/a b", "http://example.com/\n--help", "example.com"}) {
        Platform::OpenResult result = Platform::OpenWebAddress(address);
        EXPECT_EQ(result.status, OpenStatus::Refused) << address;
        EXPECT_NE(result.message.find("Refused to open '"), std::string::npos) << address;
    }
    // The stand-in's first run is the folder below: nothing refused reached it.
    auto folder = opener.dir.Path() / "-n";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(Platform::OpenFolder(folder.string()).status, OpenStatus::Started);
    EXPECT_EQ(opener.Arguments(), "1\n" + folder.string() + "\n");
}

TEST(Opener, FoldersMustExist) {
    StandInOpener opener;
    auto file = opener.dir.Write("file.txt", "x");
    // Existing is not enough: a plain file is refused like a missing path, since the opener might
    // launch it.
    for (const std::string& path : {file.string(), opener.dir.Native() + "/missing", std::string()}) {
        EXPECT_EQ(Platform::OpenFolder(path).status, OpenStatus::Refused) << path;
    }
}

TEST(Opener, AMissingOpenerIsReportedAsNotStarted) {
    Platform::SetOpenerProgram("/nonexistent/opener");
    Platform::OpenResult result = Platform::OpenWebAddress("http://example.com/");
    EXPECT_EQ(result.status, OpenStatus::NotStarted);
    EXPECT_NE(result.message.find("/nonexistent/opener"), std::string::npos);

    TestSupport::TempDir dir;
    // The script exists and may be executed, but its interpreter is missing. A check of the file
    // beforehand would pass, so the failure must be brought back from the start itself.
    auto broken = dir.Write("opener", "#!/nonexistent/interpreter\n");
    std::filesystem::permissions(broken, std::filesystem::perms::owner_all);
    Platform::SetOpenerProgram(broken.string());
    result = Platform::OpenFolder(dir.Native());
    EXPECT_EQ(result.status, OpenStatus::NotStarted);  // the start itself failed
    EXPECT_NE(result.message.find("No such file"), std::string::npos) << result.message;
    Platform::SetOpenerProgram("");

    result = Platform::InstallScreensaver("/games/extras/screensaver/screensaver_1.scr");
    EXPECT_EQ(result.status, OpenStatus::NotStarted);
    EXPECT_FALSE(result.message.empty());
}

TEST(Opener, WebShortcutsGiveTheirAddress) {
    struct Case {
        const char* text;
        const char* address;
    };
    // Only a URL key inside the InternetShortcut section counts, in any case of letters; BASEURL
    // in another section does not. In the second text a byte order mark comes first, the indented
    // "url = x" does not supply the address, the later Url line does, its inner '=' is kept and
    // the trailing blank is dropped.
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=http://www.example.com/games\r\n", "http://www.example.com/games"},
        {"\xEF\xBB\xBF[DEFAULT]\nBASEURL=http://other/\n[internetshortcut]\nIDList=\n  url = x\nUrl=https://a/b=c \n",
         "https://a/b=c"},
        {"[Other]\nURL=http://wrong/\n", ""},
        {"URL=http://no-section/\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::WebShortcutAddress(c.text), c.address) << c.text;
    }
}

}  // namespace
