#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tools/ResourceQueue.h"
#include "tools/ResourceRecord.h"
#include "tools/XMLNode.h"

namespace CorvaneEngine {
class Model;
class ParticleSystem;
class Shader;
}  // namespace CorvaneEngine

namespace GameTools {

class TexturePack;

// The named registry of ready-to-use graphics resources: shaders, models, particle
// systems and texture packs, looked up by a slash-separated resource name (group names,
// then the resource's own name). Filled from "resources.xml" files, each read either at
// once or into a load queue worked off in up to 102 budgeted steps (see ResourceQueue),
// so that a loading screen shows progress and keeps drawing. Owns every object it holds;
// callers never own what they get. A name that is not registered gives a default object.
class DataKeeper {
public:
    DataKeeper();
    virtual ~DataKeeper();
    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    // The extra loading step after the queue: done at step 101, or with -1 from LoadAll.
    virtual bool FinishLoading(int32_t step);

    // Parses the file through the engine's file system; with atOnce every resource is
    // created now, otherwise queued. A file that cannot be read or parsed is fatal.
    void LoadFromFile(std::string_view fileName, bool atOnce);
    void ParseResourceNode(bool atOnce, XMLNode<char>& element, std::string_view resourcesFile,
                           const std::string& prefix);

    // One call of a loading screen.
    void LoadNextStep();
    bool LoadQueueStep(int32_t step, float startTime) { return queue_.LoadQueueStep(step, startTime); }
    // Everything still queued, then the extra step with -1; loading is complete.
    void LoadAll();
    bool IsLoaded() const { return queue_.IsLoaded(); }
    float GetProgress() const { return queue_.GetProgress(); }
    uint32_t GetStepCounter() const { return queue_.GetStepCounter(); }

    // Seconds one loading call may take (0.1 by default).
    void SetTimeBudget(float seconds) { queue_.timeBudget = seconds; }
    // With fill on, a step that finishes early goes on with the next in the same call.
    void SetFillBudget(bool fill) { queue_.fillBudget = fill; }

    // Registration: a null object is ignored, and the first object of a name stays; a
    // later one is logged as a duplicate and deleted.
    void AddShader(const std::string& name, CorvaneEngine::Shader* shader);
    void AddModel(const std::string& name, CorvaneEngine::Model* model);
    void AddParticleSystem(const std::string& name, CorvaneEngine::ParticleSystem* system);
    void AddTexturePack(const std::string& name, TexturePack* pack);

    // The object of the name; the default object (logged) when there is none.
    CorvaneEngine::Shader* GetShader(const std::string& name) const;
    CorvaneEngine::Model* GetModel(const std::string& name) const;
    CorvaneEngine::ParticleSystem* GetParticleSystem(const std::string& name) const;
    TexturePack* GetTexturePack(const std::string& name) const;
    bool HasModel(const std::string& name) const { return models_.count(name) != 0; }
    bool HasShader(const std::string& name) const { return shaders_.count(name) != 0; }

private:
    void CreateResource(ResourceRecord& record);
    void CreateShader(const ResourceRecord& record);

    std::map<std::string, CorvaneEngine::Shader*> shaders_;
    std::map<std::string, CorvaneEngine::Model*> models_;
    std::map<std::string, CorvaneEngine::ParticleSystem*> particleSystems_;
    std::map<std::string, TexturePack*> texturePacks_;
    CorvaneEngine::Shader* defaultShader_ = nullptr;
    CorvaneEngine::Model* defaultModel_ = nullptr;
    CorvaneEngine::ParticleSystem* defaultParticleSystem_ = nullptr;
    TexturePack* defaultTexturePack_ = nullptr;
    ResourceQueue queue_;
};

}  // namespace GameTools
