// JPEG 2000 pictures made here with OpenJPEG's encoder, decoded by the effect kit and
// compared as R, G, B, A bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <openjpeg.h>

#include "tests/particles/decoders/EmberBitmapDecode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The write position is kept apart from the size because the encoder goes back to fill in box
// lengths once it knows them. Only a write makes the buffer longer.
struct CSink {
    Bytes bytes;
    size_t position = 0;
};

// Overwrites what is already at the position and grows the buffer when the write reaches past its
// end. A gap left by an earlier skip is filled with zeros by the resize. Returning the full count
// reports success to OpenJPEG.
OPJ_SIZE_T WriteSink(void* buffer, OPJ_SIZE_T count, void* data) {
    auto& sink = *static_cast<CSink*>(data);
    if (sink.bytes.size() < sink.position + count) sink.bytes.resize(sink.position + count);
    std::copy_n(static_cast<const uint8_t*>(buffer), count, sink.bytes.begin() + long(sink.position));
    sink.position += count;
    return count;
}

// Moves the position without writing. A negative count moves it back, since the unsigned addition
// wraps around.
OPJ_OFF_T SkipSink(OPJ_OFF_T count, void* data) {
    static_cast<CSink*>(data)->position += size_t(count);
    return count;
}

OPJ_BOOL SeekSink(OPJ_OFF_T offset, void* data) {
    static_cast<CSink*>(data)->position = size_t(offset);
    return OPJ_TRUE;
}

struct Component {
    OPJ_UINT32 precision = 8;
    OPJ_UINT32 step = 1;  // subsampling in both directions
    // Samples run row by row over the component's own reduced grid, so a 4 × 4 picture with step 2
    // has 2 × 2 = 4 of them.
    std::vector<int> samples;
};

// A lossless JP2 file of `width` × `height` pixels with the given components.
Bytes EncodeJp2(OPJ_UINT32 width, OPJ_UINT32 height, const std::vector<Component>& components) {
    std::vector<opj_image_cmptparm_t> parameters(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        parameters[i] = {};
        parameters[i].dx = parameters[i].dy = components[i].step;
        // Rounds up, so that a partly covered step still gets a sample: width 5 with step 2 gives
        // (5 + 1) / 2 = 3.
        parameters[i].w = (width + components[i].step - 1) / components[i].step;
        parameters[i].h = (height + components[i].step - 1) / components[i].step;
        parameters[i].prec = components[i].precision;
    }
    const OPJ_COLOR_SPACE space = components.size() >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
    opj_image_t* image = opj_image_create(OPJ_UINT32(components.size()), parameters.data(), space);
    // opj_image_create is given component sizes alone, so the picture's own extent is set by hand.
    // The encoder works from it.
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < components.size(); ++i) {
        // OpenJPEG has allocated w × h values for the component, so the samples must not outnumber
        // them.
        std::copy(components[i].samples.begin(), components[i].samples.end(), image->comps[i].data);
    }
    // With two or four components the last one is alpha. It has to be marked, because the colour
    // space says nothing about it.
    if (components.size() == 4 || components.size() == 2) image->comps[components.size() - 1].alpha = 1;

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    // One resolution means no halving of the picture, which suits pictures as small as 1 × 1.
    settings.numresolution = 1;
    settings.tcp_numlayers = 1;
    // A rate of 0 in a single layer keeps all the data. Together with the default reversible
    // transform this makes the coding lossless, so the tests can compare exact bytes.
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    CSink sink;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // The null argument is the function that would free the user data; the sink is a local here
    // and needs none.
    opj_stream_set_user_data(stream, &sink, nullptr);
    opj_stream_set_write_function(stream, WriteSink);
    opj_stream_set_skip_function(stream, SkipSink);
    opj_stream_set_seek_function(stream, SeekSink);
    // The four steps must run in this order, and the first failure skips the rest. The clean-up
    // below runs either way, and a failure is reported after it.
    const bool encoded = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                         opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(encoded);
    return sink.bytes;
}

using EmberTest::Decode;
using EmberTest::Decoded;

TEST(EmberJpeg2000Test, PicturesDecodeToRgbaRowsFromTheTop) {
    struct Case {
        const char* name;
        OPJ_UINT32 width, height;
        std::vector<Component> components;
        Bytes expected;
    };
    // Components are given plane by plane and expected pixel by pixel: the first RGB pixel takes
    // the first sample of each plane, 10, 50, 90. A 16-bit sample is cut to its high byte, so
    // 0xABCD becomes 0xAB and 0x0102 becomes 1.
    const Case cases[] = {
        {"RGB",
         2,
         2,
         {{8, 1, {10, 20, 30, 40}}, {8, 1, {50, 60, 70, 80}}, {8, 1, {90, 100, 110, 255}}},
         {10, 50, 90, 255, 20, 60, 100, 255, 30, 70, 110, 255, 40, 80, 255, 255}},
        {"grey", 3, 1, {{8, 1, {0, 128, 255}}}, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"grey with alpha", 1, 2, {{8, 1, {7, 9}}, {8, 1, {100, 200}}}, {7, 7, 7, 100, 9, 9, 9, 200}},
        {"RGBA", 1, 1, {{8, 1, {1}}, {8, 1, {2}}, {8, 1, {3}}, {8, 1, {4}}}, {1, 2, 3, 4}},
        {"16-bit grey keeps the high byte", 2, 1, {{16, 1, {0xABCD, 0x0102}}}, {0xAB, 0xAB, 0xAB, 255, 1, 1, 1, 255}},
    };
    for (const Case& c : cases) {
        const Decoded d = Decode(EncodeJp2(c.width, c.height, c.components));
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, int(c.width)) << c.name;
        EXPECT_EQ(d.height, int(c.height)) << c.name;
        EXPECT_EQ(d.rgba, c.expected) << c.name;
    }
}

TEST(EmberJpeg2000Test, BrokenOrMismatchedPicturesFailWithoutAPicture) {
    const Bytes rgb = EncodeJp2(
        4, 4, {{8, 1, std::vector<int>(16, 9)}, {8, 1, std::vector<int>(16, 8)}, {8, 1, std::vector<int>(16, 7)}});
    // The first 40 bytes end inside the JP2 header boxes, before any coded samples. The subsampled
    // file is complete and valid; it is refused because its second and third planes are 2 × 2
    // beside a first plane of 4 × 4.
    const std::pair<const char*, Bytes> cases[] = {
        {"cut short", Bytes(rgb.begin(), rgb.begin() + long(rgb.size() * 2 / 3))},
        {"header only", Bytes(rgb.begin(), rgb.begin() + 40)},
        {"subsampled chroma",
         EncodeJp2(4, 4,
                   {{8, 1, std::vector<int>(16, 9)}, {8, 2, std::vector<int>(4, 8)}, {8, 2, std::vector<int>(4, 7)}})},
    };
    for (const auto& [name, bytes] : cases) EmberTest::ExpectNoPicture(Decode(bytes), name);
}

}  // namespace
