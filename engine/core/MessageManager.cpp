/*
 * Turns each message into coloured HTML for the log file and keeps it in a list in memory. The two
 * paths have separate limits: a full or unopened file does not stop the list, and a full list does
 * not stop the file. The constructor writes the head and the destructor the tail, with the
 * messages appended between them. In reopen mode the file is open only during each of these
 * writes; otherwise it stays open throughout. Fatal errors take a third path first, a dated line
 * in a separate text file, and are then logged and thrown.
 */
#include "engine/core/MessageManager.h"

#include "engine/core/FatalError.h"
#include "engine/core/Folders.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "platform/system/RegularFile.h"
#include "platform/system/StandardError.h"
#include "platform/system/Utf8.h"

#include <unistd.h>

#include <cmath>
#include <string>
#include <utility>

namespace CorvaneEngine {
namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Plain globals, built before main: the log held by its holder is deleted at exit and may
// still date its tail then.
MessageManager::TimeSource g_timeSource = nullptr;
std::u16string g_fatalErrorFolder;
uint64_t g_fileSizeLimit = MessageManager::kDefaultFileSizeLimit;

std::tm LocalTimeNow() {
    if (g_timeSource != nullptr) return g_timeSource();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Kinds without a case of their own, kMessage among them, come out white.
Color ColorOfKind(int32_t kind) {
    switch (kind) {
        case MessageManager::kWarning:
            return kGrey;
        case MessageManager::kError:
        case MessageManager::kFatal:
            return kRed;
        default:
            return kWhite;
    }
}

// Alpha is left out of the comparison, as ColorText has no place for it.
bool SameColor(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 0.0001f && std::fabs(a.g - b.g) < 0.0001f && std::fabs(a.b - b.b) < 0.0001f;
}

// "#RRGGBB", each component times 255 truncated.
std::string ColorText(const Color& color) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "#";
    for (float component : {color.r, color.g, color.b}) {
        // Grey's 0.5 gives 127.5, cut to 127 or 0x7F, so the page says #7F7F7F. Components are
        // expected in 0 to 1: only the low eight bits are kept, so 2.0 would give 510 and print as
        // FE.
        int value = static_cast<int>(component * 255.0f);
        text += kHex[(value >> 4) & 0xF];
        text += kHex[value & 0xF];
    }
    return text;
}

std::string FontTag(const Color& color) { return "<FONT color=\"" + ColorText(color) + "\">"; }

// The text of ctime() without its line break: "Wed Mar  7 09:05:41 2012".
std::u16string CTimeText(const std::tm& time) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The index arithmetic brings any weekday or month into its table, whatever a time source
    // hands over. A weekday of -1 gives -1 % 7 = -1, then 6, so "Sat".
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[((time.tm_wday % 7) + 7) % 7],
                  kMonths[((time.tm_mon % 12) + 12) % 12], time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec,
                  1900 + time.tm_year);
    return ToWideString(text);
}

// "7.3.2012 9:5:41: " for five past nine and 41 seconds on 7 March 2012.
std::u16string FatalLinePrefix(const std::tm& time) {
    auto number = [](int value) { return UShortToWString(static_cast<uint16_t>(value)); };
    // std::tm counts months from 0 and years from 1900: March 2012 is held as month 2 and year
    // 112.
    return number(time.tm_mday) + u"." + number(time.tm_mon + 1) + u"." + number(time.tm_year + 1900) + u" " +
           number(time.tm_hour) + u":" + number(time.tm_min) + u":" + number(time.tm_sec) + u": ";
}

// Message text goes into the page as text, not as mark-up.
std::u16string EscapeMarkup(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size());
    // One pass over the source text, so the ampersand of an entity just added is not escaped a
    // second time. It has to run before Markup, whose line break tags would otherwise be escaped
    // as well.
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                escaped += u"&amp;";
                break;
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Every line break becomes "<BR>": the page is a single line.
std::string Markup(std::u16string_view text) {
    std::string bytes;
    size_t start = 0;
    size_t lineBreak;
    // For "\na!\n" the pieces are an empty one, a break, "a!", a break and an empty rest.
    while ((lineBreak = text.find(u'\n', start)) != std::u16string_view::npos) {
        bytes += ToNarrowString(text.substr(start, lineBreak - start));
        bytes += "<BR>";
        start = lineBreak + 1;
    }
    return bytes + ToNarrowString(text.substr(start));
}

std::string MarkupInColor(const Color& color, std::u16string_view text) {
    return FontTag(color) + Markup(text) + "</FONT>";
}

std::u16string LogPath(const std::u16string& title, const std::u16string& logName, const std::u16string& folder) {
    std::u16string path = logName.empty() ? title : logName;
    if (!folder.empty()) path = folder + u"\\" + path + u".html";
    if (!IsAbsoluteEnginePath(path)) path = GetExecutableFolder() + u"\\" + path;
    return path;
}

}  // namespace

void MessageManager::SetTimeSource(TimeSource source) { g_timeSource = source; }

void MessageManager::SetFatalErrorFolder(std::u16string folder) { g_fatalErrorFolder = std::move(folder); }

void MessageManager::SetFileSizeLimit(uint64_t bytes) { g_fileSizeLimit = bytes != 0 ? bytes : kDefaultFileSizeLimit; }

// The path is built from the members title_ and logFolder_, because the parameters have been moved
// from by then. This relies on both being declared before logPath_ in the class, since members are
// initialised in declaration order.
MessageManager::MessageManager(std::u16string title, const std::u16string& logName, bool enabled, bool reopenPerMessage,
                               std::u16string logFolder)
    : title_(std::move(title)),
      enabled_(enabled),
      reopenPerMessage_(reopenPerMessage),
      logFolder_(std::move(logFolder)),
      logPath_(LogPath(title_, logName, logFolder_)),
      fileSizeLimit_(g_fileSizeLimit) {
    // A disabled log creates no file, but Print still fills the message list.
    if (!enabled_) return;
    Open(Platform::RegularFile::Mode::Truncate);
    if (!file_) return;
    WriteHead();
    // Closing puts the head into the file; later writes open it again in Append mode, which keeps
    // what is there.
    if (reopenPerMessage_) file_.reset();
}

MessageManager::~MessageManager() {
    if (enabled_) {
        if (reopenPerMessage_) Open(Platform::RegularFile::Mode::Append);
        // The tail does not look at full_, so a log that met its limit still ends as a complete
        // page.
        if (file_) WriteTail();
        file_.reset();
    }
    ClearMessageList();
}

void MessageManager::Print(std::u16string_view text, int32_t kind) {
    if (enabled_ && !full_) {
        // In reopen mode a failed open is tried again with the next message.
        if (reopenPerMessage_) Open(Platform::RegularFile::Mode::Append);
        if (file_) {
            WriteMessage(text, kind);
            // Out of the process at once: a crash ends it without closing the log. A full
            // disk keeps the message out.
            writing_ = std::fflush(file_.get()) == 0;
            // writing_ keeps its value after this close. IsWriting has to answer from that flag,
            // because in this mode file_ is null between messages.
            if (reopenPerMessage_) file_.reset();
        }
    }
    List(text, kind);
}

// A fatal message is listed whatever the list holds: it is the last one.
void MessageManager::List(std::u16string_view text, int32_t kind) {
    // The entry counts beside its text, so even empty messages fill the list in the end. Once
    // listFull_ is set, a short message that would still fit is refused too, until
    // ClearMessageList.
    const bool full = listFull_ || listedBytes_ + ListedBytesOf(text) > kListSizeLimit;
    if (full && kind != kFatal) {
        if (listFull_) return;
        listFull_ = true;
        // The notice takes the place of the first message that did not fit. It is not added to
        // listedBytes_, and listFull_ keeps it from being repeated.
        messages_.push_back(Message{kError, u"\nThe log's message list has reached its size limit of " +
                                                ToWideString(std::to_string(kListSizeLimit)) +
                                                u" bytes; later messages until it is emptied are written only to "
                                                u"the file!"});
        return;
    }
    messages_.push_back(Message{kind, std::u16string(text)});
    listedBytes_ += ListedBytesOf(text);
}

// A message that would take the file past its limit is replaced by the last line.
void MessageManager::WriteMessage(std::u16string_view text, int32_t kind) {
    const Color color = ColorOfKind(kind);
    const std::u16string line = EscapeMarkup(text) + u"\n";
    // White text needs no FONT tag of its own, as it stands inside the white one that WriteHead
    // left open.
    std::string bytes = SameColor(color, kWhite) ? Markup(line) : MarkupInColor(color, line);
    // The size is taken after escaping and tagging, and written_ includes the head. With a limit
    // of 1000 and 990 bytes written, a message of 10 bytes still fits and one of 11 is replaced.
    // The notice itself is not measured, so the file may end a little past the limit.
    if (written_ + bytes.size() > fileSizeLimit_) {
        full_ = true;
        bytes = MarkupInColor(kRed, u"\nThe log file has reached its size limit of " +
                                        ToWideString(std::to_string(fileSizeLimit_)) +
                                        u" bytes; later messages are not written to it!\n");
    }
    Write(bytes);
}

void MessageManager::PrintWarning(std::u16string_view text) { Print(u"\n" + std::u16string(text) + u"!", kWarning); }

void MessageManager::PrintError(std::u16string_view text) { Print(u"\n" + std::u16string(text) + u"!", kError); }

void MessageManager::FatalError(std::u16string_view text) {
    // The text file comes first and depends on neither enabled_ nor file_, so the line is
    // attempted even when the log is switched off. Print has to precede the throw, as nothing
    // after it runs.
    AppendFatalErrorLine(text);
    Print(u"PROGRAM ABORTING: " + std::u16string(text) + u"\n", kFatal);
    throw CorvaneEngine::FatalError(std::u16string(text));
}

void MessageManager::ClearMessageList() {
    messages_.clear();
    // Both must be reset along with the list: a listFull_ left set would go on refusing messages
    // for an empty list.
    listedBytes_ = 0;
    listFull_ = false;
}

// Only a regular file takes the log: a link of its name is not followed and a FIFO is not
// waited on. A log that cannot be opened is said once on standard error, and the game goes on
// without it.
void MessageManager::Open(Platform::RegularFile::Mode mode) {
    const std::string path = ToNativePath(logPath_);
    std::string problem;
    const int fd = Platform::RegularFile::OpenForWriting(path.c_str(), mode, &problem);
    file_.reset(fd >= 0 ? fdopen(fd, "ab") : nullptr);
    // fdopen takes over the descriptor only when it succeeds, and file_ then closes it. On failure
    // it still belongs to this function, which must close it or leak one with each attempt.
    if (fd >= 0 && !file_) {
        problem = "it cannot be written";
        close(fd);
    }
    writing_ = file_ != nullptr;
    // In reopen mode this is reached for every message, so the flag keeps standard error to a
    // single line.
    if (file_ || openProblemSaid_) return;
    openProblemSaid_ = true;
    Platform::StandardError::WriteLine(Platform::ToUtf8(title_) + ": the log '" + path + "' cannot be written (" +
                                       problem + "); the game goes on without it");
}

// Needs an open file_, which the constructor, the destructor and Print test before they write.
// written_ counts the bytes handed over, tags included, for the limit in WriteMessage.
void MessageManager::Write(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    written_ += bytes.size();
}

void MessageManager::WriteText(std::u16string_view text) { Write(Markup(text)); }

void MessageManager::WriteInColor(const Color& color, std::u16string_view text) { Write(MarkupInColor(color, text)); }

void MessageManager::WriteHead() {
    Write("<HTML><HEAD><TITLE>");
    WriteText(title_ + u" Log");
    Write("</TITLE></HEAD>");
    Write("<BODY bgcolor=\"" + ColorText(kBlack) + "\">");
    Write(FontTag(kWhite));  // stays open until the tail
    WriteInColor(kWhite, u"======== ");
    WriteInColor(kGreen, title_ + u" Log: " + CTimeText(LocalTimeNow()));
    WriteInColor(kWhite, u" ========\n\n");
}

void MessageManager::WriteTail() {
    WriteInColor(kWhite, u"\n======== ");
    WriteInColor(kGreen, title_ + u" Log end: " + CTimeText(LocalTimeNow()));
    WriteInColor(kWhite, u" ========\n");
    // This closes the white FONT tag opened in WriteHead.
    Write("</FONT></BODY></HTML>");
}

// The executable's folder takes the line; where it cannot be written, the per-user folder.
void MessageManager::AppendFatalErrorLine(std::u16string_view text) {
    std::u16string line = FatalLinePrefix(LocalTimeNow()) + std::u16string(text);
    // Line breaks inside the text become spaces, so that each fatal error stays on one line of the
    // file.
    ReplaceAll(line, u"\n", u" ");
    std::string bytes = ToNarrowString(line) + "\r\n";

    // Tried in this order; the first folder that takes the whole line ends the search.
    std::u16string folders[] = {g_fatalErrorFolder.empty() ? GetExecutableFolder() : g_fatalErrorFolder,
                                logFolder_.empty() ? GetAppDataFolder() : logFolder_};
    std::string problems;
    for (const std::u16string& folder : folders) {
        // When both folders are the same, a second attempt would only meet the same file again.
        if (&folder != folders && folder == folders[0]) break;
        const std::string path = ToNativePath(folder + u"\\FatalErrorLog.txt");
        std::string problem;
        const int fd =
            Platform::RegularFile::OpenForWriting(path.c_str(), Platform::RegularFile::Mode::Append, &problem);
        if (fd >= 0) {
            // A short write counts as a failure too, and the whole line then goes to the next
            // folder.
            const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            close(fd);
            if (written) return;
            problem = "it cannot be written";
        }
        // Two failures read as "'a' (why) nor 'b' (why)", which completes the sentence written
        // below.
        problems += (problems.empty() ? "'" : " nor '") + path + "' (" + problem + ")";
    }
    Platform::StandardError::WriteLine(Platform::ToUtf8(title_) + ": the fatal error is not kept in " + problems);
}

}  // namespace CorvaneEngine
