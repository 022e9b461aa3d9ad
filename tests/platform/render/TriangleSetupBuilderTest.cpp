/*
 * Compares two routes from float vertex channels to a packed colour: PackColor directly, and the
 * colour planes from Build converted back from fixed point. The channel table covers whole values,
 * fractions around rounding points, numbers far out of range and NaN, where clamping and rounding
 * could make the routes differ.
 */
#include "platform/render/PixelMath.h"
#include "platform/render/TriangleSetupBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Platform;

// The fast loops shade a constant-coloured triangle with its packed colour, the reference with
// its colour planes: the two must agree for any vertex colour, whole channels or not.
TEST(TriangleSetupBuilder, PackedColourIsWhatTheColourPlanesGive) {
    const float kChannels[] = {0.0f,    1.0f,   128.0f, 255.0f,  127.5f,
                               127.49f, 0.5f,   254.5f, 254.99f, 255.4f,
                               255.5f,  256.0f, 300.0f, -0.4f,   -0.5f,
                               -1.0f,   1e-30f, 1e20f,  -1e20f,  std::numeric_limits<float>::quiet_NaN()};
    DrawState state;
    RenderTarget target;
    target.width = target.height = 16;
    for (float channel : kChannels) {
        ClipVertex clip;
        // The channels differ so that one triangle tests several cases: 300 gives 300, -45, 150
        // and 300.
        clip.color[0] = channel, clip.color[1] = 255 - channel, clip.color[2] = channel / 2, clip.color[3] = channel;
        ScreenVertex a, b, c;
        a.x = 1, a.y = 1, b.x = 12, b.y = 2, c.x = 3, c.y = 11;
        // All corners share one colour, so the planes are flat and their base values are enough to
        // compare.
        a.clip = b.clip = c.clip = &clip;
        TriangleSetup setup;
        ASSERT_TRUE(TriangleSetupBuilder::Build(a, b, c, state, target, setup)) << channel;
        const uint32_t fromPlanes = PixelMath::Pack(
            PixelMath::ColorFromFixed(setup.color[3].base), PixelMath::ColorFromFixed(setup.color[0].base),
            PixelMath::ColorFromFixed(setup.color[1].base), PixelMath::ColorFromFixed(setup.color[2].base));
        EXPECT_EQ(TriangleSetupBuilder::PackColor(clip.color), fromPlanes) << "channel " << channel;
        if (setup.constantColor) {
            EXPECT_EQ(setup.packedColor, fromPlanes) << "channel " << channel;
        }
    }
}

}  // namespace
