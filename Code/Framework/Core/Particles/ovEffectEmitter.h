// One playing instance of a particle emitter of a loaded effect file: a small state machine over
// the kit's emitter (inactive, active, stopping, paused), six event callbacks, a transform and a
// tint, and the drawing of the kit's particles through client-side arrays with the shader
// "Shader:System.Shaders.Simple". Main thread; every kit call takes the kit's own lock.
#pragma once

#include "Framework/Core/Particles/ovMagicParticlesBuffers.h"
#include "Plinth/PlinthMath.h"
#include "Sdk/Particles/Particles.h"

#include <cstdint>
#include <functional>

namespace Orvane
{
class CResourceShader;

namespace MagicParticles
{
class EffectFile;
}

class CEffectEmitter
{
public:
    static constexpr const char* kShaderName = "Shader:System.Shaders.Simple";

    enum EState : int32_t
    {
        StateInactive = 0,
        StateActive = 1,
        // Emission interrupted, particles still alive.
        StateStopping = 2,
        StatePaused = 3,
    };

    // Called with the wrapper, the kit's event and the slot's user data.
    using Callback = std::function<void(CEffectEmitter*, const Ptk::Event&, uint64_t)>;

    // A new wrapper on a new kit copy of the prototype's emitter; null when the kit refuses.
    static CEffectEmitter* Create(const CEffectEmitter& prototype);

    // Takes the kit emitter; the file is not owned and must outlive the wrapper. The shader is taken
    // from the file's resource manager.
    CEffectEmitter(Ptk::HEmitter emitter, MagicParticles::EffectFile* file);
    // Destroys the kit emitter.
    ~CEffectEmitter();
    CEffectEmitter(const CEffectEmitter&) = delete;
    CEffectEmitter& operator=(const CEffectEmitter&) = delete;

    void Start();
    void Stop();
    void Kill();
    void Restart();
    void Pause();
    void Resume();
    bool IsActive() const { return m_State != StateInactive; }
    bool IsStopping() const { return m_State == StateStopping; }
    bool IsPaused() const { return m_State == StatePaused; }
    EState GetState() const { return m_State; }

    // Frame time in seconds.
    void Update(float frameTime);
    // The kit's vertex count; 0 when nothing was drawn.
    int32_t Render();

    void SetTransform(const Plinth::M4& transform);
    const Plinth::M4& GetTransform() const { return m_Transform; }
    // The file's effect matrix x the transform.
    const Plinth::M4& GetFinalMatrix() const { return m_FinalMatrix; }
    void SetTint(float red, float green, float blue, float alpha);
    const float* GetTint() const { return m_Tint; }
    // A layout point; stickToEmitter drags live particles along for this move.
    void SetPosition(float x, float y, bool stickToEmitter);
    // Radians, counter-clockwise. With keepDirection the emission direction turns with it.
    void SetRotation(bool keepDirection, float angle);
    void SetScale(float scale);
    void SetLoop(bool loop);
    // False when the kit refused.
    bool SetRandom(bool random);
    void SetProgress(float fraction);
    float GetProgress() const;
    // Seconds.
    float GetDuration() const;
    const char* GetName() const;

    // Slots 0 .. 5, one per kit event kind; an empty callback clears the slot.
    void SetCallback(int32_t kind, Callback callback, uint64_t userData);

    Ptk::HEmitter GetHandle() const { return m_Emitter; }
    MagicParticles::EffectFile* GetFile() const { return m_File; }
    // What the last Render filled, for inspection.
    const MagicParticles::VertexBuffer& GetVertexBuffer() const { return m_Vertices; }
    const MagicParticles::IndexBuffer& GetIndexBuffer() const { return m_Indices; }

private:
    struct Slot
    {
        Callback callback;
        uint64_t userData = 0;
    };
    struct Attribute
    {
        int32_t kind;
        int32_t offset;
    };

    int32_t PrepareArrays(const Ptk::RenderInfo& info);
    void ApplyRenderState(const Ptk::RenderState& state);

    Ptk::HEmitter m_Emitter;
    float m_Tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    EState m_State = StateInactive;
    MagicParticles::EffectFile* m_File;
    Slot m_Slots[Ptk::kEventKinds];
    // Position, colour when the format has it, the texture layers.
    Attribute m_Attributes[2 + 4] = {};
    int32_t m_AttributeCount = 0;
    MagicParticles::VertexBuffer m_Vertices;
    MagicParticles::IndexBuffer m_Indices;
    Plinth::M4 m_Transform;
    Plinth::M4 m_FinalMatrix;
    CResourceShader* m_Shader = nullptr;
    // The kit direction the emitter had before the first turn, so turns do not add up.
    double m_BaseDirection = 0.0;
    bool m_HasBaseDirection = false;
};
}
