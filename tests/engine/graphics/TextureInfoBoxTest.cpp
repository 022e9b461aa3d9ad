/*
 * Checks how TextureInfoBox reads data\textures.tsf when it is constructed and how FindTexture
 * answers from it. A listed name returns its record, with file names made of the name and the
 * stored endings; an unlisted name returns null, but the file names are still filled in from what
 * is found on disk. The tests build the table as bytes, damage it where needed, write it below a
 * temporary folder and construct the box. A table that cannot be read gives a box without records
 * and a single message.
 */
#include "engine/graphics/TextureInfoBox.h"

#include <gtest/gtest.h>

#include "tests/engine/graphics/PictureTestSupport.h"

using CorvaneEngine::TextureInfoBox;
using namespace PictureTest;

namespace {

// One record, its members in the order they are stored. colour and alpha are endings to be
// appended to name, not whole file names.
struct Entry {
    std::string name, colour, alpha;
    uint32_t width, height, bits, format;
    uint8_t flag;
};

// The two error arguments shift the stated length or count without changing the records, so a
// single mismatch can be tested at a time.
Bytes Table(const std::vector<Entry>& entries, uint32_t version = 100, int lengthError = 0, int countError = 0) {
    Bytes body;
    for (const Entry& e : entries) {
        PutShortString(body, e.name);
        PutShortString(body, e.colour);
        PutShortString(body, e.alpha);
        PutU32(body, e.width);
        PutU32(body, e.height);
        PutU32(body, e.bits);
        PutU32(body, e.format);
        PutU8(body, e.flag);
    }
    Bytes file;
    // 17 is the fixed part: length, five letters, version and count, 4 + 5 + 4 + 4. An error of -1
    // wraps in the unsigned sum, and the cast brings it back to one less.
    PutU32(file, static_cast<uint32_t>(17 + body.size() + lengthError));
    file.insert(file.end(), {'C', 'V', 'S', 'T', 'F'});
    PutU32(file, version);
    PutU32(file, static_cast<uint32_t>(entries.size() + countError));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Sorted by bytes, as the lookup requires; hall comes before hall_sky because it is a prefix of
// it.
const std::vector<Entry> kSorted = {{"gui\\button", ".png", "", 64, 32, 32, 3, 1},
                                    {"scenes\\hall", ".jpg", "_alpha.tga", 1366, 768, 32, 3, 0},
                                    {"scenes\\hall_sky", ".dds", "", 512, 512, 32, 11, 0}};

class TextureInfoBoxTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLog(); }

    // Builds the table from the file data\textures.tsf holding these bytes.
    std::unique_ptr<TextureInfoBox> Load(const Bytes& bytes) {
        dir_.Write("data/textures.tsf", std::string(bytes.begin(), bytes.end()));
        // The install folder is needed while the box reads its file. It ends with this function,
        // so a test that probes for files has to set up its own.
        InstallFolder install(dir_.Path());
        return std::make_unique<TextureInfoBox>();
    }

    TestSupport::TempDir dir_;
};

}  // namespace

TEST_F(TextureInfoBoxTest, ListedNamesGiveTheirRecordAndFiles) {
    auto table = Load(Table(kSorted));
    ASSERT_EQ(3u, table->GetRecords().size());
    EXPECT_TRUE(LogLines().empty());
    // The old text in alpha shows that a record without an alpha ending clears the output instead
    // of leaving it.
    std::string colour, alpha = "stale";
    const auto* record = table->FindTexture("gui\\button", &colour, &alpha);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("gui\\button.png", colour);
    EXPECT_EQ("", alpha);
    EXPECT_EQ(64u, record->width);
    EXPECT_EQ(32u, record->height);
    EXPECT_EQ(3u, record->format);
    EXPECT_EQ(1, record->flag);
    record = table->FindTexture("scenes\\hall", &colour, &alpha);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("scenes\\hall.jpg", colour);
    EXPECT_EQ("scenes\\hall_alpha.tga", alpha);
    EXPECT_EQ(1366u, record->width);
    // Either output may be null when only the record is wanted.
    EXPECT_NE(nullptr, table->FindTexture("scenes\\hall_sky", nullptr, nullptr));

    // The table is searched as stored: out of byte order, some names cannot be found.
    auto unsorted = Load(Table({kSorted[2], kSorted[0], kSorted[1]}));
    ASSERT_EQ(3u, unsorted->GetRecords().size());
    int found = 0;
    for (const Entry& e : kSorted) found += unsorted->FindTexture(e.name, nullptr, nullptr) != nullptr;
    EXPECT_LT(found, 3);
}

TEST_F(TextureInfoBoxTest, UnlistedNamesAreProbedInOrder) {
    auto table = Load(Table(kSorted));
    InstallFolder install(dir_.Path());
    struct Case {
        std::vector<std::string> files;
        std::string colour, alpha;
    };
    // The rows fix the order of choice. For colour, .dds wins over .jpg and .png, .jpg over .png,
    // and .tga over .png and .bmp; with nothing on disk .bmp is assumed. For alpha, .jpg wins over
    // .bmp. A .tga or .dds colour picture takes no companion even when one exists.
    const Case cases[] = {
        {{"x.jpg", "x_alpha.tga"}, "x.jpg", "x_alpha.tga"},
        {{"x.jpg", "x.png", "x_alpha.bmp", "x_alpha.jpg"}, "x.jpg", "x_alpha.jpg"},
        {{"x.bmp", "x.png", "x.tga"}, "x.tga", ""},
        {{"x.bmp", "x_alpha.bmp"}, "x.bmp", "x_alpha.bmp"},
        {{"x.tga", "x_alpha.tga"}, "x.tga", ""},
        {{"x.png", "x.dds", "x.jpg", "x_alpha.tga"}, "x.dds", ""},
        {{}, "x.bmp", ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A folder for each case, so files from earlier cases are not found.
        const std::string folder = "case" + std::to_string(index++);
        for (const auto& file : c.files) dir_.Write(folder + "/" + file, "picture");
        const std::string base = folder + "\\x";
        std::string colour, alpha = "stale";
        EXPECT_EQ(nullptr, table->FindTexture(base, &colour, &alpha));
        // substr(1) drops the x that base already ends with: case0\x plus .jpg.
        EXPECT_EQ(base + c.colour.substr(1), colour);
        EXPECT_EQ(c.alpha.empty() ? "" : base + c.alpha.substr(1), alpha);
        alpha = "untouched";
        // Without a colour output the alpha output is not written either.
        EXPECT_EQ(nullptr, table->FindTexture(base, nullptr, &alpha));
        EXPECT_EQ("untouched", alpha);
    }
}

TEST_F(TextureInfoBoxTest, MalformedTablesLeaveItEmpty) {
    const std::u16string format = AsError(u"Incorrect 'data\\textures.tsf' file format");
    struct Case {
        const char* what;
        Bytes bytes;
        std::u16string error;
    };
    Bytes wrongMagic = Table(kSorted);
    // Index 4 is the first letter after the four-byte length.
    wrongMagic[4] = 'X';
    Bytes truncated = Table(kSorted);
    // Cuts the flag byte and the four format bytes off the last record. The low length byte is
    // then set to the new size, so the length agrees and the short record itself has to be
    // noticed. One byte is enough while the file stays below 256 bytes.
    truncated.erase(truncated.end() - 5, truncated.end());
    truncated[0] = static_cast<uint8_t>(truncated.size());
    const Case cases[] = {
        {"length one over", Table(kSorted, 100, 1), format},
        {"length one under", Table(kSorted, 100, -1), format},
        {"magic", wrongMagic, format},
        {"version", Table(kSorted, 101), AsError(u"Incorrect 'data\\textures.tsf' format version, current is 100")},
        {"count beyond the data", Table(kSorted, 100, 0, 1), format},
        {"count far beyond the data", Table(kSorted, 100, 0, 0x7ffffff0), format},
        {"record cut short", truncated, format},
    };
    for (const Case& c : cases) {
        ClearLog();
        auto table = Load(c.bytes);
        EXPECT_TRUE(table->GetRecords().empty()) << c.what;
        // Exactly one message: reading stops at the first fault and does not report what follows
        // from it.
        ASSERT_EQ(1u, LogLines().size()) << c.what;
        EXPECT_EQ(c.error, LogLines()[0].text) << c.what;
    }

    ClearLog();
    // Removes the table left by the last case. The box is then constructed directly, because Load
    // would write the file again.
    std::filesystem::remove(dir_.Path() / "data/textures.tsf");
    InstallFolder install(dir_.Path());
    TextureInfoBox missing;
    EXPECT_TRUE(missing.GetRecords().empty());
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_EQ(3, LogLines()[0].kind);
}
