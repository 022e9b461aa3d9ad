#pragma once

namespace EmberParticles {

class IEmberParticleCollider;

// Called for every new particle with ten floats (position x, y, z, direction x, y, z,
// angle, emitter position x, y, z) that it may rewrite, and the user pointer.
using EmberEmitCallback = void (*)(float* particle, void* user);

// A particle emitter: the live emitters made by IEmberFile::CreateEmitter, and (with
// inert answers) the emitter records of a file. Times are seconds.
class IEmberParticleEmitter {
public:
    virtual void Restart() = 0;
    virtual int RenderParticles(int maxParticles, bool randomSubset) = 0;
    virtual int Render() = 0;
    virtual void Prepare(float time, float dt, float x, float y, float z, bool emit) = 0;
    virtual void PrepareInPlace(float time, float dt) = 0;
    virtual void Move(float time, float dt) = 0;
    virtual bool Is3D() = 0;
    // Null for an empty name.
    virtual const char* GetName() = 0;
    // The upper-left 3 × 3 of a row-major matrix whose rows are 4 floats apart.
    virtual void SetRotation(const float* matrix) = 0;
    virtual void SetTransform(const float* matrix) = 0;  // 3 × 4
    virtual void SetExternalForce(float x, float y, float z) = 0;
    virtual void GetExternalForce(float* x, float* y, float* z) = 0;
    virtual void SetTintColor(float r, float g, float b, float a) = 0;
    virtual void GetTintColor(float* r, float* g, float* b, float* a) = 0;
    virtual void SetColorFactor(float r, float g, float b, float a) = 0;
    virtual void GetColorFactor(float* r, float* g, float* b, float* a) = 0;
    virtual bool HasParticles() = 0;
    virtual int GetNumParticles() = 0;
    virtual void AddCollider(IEmberParticleCollider* collider) = 0;
    virtual void SetOffset(float x, float y, float z) = 0;
    virtual void GetOffset(float* x, float* y, float* z) = 0;
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() = 0;
    virtual void SetEmitCallback(EmberEmitCallback callback, void* user) = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void* GetUserData() = 0;
    virtual float GetDuration() = 0;
    virtual bool IsInfinite() = 0;
    virtual ~IEmberParticleEmitter() = default;
    virtual void GetOffsetVector(float offset[3]) = 0;
    // Curve time units per second.
    virtual float GetFrameRate() = 0;
};

}  // namespace EmberParticles
