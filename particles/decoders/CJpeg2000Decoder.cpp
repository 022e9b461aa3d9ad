/*
 * Decodes a JP2 picture held in memory by giving OpenJPEG three callbacks over the byte vector.
 * Decode reads the header first, checks the component layout and allocates the output, and only
 * then starts the costly decompression. The layout is checked again on the decoded image before
 * Convert indexes its sample arrays, because Convert does no checks of its own. Smart pointers
 * release the library's objects on every return.
 */
#include "particles/decoders/CJpeg2000Decoder.h"

#include <algorithm>
#include <memory>

#include <openjpeg.h>

#include "particles/decoders/CBitmapLoader.h"

namespace CBitmapIO {

namespace {

constexpr OPJ_UINT32 kMaximumPrecision = 16;

// Holds a reference, so the vector must outlive the stream. The position stays between 0 and the
// size, since the callbacks check or clamp each move.
struct CMemoryStream {
    const std::vector<uint8_t>& bytes;
    OPJ_OFF_T position = 0;

    OPJ_OFF_T Remaining() const { return static_cast<OPJ_OFF_T>(bytes.size()) - position; }
};

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* data) {
    auto& stream = *static_cast<CMemoryStream*>(data);
    const auto available = static_cast<OPJ_SIZE_T>(stream.Remaining());
    // OpenJPEG takes the value -1 as the end of the stream; a count of 0 would not tell it that.
    if (available == 0) return static_cast<OPJ_SIZE_T>(-1);
    const OPJ_SIZE_T taken = std::min(count, available);
    std::copy_n(stream.bytes.data() + stream.position, taken, static_cast<uint8_t*>(buffer));
    stream.position += static_cast<OPJ_OFF_T>(taken);
    return taken;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* data) {
    auto& stream = *static_cast<CMemoryStream*>(data);
    // A skip past the end fails without moving, so truncated data is noticed here and not at a
    // later read.
    if (count < 0 || count > stream.Remaining()) return -1;
    stream.position += count;
    return count;
}

OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* data) {
    auto& stream = *static_cast<CMemoryStream*>(data);
    if (offset < 0 || offset > static_cast<OPJ_OFF_T>(stream.bytes.size())) return OPJ_FALSE;
    stream.position = offset;
    return OPJ_TRUE;
}

struct CCodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct CStreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct CImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// A sample brought to 8 bits: signed samples are lifted to unsigned, deeper ones shifted down.
uint8_t ToByte(const opj_image_comp_t& component, size_t index) {
    // A signed 12-bit sample runs from -2048 to 2047. Adding 2048 gives 0 to 4095, and the shift
    // by 4 gives 0 to 255. The 64-bit type leaves room for the addition, and the clamp catches
    // samples outside their declared precision.
    int64_t value = component.data[index];
    if (component.sgnd) value += int64_t{1} << (component.prec - 1);
    if (component.prec > 8) value >>= component.prec - 8;
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Components past the fourth are ignored, so they are not checked either.
OPJ_UINT32 UsedComponents(const opj_image_t& image) {
    return image.comps == nullptr ? 0 : std::min<OPJ_UINT32>(image.numcomps, 4);
}

// Convert uses one index for all components, which works only if each has exactly one sample per
// pixel. The precision range also keeps the shifts in ToByte valid: 0 would give a shift by -1.
bool ComponentsFit(const opj_image_t& image, OPJ_UINT32 used, OPJ_UINT32 width, OPJ_UINT32 height) {
    if (used == 0) return false;
    for (OPJ_UINT32 i = 0; i < used; ++i) {
        const opj_image_comp_t& component = image.comps[i];
        if (component.w != width || component.h != height || component.dx != 1 || component.dy != 1) return false;
        if (component.prec == 0 || component.prec > kMaximumPrecision) return false;
    }
    return true;
}

// After the header alone the components have no samples yet, so this is asked only once decoding
// is done.
bool HasData(const opj_image_t& image, OPJ_UINT32 used) {
    for (OPJ_UINT32 i = 0; i < used; ++i) {
        if (image.comps[i].data == nullptr) return false;
    }
    return true;
}

void Convert(const opj_image_t& image, OPJ_UINT32 used, uint8_t defaultAlpha, CBitmapLoader& out) {
    const bool colour = used >= 3;
    // With one or two components the alpha can only be the second, with three or four only the
    // fourth. Where that component is absent, the default is used.
    const OPJ_UINT32 alphaIndex = colour ? 3 : 1;
    const size_t count = static_cast<size_t>(out.GetWidth()) * static_cast<size_t>(out.GetHeight());
    uint8_t* target = out.GetPixels();
    for (size_t i = 0; i < count; ++i, target += 4) {
        target[0] = ToByte(image.comps[0], i);
        target[1] = ToByte(image.comps[colour ? 1 : 0], i);
        target[2] = ToByte(image.comps[colour ? 2 : 0], i);
        target[3] = used > alphaIndex ? ToByte(image.comps[alphaIndex], i) : defaultAlpha;
    }
}

}  // namespace

bool CJpeg2000Decoder::Decode(const std::vector<uint8_t>& bytes, uint8_t defaultAlpha, CBitmapLoader& out) {
    CMemoryStream memory{bytes};
    std::unique_ptr<opj_stream_t, CStreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    std::unique_ptr<opj_codec_t, CCodecDeleter> codec(opj_create_decompress(OPJ_CODEC_JP2));
    if (!stream || !codec) return false;
    // The null argument means no function frees the user data, as memory lives on this stack
    // frame.
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_stream_set_read_function(stream.get(), ReadStream);
    opj_stream_set_skip_function(stream.get(), SkipStream);
    opj_stream_set_seek_function(stream.get(), SeekStream);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict mode makes OpenJPEG fail on truncated data instead of returning a partly decoded
    // picture.
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return false;

    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) return false;
    std::unique_ptr<opj_image_t, CImageDeleter> image(header);
    // These are the far edges on the reference grid. They equal the size only for a picture
    // starting at the origin; with an offset the component sizes differ from them and
    // ComponentsFit refuses.
    const OPJ_UINT32 width = image->x1;
    const OPJ_UINT32 height = image->y1;
    if (!ComponentsFit(*image, UsedComponents(*image), width, height) || !out.Allocate(width, height)) return false;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get())) {
        return false;
    }
    // Decoding may expand a palette into new components, so they are checked again.
    const OPJ_UINT32 used = UsedComponents(*image);
    if (!ComponentsFit(*image, used, width, height) || !HasData(*image, used)) return false;
    Convert(*image, used, defaultAlpha, out);
    return true;
}

}  // namespace CBitmapIO
