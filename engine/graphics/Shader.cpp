/*
 * Plays and binds the materials in use. The constructors build stageStates_ in step with stages,
 * one record per stage at the same index, and updating and binding both rely on that pairing.
 * UpdateAnimation turns each frame clock into a texture slot or a grid transform kept in the
 * record; SetRenderStates later hands those kept values to the render system, so drawing shows
 * what the last update left. Texture sets are raw pointers kept alive by use counts: a record
 * takes one use, and the destructor gives it back.
 */
#include "engine/graphics/Shader.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/ShaderTexturesManager.h"
#include "engine/graphics/Texture2D.h"

namespace CorvaneEngine {

namespace {

// A grid cell is shown inset by this fraction of a cell on each side.
constexpr double kCellScale = 0.999;
// Half of what kCellScale takes off, so the shrunken cell stays centred; change the two together.
constexpr double kCellInset = 0.0005;

TextureManager* TextureManagerOf(ShaderTexturesManager* manager) {
    return manager != nullptr ? manager->GetTextureManager() : nullptr;
}

// Half a texel of a side of that many pixels; none for a texture whose size is not known.
float HalfTexel(uint32_t pixels) { return pixels != 0 ? 0.5f / static_cast<float>(pixels) : 0.0f; }

}  // namespace

Shader::Shader(ShaderTexturesManager* texturesManager, const ShaderDescriptor& descriptor, bool deferred, bool load,
               int32_t lifetime)
    : ShaderDescriptor(descriptor), texturesManager_(texturesManager) {
    for (uint32_t i = 0; i < stages.size(); ++i) {
        AddStageState(new ShaderTextures(deferred, lifetime, TextureManagerOf(texturesManager), descriptor, i, load));
    }
}

// Shared sets keep the deferral, lifetime and load choice they were made with, so none of these is
// a parameter here. With one frame each, a single stage "a1%b" and the two stages "a" and "b" both
// give the key "1%a1%b".
Shader::Shader(const Shader& existing, const ShaderDescriptor& descriptor)
    : ShaderDescriptor(descriptor), texturesManager_(existing.texturesManager_) {
    for (uint32_t i = 0; i < stages.size(); ++i) {
        // Keys are joined stage texts, so a stage list that merely spells the same key can
        // have more stages than the shader found; those get sets of their own, never loaded.
        ShaderTextures* textures =
            i < existing.stageStates_.size()
                ? existing.stageStates_[i].textures
                : new ShaderTextures(true, -1, TextureManagerOf(texturesManager_), descriptor, i, true);
        AddStageState(textures);
    }
}

// Copies the clocks instead of calling AddStageState, which would start them afresh; afterwards
// the two shaders run independently. notListed is left out, so it takes its default of false
// whatever the source holds.
Shader::Shader(const Shader& source) : ShaderDescriptor(source), texturesManager_(source.texturesManager_) {
    stageStates_.reserve(source.stageStates_.size());
    for (const ShaderStageState& from : source.stageStates_) {
        ShaderStageState state;
        state.animation = std::make_unique<AnimationControl>(*from.animation);
        state.currentFrame = from.currentFrame;
        state.textures = from.textures;
        state.textures->AddUse();
        state.scaleU = from.scaleU;
        state.scaleV = from.scaleV;
        state.offsetU = from.offsetU;
        state.offsetV = from.offsetV;
        stageStates_.push_back(std::move(state));
    }
}

Shader::~Shader() {
    for (ShaderStageState& state : stageStates_) {
        if (state.textures->RemoveUse() == 0) delete state.textures;
    }
}

// A clock gets at least one frame, even when the stage's count is 0.
std::unique_ptr<AnimationControl> Shader::MakeStageAnimation(const ShaderStage& stage) {
    auto animation =
        std::make_unique<AnimationControl>(stage.frameCount != 0 ? stage.frameCount : 1, AnimationControl::kCyclic);
    animation->loop = true;
    animation->playing = true;
    animation->speed = stage.speed;
    return animation;
}

// The number of records so far is the index of the stage being added, so calls must follow stage
// order and not outnumber the stages.
void Shader::AddStageState(ShaderTextures* textures) {
    ShaderStageState state;
    state.animation = MakeStageAnimation(stages[stageStates_.size()]);
    state.textures = textures;
    textures->AddUse();
    stageStates_.push_back(std::move(state));
}

void Shader::UpdateAnimation() {
    for (size_t i = 0; i < stageStates_.size(); ++i) UpdateStage(stages[i], stageStates_[i]);
}

void Shader::PrefetchFields() const {
    __builtin_prefetch(&stages);
    __builtin_prefetch(&stageStates_);
}

void Shader::PrefetchStageRecords() const {
    __builtin_prefetch(stages.data());
    __builtin_prefetch(stageStates_.data());
}

void Shader::PrefetchFrameClocks() const {
    // Reads the records themselves to find the clocks, so calling it before they have arrived
    // stalls on the very fetch it should hide.
    for (const ShaderStageState& state : stageStates_) __builtin_prefetch(state.animation.get());
}

void Shader::UpdateStage(const ShaderStage& stage, ShaderStageState& state) {
    AnimationControl& animation = *state.animation;
    animation.Update();
    state.currentFrame = 0;
    // Without a grid, or with a single frame, the clock's frame is the texture slot and the
    // transform stays as it was. Grid stages go on with slot 0, since their cells share one
    // picture.
    if ((stage.columns == 1 && stage.rows == 1) || animation.frameCount < 2) {
        state.currentFrame = animation.frameA;
        return;
    }
    // A grid without cells (possible only in a damaged material) keeps its transform.
    if (stage.columns == 0 || stage.rows == 0) return;
    // Cells run left to right, then row by row: in a grid of 4 columns and 2 rows, frame 5 is
    // column 1, row 1.
    const uint32_t column = animation.frameA % stage.columns;
    const uint32_t row = animation.frameA / stage.columns;
    const double scaleU = kCellScale / stage.columns;
    const double scaleV = kCellScale / stage.rows;
    state.scaleU = static_cast<float>(scaleU);
    state.scaleV = static_cast<float>(scaleV);
    // Dividing by kCellScale restores the full cell width: column 1 of 4 starts at 1.0005 / 4 =
    // 0.250125 and, being 0.24975 wide, ends at 0.499875, just inside 0.25 to 0.5.
    state.offsetU = static_cast<float>((column + kCellInset) * scaleU / kCellScale);
    // Row 0 gets the largest V offset. The sum is done in double, so a row past the last goes
    // negative instead of wrapping round as unsigned.
    state.offsetV =
        static_cast<float>((static_cast<double>(stage.rows) - 1.0 - row + kCellInset) * scaleV / kCellScale);
}

void Shader::SetRenderStates() {
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr) return;
    renderSystem->SetAlphaBlend(alphaBlend);
    if (alphaBlend) renderSystem->SetBlend(sourceBlend, destinationBlend);
    for (uint32_t i = 0; i < stageStates_.size(); ++i) BindStage(i);
    // Clears the stages this shader doesn't use; otherwise textures of the shader bound before
    // would still be blended in.
    for (uint32_t i = static_cast<uint32_t>(stageStates_.size()); i < renderSystem->GetTextureStageCount(); ++i) {
        renderSystem->SetTexture(i, nullptr);
    }
}

void Shader::BindStage(uint32_t index) {
    ShaderStageState& state = stageStates_[index];
    // When nothing was bound, the stage's addressing and transform are left alone, and the slot
    // isn't read.
    if (!state.textures->Bind(index, state.currentFrame, filtered)) return;
    RenderSystem* renderSystem = RenderSystem::Instance();
    const Texture2D* texture = state.textures->GetSlot(state.currentFrame);
    const int32_t addressing = static_cast<int32_t>(stages[index].wrap);
    renderSystem->SetTextureAddressU(index, addressing);
    renderSystem->SetTextureAddressV(index, addressing);
    renderSystem->SetTextureTransform(index, state.scaleU, state.scaleV, state.offsetU + HalfTexel(texture->GetWidth()),
                                      state.offsetV - HalfTexel(texture->GetHeight()));
}

Texture2D* Shader::GetFrameTexture(uint32_t frame) {
    if (stageStates_.empty()) return nullptr;
    return stageStates_[0].textures->GetFrameTexture(frame);
}

}  // namespace CorvaneEngine
