/*
 * Drives the render system against a recording device and checks which calls reach that device and
 * with what values. Most tests follow one path: construct an environment, call Start, forget the
 * calls made during start-up, act through the renderer, then count or read back what was recorded.
 * The device's replies are scripted through its cooperative level and failing calls, so loss,
 * reset and creation failure run without graphics hardware. Start has to come before the recorded
 * device is used, and forgetting calls at the right moment matters, because the counts otherwise
 * include earlier steps.
 */
#include "engine/core/FatalError.h"
#include "engine/core/Matrix4.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/StageTexture.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/system/ManualClock.h"
#include "platform/system/Utf8.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Color;
using CorvaneEngine::Matrix4;
using CorvaneEngine::RenderSystem;
using Platform::RenderState;
using Platform::TextureStageState;

// Matches a part of a message against the entire list the message manager holds, so a hit proves
// that the text was logged at some point, not that the latest step logged it. The result is false
// when there are no messages.
bool LoggedContaining(const std::u16string& part) {
    for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
        if (message.text.find(part) != std::u16string::npos) return true;
    }
    return false;
}

// Covers both halves of the cache: values equal to the defaults are skipped from the start, and a
// changed value is sent the first time and skipped the second.
TEST(RenderStateCache, AStateSetTwiceReachesTheDeviceOnce) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;

    // Defaults are cached too: setting a default right after start sends nothing.
    device.ForgetCalls();
    renderSystem.SetAlphaBlend(false);
    renderSystem.SetBlend(0, 0);
    renderSystem.SetCullMode(0);
    renderSystem.SetTexture(0, nullptr);
    renderSystem.SetTextureFilter(3, 1);
    EXPECT_TRUE(device.Calls().empty());

    // The name labels a failure, set performs one state change with fixed arguments, and count
    // reads how often the matching device call was recorded.
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<size_t()> count;
    };
    // Returns a counter to be run later. The state is captured by value because the parameter is
    // gone by the time the counter runs; the device is captured by reference so that the counter
    // sees calls recorded afterwards.
    auto renderStateCount = [&](RenderState state) {
        return [&device, state] { return device.CountRenderState(state); };
    };
    // The stage is fixed at 2, so the cases that use this counter have to set their state on stage
    // 2 as well, or the count stays 0.
    auto stageStateCount = [&](TextureStageState state) {
        return [&device, state] { return device.CountStageState(2, state); };
    };
    // Each value must differ from the start-up default. A default would be skipped on the first
    // call too and give a count of 0: filter 1 is a default above, so the filter case uses 0.
    const Case cases[] = {
        {"alpha blend", [&] { renderSystem.SetAlphaBlend(true); }, renderStateCount(RenderState::AlphaBlendEnable)},
        {"cull mode", [&] { renderSystem.SetCullMode(2); }, renderStateCount(RenderState::CullMode)},
        {"lighting", [&] { renderSystem.SetLighting(true); }, renderStateCount(RenderState::Lighting)},
        {"normalize", [&] { renderSystem.SetNormalizeNormals(true); }, renderStateCount(RenderState::NormalizeNormals)},
        {"depth test", [&] { renderSystem.SetZ(true); }, renderStateCount(RenderState::ZEnable)},
        {"depth write", [&] { renderSystem.SetZWrite(false); }, renderStateCount(RenderState::ZWriteEnable)},
        {"stencil", [&] { renderSystem.SetStencil(true); }, renderStateCount(RenderState::StencilEnable)},
        {"ambient",
         [&] {
             renderSystem.SetAmbientColor(Color{0.2f, 0.3f, 0.4f, 1});
         },
         renderStateCount(RenderState::Ambient)},
        {"filter", [&] { renderSystem.SetTextureFilter(2, 0); }, stageStateCount(TextureStageState::MipFilter)},
        {"address u", [&] { renderSystem.SetTextureAddressU(2, 0); }, stageStateCount(TextureStageState::AddressU)},
        {"address v", [&] { renderSystem.SetTextureAddressV(2, 0); }, stageStateCount(TextureStageState::AddressV)},
        {"texture transform", [&] { renderSystem.SetTextureTransform(2, 0.5f, 0.5f, 0.25f, 0); },
         [&] { return device.CountTransform(Platform::TextureTransformOf(2)); }},
        {"world",
         [&] {
             renderSystem.SetWorldMatrix(CorvaneEngine::MakeTranslationMatrix({1, 2, 3}));
         },
         [&] { return device.CountTransform(Platform::TransformKind::World); }},
        {"view",
         [&] {
             renderSystem.SetViewMatrix(CorvaneEngine::MakeTranslationMatrix({4, 5, 6}));
         },
         [&] { return device.CountTransform(Platform::TransformKind::View); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgetting inside the loop keeps a case from counting calls made by the one before it.
        device.ForgetCalls();
        c.set();
        // The same setter runs again with equal arguments. A count of 2 would mean the cache is
        // not consulted, and 0 that the change was lost.
        c.set();
        EXPECT_EQ(c.count(), 1u);
    }
}

TEST(RenderStateCache, MatricesAndColoursCompareWithTheTolerance) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    device.ForgetCalls();

    Matrix4 world;
    // A change of 0.0001 from the identity is still treated as equal, so the world matrix is not
    // sent.
    world.m[3] = 0.0001f;
    renderSystem.SetWorldMatrix(world);
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::World), 0u);
    // This also shows that a skipped value is not cached. Measured from the identity the change is
    // 0.0002 and is sent; measured from the skipped 0.0001 it would be 0.0001 again and be
    // dropped.
    world.m[3] = 0.0002f;
    renderSystem.SetWorldMatrix(world);
    ASSERT_EQ(device.CountTransform(Platform::TransformKind::World), 1u);
    // The device takes the transpose: the translation in the last row.
    EXPECT_FLOAT_EQ(device.TransformValue(Platform::TransformKind::World)[12], 0.0002f);

    // Colours differ from 0.0001 on (inclusive), texture transforms only above it.
    renderSystem.SetAmbientColor(Color{0.00005f, 0, 0, 1});
    // The cached ambient colour is still the default black here, and 0.00005 lies below the
    // tolerance.
    EXPECT_EQ(device.CountRenderState(RenderState::Ambient), 0u);
    renderSystem.SetAmbientColor(Color{0.00025f, 0, 0, 1});
    EXPECT_EQ(device.CountRenderState(RenderState::Ambient), 1u);
    // Scale and offset go through the same comparison: a scale off by 0.00005 is ignored, while an
    // offset of 0.0002 below sends the whole matrix.
    renderSystem.SetTextureTransform(0, 1.00005f, 1, 0, 0);
    EXPECT_EQ(device.CountTransform(Platform::TextureTransformOf(0)), 0u);
    renderSystem.SetTextureTransform(0, 1, 1, 0.0002f, 0);
    EXPECT_EQ(device.CountTransform(Platform::TextureTransformOf(0)), 1u);
    Platform::Matrix4 texture = device.TransformValue(Platform::TextureTransformOf(0));
    EXPECT_FLOAT_EQ(texture[8], 0.0002f);  // u' = su u + ou: the offset sits in the third row
    EXPECT_EQ(texture[10], 1.0f);

    // The view goes over with its z column negated.
    Matrix4 view;
    // Elements 2 and 14 belong to the column that changes sign. Unlike the world translation,
    // which moves from index 3 to 12, view elements keep their index: 3 at index 14 arrives there
    // as -3.
    view.m[2] = 0.5f;
    view.m[14] = 3;
    renderSystem.SetViewMatrix(view);
    Platform::Matrix4 sent = device.TransformValue(Platform::TransformKind::View);
    EXPECT_EQ(sent[2], -0.5f);
    EXPECT_EQ(sent[14], -3.0f);
    // The identity's 1 on the diagonal is negated as well, while element 0 lies outside that
    // column and stays 1.
    EXPECT_EQ(sent[10], -1.0f);
    EXPECT_EQ(sent[0], 1.0f);
}

TEST(RenderStateCache, BlendCodesAndPackedColours) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    device.ForgetCalls();

    // Source and destination are cached as a pair. Going from (4, 5) to (4, 1) changes just the
    // destination, yet both counts reach 2.
    renderSystem.SetBlend(4, 5);
    renderSystem.SetBlend(4, 1);  // a new destination with the same source sends both
    EXPECT_EQ(device.CountRenderState(RenderState::SourceBlend), 2u);
    EXPECT_EQ(device.CountRenderState(RenderState::DestinationBlend), 2u);

    using Platform::BlendFactor;
    // Codes 0 and 1 share a factor, and 200 stands for codes past the end of the table, which fall
    // back to Zero like code 11.
    const std::pair<uint32_t, BlendFactor> codes[] = {
        {0, BlendFactor::One},
        {1, BlendFactor::One},
        {2, BlendFactor::DestinationColor},
        {3, BlendFactor::InverseDestinationColor},
        {4, BlendFactor::SourceAlpha},
        {5, BlendFactor::InverseSourceAlpha},
        {6, BlendFactor::DestinationAlpha},
        {7, BlendFactor::InverseDestinationAlpha},
        {8, BlendFactor::SourceAlphaSaturated},
        {9, BlendFactor::SourceColor},
        {10, BlendFactor::InverseSourceColor},
        {11, BlendFactor::Zero},
        {200, BlendFactor::Zero},
    };
    for (auto [code, factor] : codes) {
        // Using one code for both sides checks the source and destination mappings in a single
        // call.
        renderSystem.SetBlend(code, code);
        EXPECT_EQ(device.RenderStateValue(RenderState::SourceBlend), static_cast<uint32_t>(factor)) << code;
        EXPECT_EQ(device.RenderStateValue(RenderState::DestinationBlend), static_cast<uint32_t>(factor)) << code;
    }

    // Each channel is trunc(c × 255) taken modulo 256.
    renderSystem.SetAmbientColor(Color{0.5f, 1.2f, -0.1f, 1});
    // Alpha comes first, then red, green and blue. 0.5 gives 127.5, cut to 0x7F; 1.2 gives 306,
    // and 306 - 256 = 50 is 0x32; -0.1 gives -25.5, cut to -25, and 256 - 25 = 231 is 0xE7.
    EXPECT_EQ(device.RenderStateValue(RenderState::Ambient), 0xFF7F32E7u);
    EXPECT_EQ(CorvaneEngine::RenderSystem_D3D8::PackColor(Color{0, 0, 0, 1}), 0xFF000000u);
}

TEST(RenderStateCache, EverythingIsSentAgainAfterAReset) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    // Moves one state off its default before the reset, so the later check can tell a return to
    // defaults from a replay of the last values.
    renderSystem.SetAlphaBlend(true);
    device.ForgetCalls();

    device.SetCooperativeLevel(Platform::RenderResult::DeviceNotReset);
    // With the device reporting that it can be reset, a single check performs the whole reset and
    // leaves no request pending.
    renderSystem.CheckDeviceState();

    EXPECT_EQ(device.Count("Reset"), 1u);
    EXPECT_TRUE(renderSystem.IsDeviceReady());
    EXPECT_FALSE(renderSystem.IsResetPending());
    EXPECT_FALSE(renderSystem.IsResetPossible());
    // The count covers the environment's whole life, so it includes start-up. The window is
    // activated when the renderer starts but not when it is restored after a reset.
    EXPECT_EQ(environment.window->restoreCalls, 2);
    EXPECT_FALSE(environment.window->lastActivate);
    // Defaults reach the device again, whatever was cached before.
    for (RenderState state :
         {RenderState::AlphaBlendEnable, RenderState::Ambient, RenderState::SourceBlend, RenderState::DestinationBlend,
          RenderState::CullMode, RenderState::Lighting, RenderState::NormalizeNormals, RenderState::ZEnable,
          RenderState::ZWriteEnable, RenderState::StencilEnable, RenderState::ColorVertex,
          RenderState::DiffuseMaterialSource, RenderState::AmbientMaterialSource}) {
        // Exactly one call per state: the reset has to bypass the cache comparison, since most of
        // these values equal what was cached, and must not send a state twice.
        EXPECT_EQ(device.CountRenderState(state), 1u) << static_cast<int>(state);
    }
    // Alpha blending was on before the reset and is off now, so callers have to set their own
    // states again after a reset.
    EXPECT_EQ(device.RenderStateValue(RenderState::AlphaBlendEnable), 0u);
    for (uint32_t stage = 0; stage < 8; ++stage) {
        for (TextureStageState state :
             {TextureStageState::MaxAnisotropy, TextureStageState::MagnificationFilter, TextureStageState::AddressU,
              TextureStageState::AddressV, TextureStageState::ColorOperation, TextureStageState::AlphaOperation}) {
            // At least one call is required here rather than exactly one, which leaves room for a
            // stage state to be written more than once during the reset.
            EXPECT_GE(device.CountStageState(stage, state), 1u) << stage;
        }
        EXPECT_EQ(device.CountTransform(Platform::TextureTransformOf(stage)), 1u);
    }
    // Stage 0 starts with alpha modulation and stage 1 with alpha disabled, so the stages do not
    // share one set of defaults.
    EXPECT_EQ(device.StageStateValue(0, TextureStageState::AlphaOperation),
              static_cast<uint32_t>(Platform::TextureOperation::Modulate));
    EXPECT_EQ(device.StageStateValue(1, TextureStageState::AlphaOperation),
              static_cast<uint32_t>(Platform::TextureOperation::Disable));
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::View), 1u);
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::World), 1u);
    // View and world go out again with the reset, but the projection does not; it has to be set by
    // whoever needs it.
    EXPECT_EQ(device.CountTransform(Platform::TransformKind::Projection), 0u);
    EXPECT_EQ(device.Count("SetMaterial"), 1u);
    EXPECT_FLOAT_EQ(device.LastMaterial().ambient.r, 0.6f);

    // With no lights and the default ambient colour, the next light update sends nothing.
    CorvaneEngine::LightManager::Instance(new CorvaneEngine::LightManager);
    device.ForgetCalls();
    // The light manager was just replaced by a fresh one, so Apply works from its initial state
    // and leftovers from other tests cannot cause a call.
    CorvaneEngine::LightManager::Instance()->Apply();
    EXPECT_TRUE(device.Calls().empty());
}

// Tells the two device replies apart: DeviceLost means wait, DeviceNotReset means a reset may be
// tried. Suspending the window holds back the reset even when the device would allow it.
TEST(DeviceCheck, ALostDeviceWaitsUntilItCanBeReset) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;

    device.SetCooperativeLevel(Platform::RenderResult::DeviceLost);
    renderSystem.CheckDeviceState();
    EXPECT_FALSE(renderSystem.IsDeviceReady());
    EXPECT_FALSE(renderSystem.IsResetPossible());
    EXPECT_EQ(device.Count("Reset"), 0u);

    // Nothing is drawn or presented, and nothing is logged.
    size_t lines = GraphicsTestEnvironment::LogLineCount();
    device.ForgetCalls();
    renderSystem.BeginScene();
    renderSystem.EndScene();
    renderSystem.SwapBuffers();
    // Buffers can still be created while the device is lost; making them records no device call
    // and logs nothing.
    auto indices = renderSystem.CreateIndexBuffer(false, 3);
    auto vertices = renderSystem.CreateVertexBuffer(false, true, 3);
    renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), 1);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(GraphicsTestEnvironment::LogLineCount(), lines);

    // While the window is suspended no reset is tried.
    device.SetCooperativeLevel(Platform::RenderResult::DeviceNotReset);
    // The check notes that a reset is possible but leaves it undone until the window is no longer
    // suspended, so the next check can go ahead at once.
    environment.window->SetSuspended(true);
    renderSystem.CheckDeviceState();
    EXPECT_TRUE(renderSystem.IsResetPossible());
    EXPECT_EQ(device.Count("Reset"), 0u);
    environment.window->SetSuspended(false);
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.Count("Reset"), 1u);
    EXPECT_TRUE(renderSystem.IsDeviceReady());
}

TEST(DeviceCheck, FailedResetsAreRetriedEveryThreeSecondsThenTheWindowIsMinimised) {
    // The clock is installed before the environment starts, so the renderer reads manual time from
    // the beginning. Locals are destroyed in reverse order, so the environment also goes away
    // before the clock does.
    Platform::ManualClock clock(1000);
    Platform::ScopedClock installed(clock);
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    // The scripted failure stays in force for later calls until it is replaced by Ok, so one line
    // covers all fifteen attempts.
    device.FailCalls("Reset", Platform::RenderResult::DeviceLost);
    device.SetCooperativeLevel(Platform::RenderResult::DeviceNotReset);

    // The first attempt is made without waiting; the interval applies between attempts.
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.Count("Reset"), 1u);
    EXPECT_TRUE(LoggedContaining(u"Direct3D Subsystem (RenderSystem_D3D8::ResetDevice): Device lost!"));
    // The limit is inclusive: 2999 ms after the first attempt nothing happens, and one more
    // millisecond brings the second.
    clock.Advance(2999);
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.Count("Reset"), 1u);
    clock.Advance(1);
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.Count("Reset"), 2u);

    // Attempts 3 to 15 come one interval apart. Starting at 1000 ms, attempt n falls at 1000 +
    // 3000 × (n - 1), so the fifteenth is at 43000 ms.
    for (int attempt = 3; attempt <= 15; ++attempt) {
        clock.Advance(3000);
        renderSystem.CheckDeviceState();
    }
    EXPECT_EQ(device.Count("Reset"), 15u);
    EXPECT_EQ(environment.window->minimiseCalls, 1);
    // After the fifteenth failure the window is minimised once and the possible flag is dropped,
    // but the request stays pending, so a later check can still try again.
    EXPECT_FALSE(renderSystem.IsResetPossible());
    EXPECT_TRUE(renderSystem.IsResetPending());

    // The device comes back: the next attempt succeeds and the count starts over.
    device.FailCalls("Reset", Platform::RenderResult::Ok);
    clock.Advance(3000);
    renderSystem.CheckDeviceState();
    EXPECT_TRUE(renderSystem.IsDeviceReady());
    // The attempt counter is not reached through the base class here, hence the cast to the
    // Direct3D implementation.
    EXPECT_EQ(static_cast<CorvaneEngine::RenderSystem_D3D8&>(renderSystem).GetResetAttempts(), 0u);
}

TEST(DeviceCheck, AnisotropyFollowsTheSettingWithinTheDeviceLimit) {
    GraphicsTestEnvironment environment;
    auto graphics = std::make_unique<RecordingGraphicsInterface>();
    graphics->caps.maxAnisotropy = 8;
    RenderSystem& renderSystem = environment.Start(std::move(graphics));
    RecordingGraphicsDevice& device = *environment.device;
    // Held by reference because the check writes the corrected setting back into the variable
    // itself.
    int32_t& anisotropy = *environment.AnisotropyVariable();

    anisotropy = 0;
    // 0 is raised to 1, the lowest value accepted, and 16 below is lowered to the device's limit
    // of 8.
    renderSystem.CheckDeviceState();
    EXPECT_EQ(anisotropy, 1);
    anisotropy = 16;
    device.ForgetCalls();
    renderSystem.CheckDeviceState();
    EXPECT_EQ(anisotropy, 8);
    for (uint32_t stage = 0; stage < 8; ++stage) {
        EXPECT_EQ(device.StageStateValue(stage, TextureStageState::MaxAnisotropy), 8u);
    }
    device.ForgetCalls();
    // The setting is already 8, so a further check sends nothing; the value is compared before the
    // stages are touched.
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.CountStageState(0, TextureStageState::MaxAnisotropy), 0u);

    // A stage's filter turns anisotropic only when the filter is next applied.
    anisotropy = 4;
    renderSystem.CheckDeviceState();
    EXPECT_EQ(device.StageStateValue(0, TextureStageState::MaxAnisotropy), 4u);
    EXPECT_EQ(device.CountStageState(0, TextureStageState::MinificationFilter), 0u);
    // Filter code 2 with an anisotropy above 1 selects anisotropic minification, while the mip
    // filter stays linear.
    renderSystem.SetTextureFilter(0, 2);
    EXPECT_EQ(device.StageStateValue(0, TextureStageState::MinificationFilter),
              static_cast<uint32_t>(Platform::TextureFilter::Anisotropic));
    EXPECT_EQ(device.StageStateValue(0, TextureStageState::MipFilter),
              static_cast<uint32_t>(Platform::TextureFilter::Linear));
    // Filters outside 0 to 2 make no device call.
    device.ForgetCalls();
    renderSystem.SetTextureFilter(0, 7);
    EXPECT_TRUE(device.Calls().empty());
}

// The first four sizes and the flag are the input; the last two are the mode the renderer is
// expected to choose.
struct ModeCase {
    uint32_t gameWidth, gameHeight, desktopWidth, desktopHeight;
    bool fullScreen;
    uint32_t width, height;
};

TEST(VideoMode, TheWindowShrinksUnlessItIsWellInsideTheDesktop) {
    // The shrunken sizes leave 100 of the desktop's width or 70 of its height free and keep the
    // shape. For 1366x768, 768 - 70 = 698 and 698 × 1366 / 768 = 1241.5, cut to 1241. On a 1064
    // wide desktop, 1064 - 100 = 964. Full screen takes the desktop's size instead.
    const ModeCase cases[] = {
        {1366, 768, 1366, 768, false, 1241, 698},
        {1024, 768, 1920, 1080, false, 1024, 768},
        {1024, 768, 1064, 1080, false, 964, 722},
        {1024, 768, 1920, 1080, true, 1920, 1080},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameWidth) + "x" + std::to_string(c.gameHeight) + " on " +
                     std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
        // The mode is chosen while starting, so each case needs an environment of its own.
        GraphicsTestEnvironment environment({c.gameWidth, c.gameHeight, c.desktopWidth, c.desktopHeight, c.fullScreen});
        auto& renderSystem = environment.Start();
        const CorvaneEngine::ModeInfo* mode = renderSystem.GetCurrentMode();
        EXPECT_EQ(mode->width, c.width);
        EXPECT_EQ(mode->height, c.height);
        EXPECT_EQ(mode->bitsPerPixel, 32u);
        EXPECT_EQ(environment.window->GetModeWidth(), c.width);
        EXPECT_EQ(environment.window->GetModeHeight(), c.height);
        EXPECT_EQ(environment.window->IsFullScreen(), c.fullScreen);
        EXPECT_TRUE(environment.window->lastActivate);
        // The device is windowed whenever a windowed device can be made.
        const Platform::PresentParameters& parameters = environment.interface->creationParameters.at(0);
        // This holds for the full-screen case too: there the window covers the desktop, while the
        // device itself is created windowed.
        EXPECT_TRUE(parameters.windowed);
        EXPECT_EQ(parameters.backBufferWidth, c.width);
        EXPECT_EQ(parameters.backBufferHeight, c.height);
        EXPECT_EQ(parameters.autoDepthStencilFormat, Platform::DepthFormat::D16);
        EXPECT_EQ(parameters.presentInterval, Platform::PresentInterval::Default);
        // A device without a readable back buffer gives a black screen picture of the mode's size.
        CorvaneEngine::Image screen;
        renderSystem.ReadScreen(screen);
        EXPECT_EQ(screen.GetWidth(), c.width);
        EXPECT_EQ(screen.GetHeight(), c.height);
        EXPECT_EQ(screen.GetBits(), 32u);
        // Reading the last byte checks that the pixel buffer really extends to the full size as
        // well as being cleared.
        EXPECT_EQ(screen.GetPixels()[screen.GetByteSize() - 1], 0);
    }
}

TEST(VideoMode, AModeChangeResetsTheDeviceAndFollowsTheSettingOnlyAfterAFullScreenCreation) {
    {
        GraphicsTestEnvironment environment({1024, 768, 1920, 1080, false});
        auto& renderSystem = environment.Start();
        *environment.FullScreenVariable() = true;
        // The request compares the setting with the current mode and just marks a reset as
        // pending; ResetDevice applies the new size.
        renderSystem.RequestModeChange();
        EXPECT_TRUE(renderSystem.IsResetPending());
        renderSystem.ResetDevice(1);
        EXPECT_FALSE(renderSystem.IsResetPending());
        EXPECT_EQ(renderSystem.GetCurrentMode()->width, 1920u);
        EXPECT_TRUE(environment.device->LastResetParameters().windowed);  // windowed creation stays windowed
        // The setting and the mode now agree, so a second request leaves nothing pending.
        renderSystem.RequestModeChange();
        EXPECT_FALSE(renderSystem.IsResetPending());
    }
    {
        GraphicsTestEnvironment environment({1024, 768, 1920, 1080, true});
        auto graphics = std::make_unique<RecordingGraphicsInterface>();
        // Failing the first creation, which asks for a windowed device, forces the second attempt
        // with a full-screen one. That is the state this half of the test needs.
        graphics->failingCreations = 1;
        auto& renderSystem = environment.Start(std::move(graphics));
        ASSERT_EQ(environment.interface->creationParameters.size(), 2u);
        EXPECT_FALSE(environment.interface->creationParameters[1].windowed);
        EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"...2..."));
        EXPECT_TRUE(LoggedContaining(u"Direct3D Subsystem (RenderSystem_D3D8::CreateDevice): Invalid call!"));
        *environment.FullScreenVariable() = false;
        renderSystem.RequestModeChange();
        renderSystem.ResetDevice(1);
        // Because this device was created full screen, the reset follows the changed setting, and
        // the mode goes back to the game's own 1024 width.
        EXPECT_TRUE(environment.device->LastResetParameters().windowed);
        EXPECT_EQ(renderSystem.GetCurrentMode()->width, 1024u);
    }
}

TEST(DeviceCreation, CapabilitiesAreReadAndLogged) {
    GraphicsTestEnvironment environment;
    auto graphics = std::make_unique<RecordingGraphicsInterface>();
    graphics->caps.maxTextureWidth = 2048;
    graphics->caps.maxTextureHeight = 1024;
    graphics->caps.hardwareTransformAndLight = false;
    // Leaving out one format shows that support is asked for format by format instead of being
    // assumed.
    graphics->missingFormats = {Platform::TextureFormat::Dxt3};
    auto& renderSystem = environment.Start(std::move(graphics));

    EXPECT_EQ(renderSystem.GetTextureStageCount(), 8u);
    EXPECT_EQ(renderSystem.GetMaxTextureWidth(), 2048u);
    EXPECT_EQ(renderSystem.GetMaxTextureHeight(), 1024u);
    EXPECT_EQ(renderSystem.GetMaxAnisotropy(), 16u);
    // Codes 1 to 4 and 6 to 11, without code 5 and the missing DXT3 (code 9).
    EXPECT_EQ(renderSystem.GetTextureFormats(), 0xFDEu & ~(1u << 9));
    // Without hardware transform and lighting, the first creation already asks for software vertex
    // processing.
    EXPECT_EQ(environment.interface->creationProcessing.at(0), Platform::VertexProcessing::Software);
    for (const char16_t* line :
         {u"\nInitialization of Direct3D subsystem...", u"...Creating device...", u"...1...",
          u"......Vertex Processing: Software", u"........................................................",
          u"......Capabilities:", u".........Maximal texture units: 8", u".........Maximal texture size: 2048x1024",
          u".........Maximal texture anisotropy: 16", u" "}) {
        EXPECT_TRUE(GraphicsTestEnvironment::Logged(line)) << Platform::ToUtf8(line);
    }
    // The second attempt is announced just when the first has failed, which did not happen here.
    EXPECT_FALSE(GraphicsTestEnvironment::Logged(u"...2..."));
}

TEST(DeviceCreation, ADeviceThatCannotBeMadeEndsTheProgram) {
    TestSupport::TempDir folder;
    CorvaneEngine::MessageManager::SetFatalErrorFolder(CorvaneEngine::FromNativePath(folder.Native()));
    GraphicsTestEnvironment environment;
    auto graphics = std::make_unique<RecordingGraphicsInterface>();
    // Two failures use up both the windowed and the full-screen attempt, leaving no further
    // fallback.
    graphics->failingCreations = 2;
    EXPECT_THROW(environment.Start(std::move(graphics)), CorvaneEngine::FatalError);
    EXPECT_TRUE(LoggedContaining(u"PROGRAM ABORTING: RenderSystem_D3D8: Failed to create Direct3D device"));
    // The folder is a static setting shared by the whole test program, so it is set again here to
    // keep later tests from using this test's folder.
    CorvaneEngine::MessageManager::SetFatalErrorFolder(u"");
}

TEST(Frame, TheSceneIsClearedBegunEndedAndPresentedAndFailuresAreLogged) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    device.ForgetCalls();

    renderSystem.SetClearColor(Color{1, 0.5f, 0, 1});
    renderSystem.BeginScene();
    // An assertion that ends the test is needed, because the lines below index the first two
    // calls.
    ASSERT_EQ(device.Calls().size(), 2u);
    EXPECT_EQ(device.Calls()[0].method, "Clear");
    EXPECT_EQ(device.Calls()[0].key, Platform::kClearTarget | Platform::kClearZBuffer);
    // Packed as alpha, red, green, blue: 1 gives FF, 0.5 gives 127.5 cut to 7F, and 0 gives 00.
    EXPECT_EQ(device.Calls()[0].value, 0xFFFF7F00u);
    EXPECT_EQ(device.Calls()[1].method, "BeginScene");
    renderSystem.EndScene();
    renderSystem.SwapBuffers();
    EXPECT_EQ(device.Count("Present"), 1u);

    // A failed clear is only logged; a failed begin also stops drawing.
    device.FailCalls("Clear", Platform::RenderResult::InvalidCall);
    renderSystem.BeginScene();
    EXPECT_TRUE(renderSystem.IsDeviceReady());
    EXPECT_TRUE(LoggedContaining(u"\nDirect3D Subsystem (RenderSystem_D3D8::BeginScene): Invalid call!"));
    device.FailCalls("Present", Platform::RenderResult::DeviceLost);
    renderSystem.SwapBuffers();
    // A lost device found while presenting stops drawing at once, without waiting for the next
    // device check.
    EXPECT_FALSE(renderSystem.IsDeviceReady());
    EXPECT_TRUE(LoggedContaining(u"Direct3D Subsystem (RenderSystem_D3D8::SwapBuffers): Device lost!"));

    renderSystem.SetClearFlags(0);
    device.ForgetCalls();
    device.FailCalls("Clear", Platform::RenderResult::Ok);
    // The failed present left the renderer not ready, and BeginScene would then make no device
    // call. The reset makes it ready again, so the missing clear can be put down to the flags
    // alone.
    renderSystem.ResetDevice(1);
    device.ForgetCalls();
    renderSystem.BeginScene();
    EXPECT_EQ(device.Count("Clear"), 0u);
    EXPECT_EQ(device.Count("BeginScene"), 1u);
}

TEST(Draw, IndexRangeAndFormatReachTheDevice) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    auto vertices = renderSystem.CreateVertexBuffer(false, true, 10);
    auto indices = renderSystem.CreateIndexBuffer(false, 3);
    // The smallest index is deliberately neither first nor zero. The span is 9 - 3 + 1 = 7
    // vertices, although three are used and the buffer holds ten.
    const uint32_t values[] = {7, 3, 9};
    indices->SetData(3, values);
    device.ForgetCalls();

    renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), 1);
    ASSERT_EQ(device.Count("DrawIndexedPrimitiveUP"), 1u);
    const RecordedCall& draw = device.Calls().back();
    EXPECT_EQ(draw.stage, 3u);        // minimum index
    EXPECT_EQ(draw.matrix[0], 7.0f);  // vertex span
    EXPECT_EQ(draw.matrix[1], float(Platform::IndexFormat::Index16));
    // 36 bytes per vertex: 12 for the position, 12 for the normal, 4 for the colour and 8 for the
    // texture coordinates.
    EXPECT_EQ(draw.matrix[2], 36.0f);  // stride
    EXPECT_EQ(device.Calls().front().method, "SetVertexFormat");
    EXPECT_EQ(device.Calls().front().value, static_cast<uint32_t>(Platform::VertexFormat::PositionNormalColorTexture));
}

// A batch of quads in one buffer drawn a quad at a time (as particles are): each draw hands
// the device the vertices its own indices use, not the whole buffer's, and a quad whose
// vertices exist draws even where another quad of the buffer names vertices that do not.
TEST(Draw, APartOfTheIndicesHandsTheDeviceOnlyTheirVertices) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    auto vertices = renderSystem.CreateVertexBuffer(false, true, 12);
    auto indices = renderSystem.CreateIndexBuffer(false, 18);
    // Three quads of six indices each, using vertices 0 to 3, 4 to 7 and 8 to 10; the last index
    // of the third quad is out of range.
    const uint32_t quads[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 40};
    indices->SetData(18, quads);
    device.ForgetCalls();

    struct Case {
        uint32_t first;
        uint32_t triangles;
        uint32_t minimumIndex;
        float vertexSpan;
    };
    // The last case starts in the middle of a quad: indices 3 to 5 are 2, 1, 3, so the minimum is
    // 1 and the span 3 - 1 + 1 = 3.
    for (const Case& draw : {Case{0, 2, 0, 4.0f}, Case{6, 2, 4, 4.0f}, Case{0, 4, 0, 8.0f}, Case{3, 1, 1, 3.0f}}) {
        // The start position is stored in the index buffer and not passed to the draw, so it has
        // to be set before each one.
        indices->SetFirst(draw.first);
        renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), draw.triangles);
        ASSERT_EQ(device.Count("DrawIndexedPrimitiveUP"), 1u) << "from " << draw.first;
        EXPECT_EQ(device.Calls().back().stage, draw.minimumIndex) << "from " << draw.first;
        EXPECT_EQ(device.Calls().back().matrix[0], draw.vertexSpan) << "from " << draw.first;
        device.ForgetCalls();
    }
    // The third quad names vertex 40 of 12: refused alone and with the others.
    for (const uint32_t first : {0u, 12u}) {
        indices->SetFirst(first);
        // Six triangles from 0 read all 18 indices, and two from 12 read the last six; both ranges
        // contain the 40.
        renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), first == 0 ? 6 : 2);
    }
    EXPECT_EQ(device.Count("DrawIndexedPrimitiveUP"), 0u);
}

TEST(Draw, EmptyAndOverlongDrawsNeverReachTheDevice) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    auto vertices = renderSystem.CreateVertexBuffer(false, true, 4);
    auto indices = renderSystem.CreateIndexBuffer(false, 6);
    const uint32_t quad[] = {0, 1, 2, 2, 1, 3};
    indices->SetData(6, quad);
    device.ForgetCalls();
    size_t lines = GraphicsTestEnvironment::LogLineCount();

    // Zero primitives: a silent no-op.
    renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), 0);
    // An index buffer of size zero is accepted as long as no triangle is asked of it.
    auto empty = renderSystem.CreateIndexBuffer(true, 0);
    renderSystem.DrawIndexedPrimitive(false, empty.get(), vertices.get(), 0);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(GraphicsTestEnvironment::LogLineCount(), lines);

    // More triangles than the indices hold, or indices beyond the vertices: refused and logged.
    renderSystem.DrawIndexedPrimitive(false, indices.get(), vertices.get(), 3);
    // Three triangles as a list need 9 indices where 6 exist, so the draw above is refused. Here
    // the count fits, but index 3 points past the last of three vertices.
    auto fewVertices = renderSystem.CreateVertexBuffer(false, true, 3);
    renderSystem.DrawIndexedPrimitive(false, indices.get(), fewVertices.get(), 2);
    EXPECT_EQ(device.Count("DrawIndexedPrimitiveUP"), 0u);
    EXPECT_TRUE(LoggedContaining(u"Direct3D Subsystem (RenderSystem_D3D8::DrawIndexedPrimitive): Invalid call!"));
    // The first argument selects a strip, where n triangles need n + 2 indices: 4 + 2 = 6 fits,
    // though a list of four would need 12.
    renderSystem.DrawIndexedPrimitive(true, indices.get(), vertices.get(), 4);
    EXPECT_EQ(device.Count("DrawIndexedPrimitiveUP"), 1u);
}

// A texture that makes one device texture of its own.
class FakeTexture : public CorvaneEngine::StageTexture {
public:
    // Hands out the same device texture on each call and shares its ownership, so the picture can
    // outlive this object.
    std::shared_ptr<Platform::DeviceTexture> AcquireDeviceTexture() override { return texture; }
    std::shared_ptr<Platform::DeviceTexture> texture =
        std::make_shared<Platform::DeviceTexture>(4, 4, 1, Platform::TextureFormat::A8R8G8B8);
};

TEST(TextureCache, ADeletedTextureLeavesTheCacheEvenWhenANewOneTakesItsAddress) {
    GraphicsTestEnvironment environment;
    RenderSystem& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;

    // Raw storage lets two textures be built one after the other at the same address, which the
    // heap would not guarantee.
    alignas(FakeTexture) unsigned char storage[sizeof(FakeTexture)];
    auto* first = new (storage) FakeTexture;
    // A weak pointer watches the picture's lifetime without keeping it alive.
    std::weak_ptr<Platform::DeviceTexture> firstPicture = first->texture;
    renderSystem.SetTexture(0, first);
    renderSystem.SetTexture(1, first);
    EXPECT_EQ(device.BoundTexture(0), firstPicture.lock().get());
    // The destructor is called directly because the object lives in local storage; delete would be
    // wrong here.
    first->~FakeTexture();
    // The device keeps its own reference to what it draws with.
    EXPECT_FALSE(firstPicture.expired());
    // Destroying the texture clears it from the cache, so no stale pointer can be returned.
    EXPECT_EQ(renderSystem.GetTexture(0), nullptr);

    auto* second = new (storage) FakeTexture;
    // The test depends on this: with equal addresses, a cache that still held the old pointer
    // would take the new texture for the one already set and skip the call.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    device.ForgetCalls();
    renderSystem.SetTexture(0, second);
    EXPECT_EQ(device.Count("SetTexture"), 1u);
    EXPECT_EQ(device.BoundTexture(0), second->texture.get());
    // The other stage is unbound on the device at its next setting, even to none.
    renderSystem.SetTexture(1, nullptr);
    // The cache already says none for this stage, yet the call must go through, because the device
    // still holds the old picture there.
    EXPECT_EQ(device.BoundTexture(1), nullptr);
    // Stage 0 was rebound and stage 1 is now unbound, so the device has dropped its last reference
    // to the first picture.
    EXPECT_TRUE(firstPicture.expired());
    renderSystem.SetTexture(0, second);
    renderSystem.SetTexture(1, nullptr);
    // The two repeated settings add nothing: one call bound the second texture and one cleared
    // stage 1.
    EXPECT_EQ(device.Count("SetTexture"), 2u);
    // Runs while the environment is still alive, since the environment is a local destroyed at the
    // end of the test.
    second->~FakeTexture();
}

}  // namespace
