/*
 * Turns parsed resource records into engine objects and files them by name in four maps, one per
 * kind. A resource file goes through the parser, whose records are either created on the spot or
 * moved into the load queue; the queue later calls back into the same creation code, so both paths
 * end in the same registration. The first object under a name wins and a later one is destroyed.
 * Lookups that miss return a default built in the constructor.
 */
#include "tools/DataKeeper.h"

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "tools/ResourceFileParser.h"
#include "tools/TexturePack.h"
#include "tools/XMLParser.h"

namespace GameTools {

namespace {

using CorvaneEngine::Model;
using CorvaneEngine::ModelManager;
using CorvaneEngine::ParticleSystem;
using CorvaneEngine::Shader;
using CorvaneEngine::ShaderManager;

constexpr uint32_t kShareTexturesUnlisted = ShaderManager::kNotListed;
constexpr uint32_t kOwnTextures = ShaderManager::kPrivate;
// Value of the queue's step counter at which the extra step reports itself done.
constexpr int32_t kFinishStep = 101;

// Files the (non-null) object under the name unless the name is taken; then logs the
// duplicate and lets the caller dispose of the object. True when the object was filed.
template <typename T>
bool Register(std::map<std::string, T*>& objects, const std::string& name, T* object, std::u16string_view kind) {
    // emplace leaves an existing entry untouched, so the first object stays and the new one still
    // belongs to the caller.
    if (objects.emplace(name, object).second) return true;
    CorvaneEngine::LogError(u"(DataKeeper::AddModel): " + std::u16string(kind) + u" '" +
                            CorvaneEngine::ToWideString(name) + u"' is duplicated");
    return false;
}

template <typename T>
T* Find(const std::map<std::string, T*>& objects, const std::string& name, T* fallback, std::u16string_view getter) {
    // A miss is logged but not stored, so asking again for the same name logs again, and a later
    // registration under it is still found.
    const auto found = objects.find(name);
    if (found != objects.end()) return found->second;
    CorvaneEngine::LogError(u"(DataKeeper::" + std::u16string(getter) + u"): There is no '" +
                            CorvaneEngine::ToWideString(name) + u"' resource");
    return fallback;
}

}  // namespace

// The queue's callbacks capture this, which holds because the class cannot be copied.
// FinishLoading is virtual and is called when the step runs, not here, so a derived class's
// override takes effect.
DataKeeper::DataKeeper()
    : queue_([this](ResourceRecord& record) { CreateResource(record); },
             [this](int32_t step) { return FinishLoading(step); }) {
    // The defaults are made before anything is loaded, so a getter has something to return from
    // the start. The shader comes first because the default texture pack is built from it.
    defaultShader_ = ShaderManager::Instance()->CreateShader(
        ShaderManager::kNoLifetime, CorvaneEngine::ShaderDescriptor(), ShaderManager::kListed, true, false);
    defaultModel_ =
        ModelManager::Instance()->NewBoxModel(CorvaneEngine::Vector3{-1, -1, -1}, CorvaneEngine::Vector3{1, 1, 1}, 0);
    defaultParticleSystem_ = new ParticleSystem();
    // With the visible flag cleared, a missing particle system does not show, whereas a missing
    // model appears as a box two units wide.
    defaultParticleSystem_->GetSpriteGroup()->GetModel()->ClearFlags(Model::kVisible);
    defaultTexturePack_ = new TexturePack(*defaultShader_);
}

// Shaders go back through ShaderManager, which made them, while the other kinds are deleted
// directly. The manager must therefore still exist when this object is destroyed.
DataKeeper::~DataKeeper() {
    ShaderManager* shaders = ShaderManager::Instance();
    for (auto& [name, shader] : shaders_) shaders->DeleteShader(shader);
    for (auto& [name, model] : models_) delete model;
    for (auto& [name, system] : particleSystems_) delete system;
    for (auto& [name, pack] : texturePacks_) delete pack;
    shaders->DeleteShader(defaultShader_);
    delete defaultModel_;
    delete defaultParticleSystem_;
    delete defaultTexturePack_;
}

// The counter is compared for equality, so the step is reported done at exactly 101, or at once
// when LoadAll passes the "everything" value.
bool DataKeeper::FinishLoading(int32_t step) {
    return queue_.GetStepCounter() == kFinishStep || step == ResourceQueue::kEverything;
}

void DataKeeper::LoadFromFile(std::string_view fileName, bool atOnce) {
    std::unique_ptr<XMLNode<char>> root;
    try {
        root = XMLParser().ParseFile(fileName);
    } catch (const CorvaneEngine::FileError& error) {
        // Must not return: after a failed parse root is still empty, and it is dereferenced below.
        CorvaneEngine::RaiseFatalError(error.GetMessage());
    }
    ParseResourceNode(atOnce, *root, fileName, "");
}

void DataKeeper::ParseResourceNode(bool atOnce, XMLNode<char>& element, std::string_view resourcesFile,
                                   const std::string& prefix) {
    // The parser hands over finished records one by one. With atOnce they are created during the
    // parse, in file order; otherwise they are moved into the queue and nothing is created until a
    // loading call.
    ResourceFileParser parser(resourcesFile, [this, atOnce](ResourceRecord&& record) {
        if (atOnce) {
            CreateResource(record);
        } else {
            queue_.Add(std::move(record));
        }
    });
    parser.ParseNode(element, prefix);
}

void DataKeeper::LoadNextStep() { queue_.LoadNextStep(); }

void DataKeeper::LoadAll() { queue_.LoadAll(); }

void DataKeeper::CreateResource(ResourceRecord& record) {
    switch (record.kind) {
        case ResourceRecord::kShader:
            CreateShader(record);
            break;
        case ResourceRecord::kModel: {
            const uint32_t extraFlags = record.vertexColours ? Model::kColoured : 0;
            Model* model = ModelManager::Instance()->LoadModel(record.path, extraFlags, record.temporaryTextures);
            // Set before AddModel, which deletes the model when its name is taken; the pointer
            // must not be used after that call.
            if (record.animated) model->GetAnimationControl().speed = record.animationSpeed;
            AddModel(record.name, model);
            break;
        }
        case ResourceRecord::kParticleSystem:
            AddParticleSystem(record.name, CorvaneEngine::ParticleSystemManager::Instance()->LoadParticleSystem(
                                               record.path, record.temporaryTextures));
            break;
        case ResourceRecord::kTexturePack:
            AddTexturePack(record.name, new TexturePack(record.path, record.temporaryTextures));
            break;
    }
}

void DataKeeper::CreateShader(const ResourceRecord& record) {
    // A record that forbids sharing gets the private mode; the rest share textures without being
    // listed.
    const uint32_t mode = record.noSharing ? kOwnTextures : kShareTexturesUnlisted;
    Shader* shader = ShaderManager::Instance()->CreateShader(record.lifeTime, record.material, mode,
                                                             !record.temporaryTextures, false);
    // front() needs at least one stage. The flag goes on the first stage's animation alone, and
    // before AddShader, which may delete the shader.
    if (record.doNotSkipFrames && !shader->GetStageStates().empty()) {
        shader->GetStageStates().front().animation->oneFrameStep = true;
    }
    AddShader(record.name, shader);
}

// Takes over the shader whatever happens: if the name is taken it is deleted here, through its
// manager, so the caller's pointer is then dead. The other Add methods do the same with plain
// delete.
void DataKeeper::AddShader(const std::string& name, Shader* shader) {
    if (shader != nullptr && !Register(shaders_, name, shader, u"Shader")) {
        ShaderManager::Instance()->DeleteShader(shader);
    }
}

void DataKeeper::AddModel(const std::string& name, Model* model) {
    if (model != nullptr && !Register(models_, name, model, u"Model")) delete model;
}

void DataKeeper::AddParticleSystem(const std::string& name, ParticleSystem* system) {
    if (system != nullptr && !Register(particleSystems_, name, system, u"Particle System")) delete system;
}

void DataKeeper::AddTexturePack(const std::string& name, TexturePack* pack) {
    if (pack != nullptr && !Register(texturePacks_, name, pack, u"Texture Pack")) delete pack;
}

// Ownership stays with the registry, and the default shader is shared by every name that misses,
// so changing it affects all of them.
Shader* DataKeeper::GetShader(const std::string& name) const {
    return Find(shaders_, name, defaultShader_, u"GetShader");
}

Model* DataKeeper::GetModel(const std::string& name) const { return Find(models_, name, defaultModel_, u"GetModel"); }

ParticleSystem* DataKeeper::GetParticleSystem(const std::string& name) const {
    return Find(particleSystems_, name, defaultParticleSystem_, u"GetParticleSystem");
}

TexturePack* DataKeeper::GetTexturePack(const std::string& name) const {
    return Find(texturePacks_, name, defaultTexturePack_, u"GetTexturePack");
}

}  // namespace GameTools
