/*
 * Checks which calls lights and their manager make on a recording graphics device. Each test
 * starts its own environment, then takes the device from it. ForgetCalls comes just before the
 * step under test, because the counts and call positions checked afterwards would otherwise
 * include calls made during setup.
 */
#include "engine/graphics/Light.h"
#include "engine/graphics/LightManager.h"
#include "tests/engine/graphics/GraphicsTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace GraphicsTest;
using CorvaneEngine::Light;

TEST(Lights, TheManagerSendsAmbientColourAndLightingOnlyOnChange) {
    GraphicsTestEnvironment environment;
    environment.Start();
    RecordingGraphicsDevice& device = *environment.device;
    auto* lights = CorvaneEngine::LightManager::Instance(new CorvaneEngine::LightManager);
    device.ForgetCalls();

    lights->SetLighting(true);
    lights->SetLighting(true);
    EXPECT_EQ(device.CountRenderState(Platform::RenderState::Lighting), 1u);
    lights->ambientColor = {0.25f, 0.5f, 1, 1};
    lights->Apply();
    lights->Apply();
    EXPECT_EQ(device.CountRenderState(Platform::RenderState::Ambient), 1u);
    // The components are packed as alpha, red, green, blue from the top byte down, and fractions
    // are cut off: 0.25 * 255 = 63.75 gives 0x3F, and 0.5 * 255 = 127.5 gives 0x7F. Rounding to
    // nearest would give 0x40 and 0x80 and fail here.
    EXPECT_EQ(device.RenderStateValue(Platform::RenderState::Ambient), 0xFF3F7FFFu);
}

TEST(Lights, RecordsByTypeAndTheRefusedOneIsLogged) {
    GraphicsTestEnvironment environment;
    auto& renderSystem = environment.Start();
    RecordingGraphicsDevice& device = *environment.device;

    auto point = renderSystem.CreateLight(2);
    EXPECT_EQ(point->type, Light::kPoint);
    EXPECT_TRUE(point->enabled);
    EXPECT_FLOAT_EQ(point->range, 1.8446743e19f);
    device.ForgetCalls();
    point->Refresh();
    ASSERT_EQ(device.Count("SetLight"), 1u);
    EXPECT_EQ(device.Calls()[0].stage, 2u);
    EXPECT_EQ(device.Calls()[0].value, static_cast<uint32_t>(Platform::LightType::Point));
    EXPECT_EQ(device.Calls()[1].method, "LightEnable");
    EXPECT_EQ(device.Calls()[1].value, 1u);

    auto odd = renderSystem.CreateLight(3);
    odd->type = 3;
    device.ForgetCalls();
    odd->Refresh();
    EXPECT_EQ(device.Count("LightEnable"), 1u);  // enabled even though the record was refused
    EXPECT_TRUE(GraphicsTestEnvironment::Logged(u"\nDirect3D Subsystem (Light_D3D8::Refresh): Invalid call!"));

    odd->enabled = false;
    device.ForgetCalls();
    odd->Refresh();
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_EQ(device.Calls()[0].method, "LightEnable");
    EXPECT_EQ(device.Calls()[0].value, 0u);
    odd.reset();
    // The count is two because the log was last cleared before the disabled Refresh: that call
    // made the first LightEnable, and the destructor makes the second.
    EXPECT_EQ(device.Count("LightEnable"), 2u);  // destroying a light switches it off
}

}  // namespace
