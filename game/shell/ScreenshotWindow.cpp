/*
 * Creates and deletes image windows that show only part of a texture. Create builds the window
 * through the GUI manager and then rewrites its texture coordinates, so the unused part of the
 * texture stays out of view. Delete is the counterpart and relies on the manager to tell whether
 * the window still exists.
 */
#include "game/shell/ScreenshotWindow.h"

#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"

namespace TheGame {
namespace {

// Texture row 0 is the picture's bottom: the scaled rows move up to end at the top.
void ShowTopLeftShare(CorvaneEngine::Model& model, float shownU, float shownV) {
    // With shownV 0.703125, v first shrinks from 0..1 to 0..0.703125; adding 0.296875 below then
    // gives 0.296875..1, the top rows. The u range needs no shift, as the picture starts at the
    // left edge.
    model.ScaleTextureCoords(shownU, shownV);
    CorvaneEngine::VertexBuffer* vertices = model.GetUnclippedVertexBuffer();
    // The cast below fits only the coloured vertex layout; other buffers keep the scaled but
    // unshifted rows.
    if (vertices == nullptr || !vertices->IsColoured()) return;
    const uint32_t count = vertices->GetVertexCount();
    auto* corners = reinterpret_cast<CorvaneEngine::ColoredVertex*>(vertices->Lock(0, count));
    for (uint32_t i = 0; i < count; ++i) corners[i].v += 1.0f - shownV;
    vertices->Unlock();
}

}  // namespace

CorvaneEngine::GUIWindow* ScreenshotWindow::Create(const std::string& file, const CorvaneEngine::Vector2& position,
                                                   const CorvaneEngine::Vector2& size, float shownU, float shownV,
                                                   CorvaneEngine::GUIWindow* parent) {
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage(file, false, true);
    CorvaneEngine::GUIWindow* window =
        CorvaneEngine::GUIManager::Instance()->CreateImageWindow(position, size, nullptr, &material, parent);
    if (CorvaneEngine::Model* model = window->GetModel()) ShowTopLeftShare(*model, shownU, shownV);
    window->visible = true;
    window->UpdateVisible();
    return window;
}

void ScreenshotWindow::Delete(CorvaneEngine::GUIWindow*& window) {
    if (window == nullptr) return;
    CorvaneEngine::GUIManager* gui = CorvaneEngine::GUIManager::Instance();
    // A window the manager no longer lists is not touched, only the caller's pointer is cleared.
    if (gui != nullptr && gui->GetWindows().Remove(window)) {
        gui->RemoveTopWindow(window);
        delete window;
    }
    window = nullptr;
}

}  // namespace TheGame
