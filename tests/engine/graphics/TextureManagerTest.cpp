/*
 * Tests how the texture manager shares textures by name, counts their users and drops device
 * textures by budget, age or lifetime. The fixture starts a render system and then a manager on
 * it. A frame is played by calling Bind for the textures drawn and then Update, which ages and
 * drops textures. The tests then read memory sizes, ages and the name list to see what was
 * dropped. The last test goes without the fixture to show what a manager does when there is no
 * render system.
 */
#include "engine/graphics/TextureManager.h"

#include "engine/graphics/RenderSystem_D3D8.h"
#include "tests/engine/graphics/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Texture2D;

// 64 bytes: 4 x 4 texels at 4 bytes each. The 24-bit pictures used here are also counted at 4
// bytes a texel, and no smaller levels are added.
constexpr uint32_t kSmallBytes = 4 * 4 * 4;

class TextureManagerTest : public TextureTestBase {
protected:
    void SetUp() override {
        // The render system has to come first, because a manager without one returns null instead
        // of a texture.
        renderSystem_ = &environment_.Start();
        StartTextures();
    }

    // A 4 x 4 texture made from a picture.
    Texture2D* Make(const std::string& name, bool deferred) {
        // The picture is handed over to the manager. The returned pointer stands for one use,
        // which ReleaseTexture gives back.
        return textures_->CreateTextureFromImage(name, Counting(4, 4, 24), false, deferred);
    }
    // What a material stage does when it draws with a texture.
    void Bind(Texture2D* texture) {
        // Drawing brings back the memory of a dropped texture, and the age reset keeps it through
        // the next Update even when the budget is zero.
        renderSystem_->SetTexture(0, texture);
        texture->ResetAge();
    }
    // The names come in the manager's own order, which is by name and not by creation: "attic" is
    // listed before "hall" though it is made later.
    std::vector<std::string> Names() const {
        std::vector<Texture2D*> list;
        textures_->GetTextureList(list);
        std::vector<std::string> names;
        for (Texture2D* texture : list) names.push_back(texture->GetName());
        return names;
    }

    // Borrowed from environment_, and null until SetUp has run.
    CorvaneEngine::RenderSystem_D3D8* renderSystem_ = nullptr;
};

TEST_F(TextureManagerTest, ANameIsSharedAndCountedUntilItsLastUserReleasesIt) {
    // The count starts at 1; the load and the second creation below raise it to 3.
    Texture2D* first = Make("hall", false);
    // The same name gives the same texture, whatever flags or picture come with it.
    EXPECT_EQ(textures_->LoadTexture("hall", true, true, true, 60), first);
    // The 16 x 16 picture and the deferred flag are ignored because the name exists: the width
    // stays 4 and the texture stays not deferred.
    EXPECT_EQ(textures_->CreateTextureFromImage("hall", Counting(16, 16, 32), true, true), first);
    EXPECT_EQ(first->GetUseCount(), 3u);
    EXPECT_EQ(first->GetWidth(), 4u);
    EXPECT_FALSE(first->IsDeferred());
    Make("attic", false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"attic", "hall"}));

    // Two releases take the count from 3 to 1 and a null release changes nothing, so the name must
    // still be listed. The third release removes the texture, so first must not be used after it.
    textures_->ReleaseTexture(first);
    textures_->ReleaseTexture(first);
    textures_->ReleaseTexture(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"attic", "hall"}));
    textures_->ReleaseTexture(first);
    EXPECT_EQ(Names(), (std::vector<std::string>{"attic"}));
    EXPECT_EQ(textures_->GetUsedMemory(), kSmallBytes);
}

TEST_F(TextureManagerTest, ABudgetOfZeroDropsEveryDeferredTextureNotBoundLastFrame) {
    Texture2D* a = Make("a", true);
    Texture2D* b = Make("b", true);
    Texture2D* c = Make("c", true);
    Texture2D* fixed = Make("fixed", false);
    // With no budget at all, being drawn in the last frame is the only thing that can keep a
    // deferred texture loaded.
    textures_->SetCacheSize(0);
    // Frame 1 draws everything.
    for (Texture2D* texture : {a, b, c, fixed}) Bind(texture);
    // 4 x 64 = 256 bytes stay in use although the budget is 0, since the four textures were just
    // bound.
    textures_->Update();
    EXPECT_EQ(textures_->GetUsedMemory(), 4 * kSmallBytes);
    // Frame 2 draws only b; the update before frame 3 drops a and c.
    Bind(b);
    textures_->Update();
    EXPECT_EQ(a->GetMemorySize(), 0u);
    EXPECT_EQ(b->GetMemorySize(), kSmallBytes);
    EXPECT_EQ(c->GetMemorySize(), 0u);
    EXPECT_EQ(fixed->GetMemorySize(), kSmallBytes);
    EXPECT_EQ(fixed->GetAge(), 0u);  // neither deferred nor limited: it never ages
    // A dropped texture keeps its place and its users and comes back when drawn.
    EXPECT_EQ(Names().size(), 4u);
    Bind(a);
    EXPECT_EQ(a->GetMemorySize(), kSmallBytes);
}

TEST_F(TextureManagerTest, OfTwoEquallyOldTexturesTheFirstByNameIsDroppedFirst) {
    // The texture that sorts last is made and bound first, so neither of those orders can explain
    // why "apple" is dropped.
    Texture2D* later = Make("zebra", true);
    Texture2D* earlier = Make("apple", true);
    Bind(later);
    Bind(earlier);
    textures_->Update();
    textures_->Update();
    ASSERT_EQ(later->GetAge(), earlier->GetAge());
    // The result is the memory still in use after the drop: 128 bytes before, 64 after.
    EXPECT_EQ(textures_->UnloadOldest(), kSmallBytes);
    EXPECT_EQ(earlier->GetMemorySize(), 0u);
    EXPECT_EQ(later->GetMemorySize(), kSmallBytes);
    // An older texture goes before a younger one whatever its name.
    Texture2D* young = Make("aardvark", true);
    Bind(young);
    // "zebra" has now gone three updates without being bound and "aardvark" one, so age decides
    // although "aardvark" comes first by name.
    textures_->Update();
    EXPECT_EQ(textures_->UnloadOldest(), kSmallBytes);
    EXPECT_EQ(later->GetMemorySize(), 0u);
    EXPECT_EQ(young->GetMemorySize(), kSmallBytes);
}

TEST_F(TextureManagerTest, ATextureWithALifetimeOf60LosesItsDeviceTextureWhenItsAgeReaches60) {
    WritePicture(*Counting(4, 4, 24), "smoke.png");
    // The name carries no extension; the manager finds the .png itself. The last argument is the
    // lifetime in updates, and it makes the texture age although it is not deferred.
    Texture2D* smoke = textures_->LoadTexture("pictures\\smoke", false, false, false, 60);
    Texture2D* kept = Make("kept", false);
    // Sixty updates bring the age to exactly 60 with the memory still held; the drop comes with
    // update 61.
    for (int frame = 0; frame < 60; ++frame) textures_->Update();
    EXPECT_EQ(smoke->GetAge(), 60u);
    EXPECT_EQ(smoke->GetMemorySize(), kSmallBytes);
    textures_->Update();
    EXPECT_EQ(smoke->GetMemorySize(), 0u);
    EXPECT_EQ(textures_->GetUsedMemory(), kSmallBytes);
    EXPECT_EQ(kept->GetMemorySize(), kSmallBytes);
}

TEST_F(TextureManagerTest, TrimmingWithNothingDroppableChangesNothing) {
    Make("one", false);
    Make("two", false);
    for (int frame = 0; frame < 3; ++frame) textures_->Update();
    // Neither texture is deferred or has a lifetime, so even a target of 0 drops nothing. Both
    // calls report the 128 bytes still in use, not an amount freed.
    EXPECT_EQ(textures_->Trim(0), 2 * kSmallBytes);
    EXPECT_EQ(textures_->UnloadOldest(), 2 * kSmallBytes);
    EXPECT_EQ(textures_->GetUsedMemory(), 2 * kSmallBytes);
}

TEST_F(TextureManagerTest, AMissingPictureBecomesTheCheckerboard) {
    Texture2D* missing = textures_->LoadTexture("pictures\\nowhere", false, false, false, -1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetName(), "pictures\\nowhere");
    EXPECT_EQ(missing->GetWidth(), 64u);
    EXPECT_EQ(missing->GetHeight(), 64u);
    EXPECT_EQ(missing->GetMemorySize(), 64u * 64u * 4u);
    const Platform::DeviceTexture* texture = DeviceTextureOf(missing);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Format(), Platform::TextureFormat::X8R8G8B8);
    // Eight-texel cells, yellow where the bottom-left one is.
    const uint32_t yellow = 0xFFFFFF00;
    const uint32_t black = 0xFF000000;
    // The index is row x 64 + column, and a cell is yellow when its column and row numbers add up
    // to an even number. Texel 8 lies in cell (1, 0), so it is black; the last texel lies in cell
    // (7, 7), whose sum is 14, so it is yellow.
    EXPECT_EQ(texture->Texels(0)[0], yellow);
    EXPECT_EQ(texture->Texels(0)[7 * 64 + 7], yellow);
    EXPECT_EQ(texture->Texels(0)[8], black);
    EXPECT_EQ(texture->Texels(0)[8 * 64], black);
    EXPECT_EQ(texture->Texels(0)[63 * 64 + 63], yellow);
    // The same name again is the same placeholder, not a second one.
    EXPECT_EQ(textures_->LoadTexture("pictures\\nowhere", false, false, false, -1), missing);
    EXPECT_EQ(missing->GetUseCount(), 2u);
}

// A picture named by an absolute path outside the install folder is never read: the name
// gets the checkerboard, and the log says why.
TEST_F(TextureManagerTest, APictureOutsideTheInstallFolderIsNotRead) {
    TestSupport::TempDir elsewhere;
    // The picture really exists, so a width of 64 instead of 4 shows that it was refused and not
    // merely missing.
    ASSERT_TRUE(Counting(4, 4, 24)->Save(PictureTest::EnginePath(elsewhere.Path() / "evil.tga")));
    const std::string name = PictureTest::NarrowEnginePath(elsewhere.Path() / "evil");
    // Cleared after saving, so that the search below sees only what the load logs.
    PictureTest::ClearLog();
    Texture2D* texture = textures_->LoadTexture(name, false, false, false, -1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 64u);
    const std::u16string refusal = u"(FileManager): The path '" + CorvaneEngine::ToWideString(name) +
                                   u".tga' leads out of the install folder and is refused";
    EXPECT_TRUE(PictureTest::Logged(CorvaneEngine::MessageManager::kError, PictureTest::AsError(refusal)));
}

TEST_F(TextureManagerTest, SettingTheCacheSizeIsLogged) {
    // The default budget is 256 x 1024 x 1024 bytes.
    EXPECT_EQ(textures_->GetCacheSize(), 268435456u);
    textures_->SetCacheSize(1048576);
    EXPECT_EQ(textures_->GetCacheSize(), 1048576u);
    EXPECT_TRUE(PictureTest::Logged(0, u"Cache size = 1048576"));
}

TEST(TextureManagerWithoutRenderSystem, RefusesToMakeTexturesAndSaysSo) {
    PictureTest::ClearLog();
    CorvaneEngine::TextureManager textures;
    EXPECT_EQ(textures.LoadTexture("hall", false, false, false, -1), nullptr);
    EXPECT_EQ(textures.CreateTextureFromImage("hall", std::make_unique<CorvaneEngine::Image>(), false, false), nullptr);
    EXPECT_TRUE(PictureTest::Logged(
        3, PictureTest::AsError(u"(TextureManager::LoadTexture): There is no render system for the 'hall' texture")));
    // There is no fixture behind this test, so it resets the shared message manager itself.
    CorvaneEngine::MessageManager::Reset();
}

}  // namespace
