#pragma once

#include "engine/core/Color.h"
#include "engine/core/GlobalPointerHolder.h"
#include "platform/system/RegularFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CorvaneEngine {

// The engine's log: an HTML page in the per-user folder, coloured by the kind of each
// message, and the list of this frame's messages that the console shows. FatalError
// appends a dated line to "FatalErrorLog.txt" and stops with CorvaneEngine::FatalError.
// Only a regular file takes either: a link of that name is not followed, a FIFO is not
// waited on. A log that cannot be opened is said once on standard error, with its path and
// why, and the run goes on without it.
// The file stops growing at a size limit: a message that would take it past the limit is
// replaced by one last line saying so, and only the tail follows. The message list holds at
// most kListSizeLimit bytes between two clearings (each message counted with its text and its
// entry), so that a script logging in a loop for as long as its call may run cannot take all
// the memory: a message past it goes to the file only, and the list takes one error saying so.
class MessageManager : public GlobalPointerHolder<MessageManager> {
public:
    enum Kind : int32_t { kMessage = 0, kWarning = 2, kError = 3, kFatal = 4 };

    struct Message {
        int32_t kind;
        std::u16string text;
    };

    // Gives the local time of day; the head, the tail and fatal lines are dated with it.
    using TimeSource = std::tm (*)();
    // Null restores the system's local time.
    static void SetTimeSource(TimeSource source);
    // The folder that takes "FatalErrorLog.txt" in place of the executable's folder; an
    // empty path restores the executable's folder.
    static void SetFatalErrorFolder(std::u16string folder);
    // The size the log file's messages may fill; logs made afterwards take it. Zero
    // restores kDefaultFileSizeLimit.
    static constexpr uint64_t kDefaultFileSizeLimit = uint64_t{16} << 20;
    static void SetFileSizeLimit(uint64_t bytes);
    static constexpr size_t kListSizeLimit = size_t{64} << 20;

    // The log is logFolder\name.html, with name = logName or, when that is empty, the title;
    // without a folder it is the name alone. A relative path is taken from the executable's
    // folder. When enabled, the file is created now and its head written.
    MessageManager(std::u16string title, const std::u16string& logName, bool enabled, bool reopenPerMessage,
                   std::u16string logFolder);
    virtual ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    // Writes the text and a line break (when enabled) and keeps {kind, text} in the list.
    void Print(std::u16string_view text, int32_t kind = kMessage);
    // Print of "\n" + text + "!" as a warning (grey) or an error (red).
    void PrintWarning(std::u16string_view text);
    void PrintError(std::u16string_view text);
    // Appends the dated line to "FatalErrorLog.txt", logs "PROGRAM ABORTING: " + text and
    // throws CorvaneEngine::FatalError with the text.
    [[noreturn]] void FatalError(std::u16string_view text);
    // Empties the message list (the engine does it once per frame); it takes messages again.
    void ClearMessageList();

    const std::vector<Message>& GetMessages() const { return messages_; }
    const std::u16string& GetLogPath() const { return logPath_; }
    // Whether the log file takes the messages: it opened, the last message written reached
    // it, and it has not met its size limit.
    bool IsWriting() const { return writing_ && !full_; }
    const std::u16string& GetTitle() const { return title_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    void Open(Platform::RegularFile::Mode mode);
    void Write(std::string_view bytes);
    void WriteText(std::u16string_view text);
    void WriteInColor(const Color& color, std::u16string_view text);
    void WriteMessage(std::u16string_view text, int32_t kind);
    void WriteHead();
    void WriteTail();
    void AppendFatalErrorLine(std::u16string_view text);
    // Adds the message to the list, or the one error saying the list is full.
    void List(std::u16string_view text, int32_t kind);
    static size_t ListedBytesOf(std::u16string_view text) { return sizeof(Message) + text.size() * sizeof(char16_t); }

    std::u16string title_;
    bool enabled_;
    bool reopenPerMessage_;
    std::u16string logFolder_;
    std::u16string logPath_;
    File file_;
    uint64_t fileSizeLimit_;
    uint64_t written_ = 0;
    bool full_ = false;
    bool writing_ = false;
    bool openProblemSaid_ = false;
    std::vector<Message> messages_;
    size_t listedBytes_ = 0;
    bool listFull_ = false;
};

}  // namespace CorvaneEngine
