// The reduced copies of textures drawn smaller than they are: a changed texture gets a new
// copy, but a texture changing in every scene (a video) gets none.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "platform/render/DeviceTexture.h"
#include "platform/render/MinifiedTextureCache.h"

namespace {

using namespace Platform;

void Repaint(DeviceTexture& texture, uint32_t colour) {
    LockedRect locked;
    ASSERT_EQ(texture.LockRect(0, locked), RenderResult::Ok);
    for (uint32_t y = 0; y < texture.Height(); ++y) {
        for (uint32_t x = 0; x < texture.Width(); ++x) {
            static_cast<uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x] = colour;
        }
    }
    texture.UnlockRect(0);
}

uint32_t FirstTexel(const std::shared_ptr<DeviceTexture>& copy) { return copy ? copy->Texels(0)[0] : 0; }

TEST(MinifiedTextureCache, TextureChangingEverySceneGetsNoCopyUntilItRests) {
    MinifiedTextureCache cache;
    DeviceTexture video(16, 16, 1, TextureFormat::A8R8G8B8);
    auto scene = [&](uint32_t colour) {
        cache.BeginScene();
        if (colour != 0) Repaint(video, colour);
        return cache.Find(video, 8, 8);
    };
    EXPECT_EQ(FirstTexel(scene(0xFF000010u)), 0xFF000010u) << "a first change still gets its copy";
    EXPECT_EQ(scene(0xFF000020u), nullptr) << "changed in two scenes in a row";
    EXPECT_EQ(scene(0xFF000030u), nullptr);
    EXPECT_EQ(FirstTexel(scene(0)), 0xFF000030u) << "unchanged for a scene";
    EXPECT_EQ(FirstTexel(scene(0xFF000040u)), 0xFF000040u);
}

TEST(MinifiedTextureCache, TextureChangedOnceAfterManyScenesGetsItsNewCopy) {
    MinifiedTextureCache cache;
    DeviceTexture label(16, 16, 1, TextureFormat::A8R8G8B8);
    Repaint(label, 0xFF101010u);
    for (int i = 0; i < 5; ++i) {
        cache.BeginScene();
        ASSERT_EQ(FirstTexel(cache.Find(label, 8, 8)), 0xFF101010u);
    }
    cache.BeginScene();
    Repaint(label, 0xFF202020u);
    EXPECT_EQ(FirstTexel(cache.Find(label, 8, 8)), 0xFF202020u);
    EXPECT_EQ(FirstTexel(cache.Find(label, 4, 4)), 0xFF202020u) << "a second size in the same scene";
}

// A texture made where a freed one lay is a new texture, not the old one changing: drawn
// smaller in the next scene, it gets its copy like any new texture.
TEST(MinifiedTextureCache, ATextureMadeWhereAFreedOneLayGetsItsCopy) {
    MinifiedTextureCache cache;
    alignas(DeviceTexture) unsigned char storage[sizeof(DeviceTexture)];
    for (uint32_t colour : {0xFF000010u, 0xFF000020u, 0xFF000030u}) {
        auto* texture = new (storage) DeviceTexture(16, 16, 1, TextureFormat::A8R8G8B8);
        Repaint(*texture, colour);
        cache.BeginScene();
        EXPECT_EQ(FirstTexel(cache.Find(*texture, 8, 8)), colour);
        texture->~DeviceTexture();
    }
}

}  // namespace
