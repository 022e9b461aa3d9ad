// Arbitrary bytes as a text file: read line by line and whole, from memory and from
// disk. The same bytes, made into lines the narrow code page can hold, must come back
// unchanged from a file written in each encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/FileTextual.h"
#include "engine/core/Windows1252.h"
#include "fuzz/FuzzFile.h"

namespace {

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileTextual;

std::unique_ptr<FileTextual> Reader(const std::u16string& path, uint32_t threshold) {
    return std::make_unique<FileTextual>(std::make_unique<FileBinary>(path, false, threshold), FileTextual::kRead,
                                         FileTextual::kAnsi);
}

std::vector<std::string> ReadLines(FileTextual& text) {
    std::vector<std::string> lines;
    std::string line;
    while (text.ReadLine(line)) {
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

// Lines of the input without terminators, zero bytes or bytes the code page leaves undefined.
std::vector<std::string> PrintableLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        char16_t unit = 0;
        if (data[i] == '\n') {
            lines.emplace_back();
        } else if (data[i] != '\r' && data[i] != 0 && CorvaneEngine::DecodeWindows1252(data[i], unit)) {
            lines.back() += static_cast<char>(data[i]);
        }
    }
    return lines;
}

void RoundTrip(const FuzzFolder& folder, const std::vector<std::string>& lines) {
    for (int encoding = FileTextual::kAnsi; encoding <= FileTextual::kUtf8; ++encoding) {
        const std::u16string path = folder.FreshPath("out.txt");
        {
            FileTextual out(std::make_unique<FileBinary>(path, true, 0), FileTextual::kWrite, encoding);
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0) out.WriteNewLine();
                out.WriteString(lines[i]);
            }
            out.Finish();
        }
        auto in = Reader(path, 1u << 20);
        // An ANSI text that starts like a mark is read as that encoding; nothing to compare.
        if (in->GetEncoding() != encoding) continue;
        if (ReadLines(*in) != lines) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const std::u16string path = folder.Write("in.txt", data, size);
    for (uint32_t threshold : {1u << 20, 0u}) {
        auto lines = ReadLines(*Reader(path, threshold));
        if (lines.empty()) std::abort();  // a first call always gives a line
        std::string text;
        auto whole = Reader(path, threshold);
        whole->ReadText(text);
        whole->GetLength();
    }
    RoundTrip(folder, PrintableLines(data, size));
    return 0;
}
