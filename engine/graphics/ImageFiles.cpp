// Reading and writing picture files by their extension.
#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/PictureFiles.h"

namespace CorvaneEngine {

namespace {

constexpr uint32_t kPictureLoadThreshold = 2097152;

template <typename Text>
Text ExtensionOf(const Text& path) {
    // Takes what follows the last dot, so a.b.png gives png; without a dot the result is empty and
    // matches no known type.
    const auto dot = path.find_last_of('.');
    return dot == Text::npos ? Text() : path.substr(dot + 1);
}

// Changes only A to Z and leaves other characters alone, so the result does not depend on a
// locale.
std::u16string LowerCase(std::u16string text) {
    for (auto& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

}  // namespace

// Picks the reader by the exact lower-case extension. Load and LoadFromDisk check the extension
// first, so their calls do not get as far as the last return.
bool Image::ReadPicture(PictureSource& source, const std::u16string& extension, bool loadPixels) {
    if (extension == u"bmp") return ReadBMP(source, loadPixels);
    if (extension == u"tga") return ReadTGA(source, loadPixels);
    if (extension == u"jpg" || extension == u"jpeg") return ReadJPEG(source, loadPixels);
    if (extension == u"png") return ReadPNG(source, loadPixels);
    return false;
}

bool Image::Load(const std::string& fileName, bool loadPixels) {
    const std::string extension = ExtensionOf(fileName);
    // Tested before opening, so a name of unknown type costs no file access; PIC.PNG counts as
    // unknown because the case is not changed here.
    if (extension != "bmp" && extension != "tga" && extension != "jpg" && extension != "png") {
        LogError(u"Unknown '" + ToWideString(fileName) + u"' image file type");
        return false;
    }
    try {
        auto source = OpenPicture(fileName, kPictureLoadThreshold);
        return ReadPicture(*source, ToWideString(extension), loadPixels);
    } catch (const Error& error) {
        // An Error thrown while opening or by a reader ends here; a reader that logs for itself
        // returns false through the try block instead.
        LogError(error.GetMessage());
        return false;
    }
}

bool Image::LoadFromDisk(const std::u16string& path) {
    const std::u16string extension = ExtensionOf(path);
    if (extension != u"bmp" && extension != u"tga" && extension != u"jpg" && extension != u"jpeg" &&
        extension != u"png") {
        LogError(u"Unknown '" + path + u"' image file type");
        return false;
    }
    try {
        auto source = OpenPictureOnDisk(path, kPictureLoadThreshold);
        // A disk picture is loaded with its pixels in every case, with no choice of reading the
        // size alone.
        return ReadPicture(*source, extension, true);
    } catch (const Error& error) {
        LogError(error.GetMessage());
        return false;
    }
}

bool Image::Save(const std::u16string& path) const {
    const std::u16string extension = LowerCase(ExtensionOf(path));
    // The whole picture is encoded in memory first, so an encoder that fails leaves a file already
    // at the path untouched.
    std::vector<uint8_t> bytes;
    if (extension == u"bmp") {
        EncodeBMP(bytes);
    } else if (extension == u"tga") {
        EncodeTGA(bytes);
    } else if (extension == u"jpg" || extension == u"jpeg") {
        if (!EncodeJPEG(bytes)) return false;
    } else if (extension == u"png") {
        if (!EncodePNG(bytes)) return false;
    } else {
        LogError(u"Unknown '" + path + u"' image file type");
        return false;
    }
    return WriteFile(path, bytes);
}

// Turns an Error from writing into a log line and false, so that it does not leave Save.
bool Image::WriteFile(const std::u16string& path, const std::vector<uint8_t>& bytes) const {
    try {
        WritePictureFile(path, bytes);
        return true;
    } catch (const Error& error) {
        // JPEG and PNG files report a failed save in their own words.
        const std::u16string extension = LowerCase(ExtensionOf(path));
        if (extension == u"bmp" || extension == u"tga") {
            LogError(error.GetMessage());
        } else {
            LogError(u"Failed to save '" + path + u"'");
        }
        return false;
    }
}

}  // namespace CorvaneEngine
