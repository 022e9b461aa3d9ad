/*
 * Flattens a material into one byte string: the switches as bytes of 1 or 0, the blend factors,
 * then the stages in list order. Field order and widths are the format itself, so a reader has to
 * match every change here.
 */
#include "authoring/MaterialWriter.h"

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {

std::string MaterialWriter::Build(const CorvaneEngine::ShaderDescriptor& material, uint32_t version) {
    ByteWriter out;
    out.BeginFile("CVSRF", version);
    out.U8(material.filtered ? 1 : 0);
    out.U8(material.alphaBlend ? 1 : 0);
    out.U32(material.sourceBlend);
    out.U32(material.destinationBlend);
    // Stage records differ in length with their file names, so the count must come first.
    out.U32(static_cast<uint32_t>(material.stages.size()));
    for (const CorvaneEngine::ShaderStage& stage : material.stages) {
        out.U8(stage.mipMap ? 1 : 0);
        out.U32(stage.kind);
        out.U32(stage.columns);
        out.U32(stage.rows);
        out.U16(stage.frameCount);
        out.F32(stage.speed);
        out.U32(stage.wrap);
        out.ShortString(stage.fileName);
    }
    return out.TakeFile();
}

void MaterialWriter::WriteTo(const std::filesystem::path& file, const CorvaneEngine::ShaderDescriptor& material) {
    WriteFile(file, Build(material));
}

}  // namespace Authoring
