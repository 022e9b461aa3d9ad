/*
 * Builds material descriptions, either from a binary file or stage by stage in code. The path
 * constructor opens the file, ReadFile checks the header and reads the shared settings, and
 * ReadStage fills one stage at a time; the reads must keep this order because the format has no
 * field names or offsets. The builders each fill a stage and pass it to AppendStage, which sets
 * the options common to all of them.
 */
#include "engine/graphics/ShaderDescriptor.h"

#include <cstring>
#include <memory>

#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsFiles.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Model.h"

namespace CorvaneEngine {

namespace {

// Copies raw bytes into the value, so T must have exactly the size and byte order the file uses.
template <typename T>
T ReadValue(FileBinary& file) {
    T value{};
    file.Read(&value, sizeof(T), 1);
    return value;
}

bool ReadFlag(FileBinary& file) {
    bool value = false;
    file.ReadBool(value);
    return value;
}

// A texture named without a folder lies beside the material file.
std::string BesideMaterial(std::string_view materialPath, const std::string& name) {
    // For the material "fx\fire.srf", the name "flame" becomes "fx\flame", while "common\flame"
    // stays as it is. Either slash counts as a folder.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return name;
    size_t separator = materialPath.find_last_of("\\/");
    if (separator == std::string_view::npos) return name;
    return std::string(materialPath.substr(0, separator)) + "\\" + name;
}

}  // namespace

ShaderDescriptor::ShaderDescriptor() = default;

// Turns a FileError into an Error with the same text. As the constructor throws, an assignment
// from it doesn't happen, and LoadShader relies on that to keep its default description.
ShaderDescriptor::ShaderDescriptor(std::string_view path) {
    try {
        std::unique_ptr<FileBinary> file = OpenGraphicsFile(path);
        ReadFile(*file, path);
    } catch (const FileError& error) {
        stages.clear();
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }
}

ShaderDescriptor::~ShaderDescriptor() = default;

void ShaderDescriptor::ReadFile(FileBinary& file, std::string_view path) {
    const std::u16string widePath = ToWideString(path);
    uint32_t length = ReadValue<uint32_t>(file);
    char magic[5];
    file.Read(magic, 1, 5);
    uint32_t version = ReadValue<uint32_t>(file);
    // The length counts the whole file, its own four bytes included, so a cut or extended file is
    // refused. This comes before the version check, so a foreign file is reported as a wrong
    // format, not a wrong version.
    if (std::memcmp(magic, "CVSRF", 5) != 0 || length != file.GetSize()) {
        throw FileError(u"Incorrect '" + widePath + u"' file format");
    }
    if (version != kFormatVersion) {
        throw FileError(u"Incorrect '" + widePath + u"' format version, current is " + UIntToWString(kFormatVersion));
    }
    filtered = ReadFlag(file);
    alphaBlend = ReadFlag(file);
    sourceBlend = ReadValue<uint32_t>(file);
    destinationBlend = ReadValue<uint32_t>(file);
    uint32_t stageCount = ReadValue<uint32_t>(file);
    // Stages are appended as they are read: a count beyond the file ends in a short read.
    for (uint32_t i = 0; i < stageCount; ++i) {
        stages.emplace_back();
        ReadStage(file, path, stages.back());
    }
}

// Values are kept as read, without range checks. Shader copes with the zeros later:
// MakeStageAnimation raises a frame count of 0 to 1, and UpdateStage skips a grid with no columns
// or rows.
void ShaderDescriptor::ReadStage(FileBinary& file, std::string_view materialPath, ShaderStage& stage) {
    stage.mipMap = ReadFlag(file);
    stage.kind = ReadValue<uint32_t>(file);
    stage.columns = ReadValue<uint32_t>(file);
    stage.rows = ReadValue<uint32_t>(file);
    // Two bytes in the file, unlike the four-byte counts around it; a wider read would shift every
    // field after it.
    stage.frameCount = ReadValue<uint16_t>(file);
    stage.speed = ReadValue<float>(file);
    stage.wrap = ReadValue<uint32_t>(file);
    std::string name;
    file.ReadShortString(name);
    stage.fileName = BesideMaterial(materialPath, name);
}

// The index returned is the stage's place in stages: 0 for the first one added.
uint32_t ShaderDescriptor::AppendStage(ShaderStage stage, bool mipMap, bool borderClamp) {
    stage.mipMap = mipMap;
    stage.wrap = borderClamp ? 0 : 1;
    stages.push_back(std::move(stage));
    return static_cast<uint32_t>(stages.size() - 1);
}

uint32_t ShaderDescriptor::AddTextureStage(std::string_view fileName, bool mipMap, bool borderClamp) {
    ShaderStage stage;
    stage.fileName = fileName;
    return AppendStage(std::move(stage), mipMap, borderClamp);
}

uint32_t ShaderDescriptor::AddFrameSequenceStage(std::string_view fileName, uint16_t frameCount, float framesPerSecond,
                                                 bool mipMap, bool borderClamp) {
    ShaderStage stage;
    stage.kind = ShaderStage::kFrameSequence;
    stage.frameCount = frameCount;
    stage.speed = framesPerSecond;
    stage.fileName = fileName;
    return AppendStage(std::move(stage), mipMap, borderClamp);
}

// One picture holds all the cells. The frame count is given apart from the grid, so a grid of 4 by
// 2 with 6 frames plays its first six cells and leaves the last two unused.
uint32_t ShaderDescriptor::AddTileGridStage(uint32_t columns, uint32_t rows, std::string_view fileName,
                                            uint16_t frameCount, float speed, bool mipMap, bool borderClamp) {
    ShaderStage stage;
    stage.kind = ShaderStage::kTileGrid;
    stage.columns = columns;
    stage.rows = rows;
    stage.frameCount = frameCount;
    stage.speed = speed;
    stage.fileName = fileName;
    return AppendStage(std::move(stage), mipMap, borderClamp);
}

std::string ShaderDescriptor::GetFrameFileName(uint32_t stage, uint32_t frame) const {
    const ShaderStage& record = stages.at(stage);
    // Leaves room for a terminator: at most 259 characters are kept. A stage index out of range
    // has already thrown in at().
    std::string name = record.fileName.substr(0, kMaxFrameFileName - 1);
    if (name.empty() || record.kind != ShaderStage::kFrameSequence) return name;
    std::string digits = UIntToString(frame);
    // The number isn't padded, so the stored name supplies the leading zeros: "fire_000" gives
    // "fire_012" for frame 12. A longer number eats into the name: frame 1234 gives "fire1234".
    if (name.size() >= digits.size()) name.replace(name.size() - digits.size(), digits.size(), digits);
    return name;
}

void ShaderDescriptor::Apply(Model& model) const { model.SetMaterial(*this); }

}  // namespace CorvaneEngine
