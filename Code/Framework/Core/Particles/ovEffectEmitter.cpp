// Effect emitter: the state machine over the kit emitter and the drawing of its particles.
#include "Framework/Core/Particles/ovEffectEmitter.h"

#include "Framework/Core/Particles/ovEffectFile.h"
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxR_RenderState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Orvane
{
namespace
{
constexpr float kDegreesPerRadian = 57.295776f;
// Position (12 bytes), colour (4), then 8 bytes per texture layer.
constexpr int32_t kPositionSize = 12;
constexpr int32_t kColourSize = 4;
constexpr int32_t kTexCoordSize = 8;
constexpr int32_t kMaxTextureLayers = 4;
// The layout the drawing path assumes: colour and one texture layer.
constexpr int32_t kDrawnStride = 24;
constexpr int32_t kTexCoordVOffset = 20;
constexpr int32_t kColourOffset = 12;

ShaderInterface_VS_mat_PS_tex* TexturedInterface(CResourceShader* resource)
{
    CShader* shader = resource ? resource->GetShader() : nullptr;
    return shader ? dynamic_cast<ShaderInterface_VS_mat_PS_tex*>(shader->GetShaderInterface()) : nullptr;
}
}

CEffectEmitter* CEffectEmitter::Create(const CEffectEmitter& prototype)
{
    const Ptk::HEmitter copy = Ptk::CopyEmitter(prototype.m_Emitter);
    if (copy == 0)
        return nullptr;
    return new CEffectEmitter(copy, prototype.m_File);
}

CEffectEmitter::CEffectEmitter(Ptk::HEmitter emitter, MagicParticles::EffectFile* file)
    : m_Emitter(emitter), m_File(file)
{
    const float aspect = Plinth::Render::GetScreenAspect();
    SetTransform(Plinth::M4::MakeScaling(aspect > 0.0f ? 1.0f / aspect : 1.0f, 1.0f, 1.0f));
    CResourceManager* manager = file ? file->GetResourceManager() : nullptr;
    m_Shader = manager ? manager->GetResource<CResourceShader>(kShaderName) : nullptr;
    if (!m_Shader)
        Plinth::Log("Effect emitter \"%s\": no shader \"%s\"; it draws nothing\n", GetName() ? GetName() : "",
                    kShaderName);
}

CEffectEmitter::~CEffectEmitter()
{
    Ptk::DestroyEmitter(m_Emitter);
}

void CEffectEmitter::Start()
{
    if (m_State == StateInactive) {
        m_State = StateActive;
        Ptk::Restart(m_Emitter);
    } else if (m_State == StateStopping) {
        m_State = StateActive;
    }
    Ptk::Interrupt(m_Emitter, 0);
}

void CEffectEmitter::Stop()
{
    if (m_State != StateActive && m_State != StatePaused)
        return;
    m_State = StateStopping;
    Ptk::Interrupt(m_Emitter, 1);
}

void CEffectEmitter::Kill()
{
    m_State = StateInactive;
    Ptk::Stop(m_Emitter);
}

void CEffectEmitter::Restart()
{
    if (m_State == StateStopping)
        Ptk::Interrupt(m_Emitter, 0);
    Ptk::Restart(m_Emitter);
    m_State = StateActive;
}

void CEffectEmitter::Pause()
{
    if (m_State == StateActive)
        m_State = StatePaused;
}

void CEffectEmitter::Resume()
{
    if (m_State == StatePaused)
        m_State = StateActive;
}

void CEffectEmitter::Update(float frameTime)
{
    if (m_State == StateInactive || m_State == StatePaused)
        return;
    const double step =
        Ptk::IsRealTime(m_Emitter) ? double(frameTime) * 1000.0 : Ptk::GetFixedStep(m_Emitter);
    if (!Ptk::Update(m_Emitter, step))
        m_State = StateInactive;
    Ptk::Event event;
    while (Ptk::GetNextEvent(m_Emitter, &event) == -1) {
        if (event.kind < 0 || event.kind >= Ptk::kEventKinds)
            continue;
        // Copied: a callback may replace its own slot.
        const Slot slot = m_Slots[event.kind];
        if (slot.callback)
            slot.callback(this, event, slot.userData);
    }
}

int32_t CEffectEmitter::PrepareArrays(const Ptk::RenderInfo& info)
{
    m_AttributeCount = 0;
    int32_t stride = 0;
    m_Attributes[m_AttributeCount++] = Attribute{Ptk::ArrayPosition, stride};
    stride += kPositionSize;
    if (info.hasColour) {
        m_Attributes[m_AttributeCount++] = Attribute{Ptk::ArrayColour, stride};
        stride += kColourSize;
    }
    const int32_t layers = std::min(std::max(info.textureLayers, 0), kMaxTextureLayers);
    for (int32_t layer = 0; layer < layers; ++layer) {
        // Layers past the first have no slot in the kit's array kinds; they keep their bytes.
        if (layer == 0)
            m_Attributes[m_AttributeCount++] = Attribute{Ptk::ArrayTexCoord, stride};
        stride += kTexCoordSize;
    }
    m_Vertices.Resize(info.vertexCount * stride);
    uint8_t* data = m_Vertices.GetData(stride);
    for (int32_t i = 0; i < m_AttributeCount; ++i)
        Ptk::SetRenderArray(m_Emitter, m_Attributes[i].kind, data + m_Attributes[i].offset, stride);
    m_Indices.Resize(info.indexCount);
    Ptk::SetRenderArray(m_Emitter, Ptk::ArrayIndex, m_Indices.GetData(), 2);
    return stride;
}

void CEffectEmitter::ApplyRenderState(const Ptk::RenderState& state)
{
    ShaderInterface_VS_mat_PS_tex* textured = TexturedInterface(m_Shader);
    switch (state.kind) {
    case Ptk::StateBlend:
        if (state.value == Ptk::BlendAlpha) {
            Plinth::Render::EnableBlending();
            Plinth::Render::SetBlendAlpha();
        } else if (state.value == Ptk::BlendAdd) {
            Plinth::Render::EnableBlending();
            Plinth::Render::SetBlendAdditive();
        } else if (state.value == Ptk::BlendNone) {
            Plinth::Render::DisableBlending();
        }
        break;
    case Ptk::StateTexture:
        if (textured && m_File)
            textured->SetTexture(m_File->GetTexture(state.value));
        break;
    case Ptk::StateWrapU:
        if (textured)
            textured->SetWrapU(state.value == 0);
        break;
    case Ptk::StateWrapV:
        if (textured)
            textured->SetWrapV(state.value == 0);
        break;
    case Ptk::StateDepthTest:
        if (state.value)
            Plinth::Render::EnableDepthTest();
        else
            Plinth::Render::DisableDepthTest();
        break;
    case Ptk::StateDepthWrite:
        if (state.value)
            Plinth::Render::EnableDepthWrite();
        else
            Plinth::Render::DisableDepthWrite();
        break;
    case 13:
        Plinth::Render::SetAlphaTestReference(0, 1);
        break;
    case 14:
        if (state.value)
            Plinth::Render::EnableAlphaTest();
        else
            Plinth::Render::DisableAlphaTest();
        break;
    default:
        break;
    }
}

int32_t CEffectEmitter::Render()
{
    if (m_State == StateInactive)
        return 0;
    Ptk::RenderInfo info;
    if (!Ptk::HasSomethingToDraw(m_Emitter) || Ptk::BeginRender(m_Emitter, &info) == 0 ||
        !info.anythingToDraw) {
        Plinth::Render::SetBlendAlpha();
        return 0;
    }
    const int32_t stride = PrepareArrays(info);
    if (!Ptk::FillRender(m_Emitter)) {
        Plinth::Render::SetBlendAlpha();
        return 0;
    }
    // The shader draws the layout of 24 bytes (colour and one texture layer) only.
    if (stride != kDrawnStride) {
        Plinth::Render::SetBlendAlpha();
        return 0;
    }
    uint8_t* vertices = m_Vertices.GetData(stride);
    const int32_t vertexCount = m_Vertices.GetSize() / kDrawnStride;
    for (int32_t i = 0; i < vertexCount; ++i) {
        uint8_t* vertex = vertices + size_t(i) * kDrawnStride;
        float v;
        std::memcpy(&v, vertex + kTexCoordVOffset, sizeof(v));
        v = 1.0f - v;
        std::memcpy(vertex + kTexCoordVOffset, &v, sizeof(v));
        for (int c = 0; c < 4; ++c)
            vertex[kColourOffset + c] = uint8_t(m_Tint[c] * float(vertex[kColourOffset + c]));
    }
    ShaderInterface_VS_mat_PS_tex* textured = TexturedInterface(m_Shader);
    Ptk::DrawGroup group;
    while (Ptk::NextDrawGroup(m_Emitter, &group)) {
        Plinth::Render::DisableCulling();
        for (int32_t i = 0; i < group.stateCount && i < Ptk::DrawGroup::kMaxStates; ++i)
            ApplyRenderState(group.states[i]);
        if (textured)
            textured->SetMatrix(m_FinalMatrix);
        if (group.firstIndex < 0 || group.indexCount <= 0 ||
            group.firstIndex + group.indexCount > m_Indices.GetSize())
            continue;
        KettleCore::Render::DrawIndexedTriangles(vertices, uint32_t(vertexCount), uint32_t(kDrawnStride),
                                                 m_Indices.GetData() + group.firstIndex,
                                                 uint32_t(group.indexCount), m_Shader);
    }
    Plinth::Render::SetBlendAlpha();
    return info.vertexCount;
}

void CEffectEmitter::SetTransform(const Plinth::M4& transform)
{
    m_Transform = transform;
    const Plinth::M4 effect = m_File ? m_File->GetEffectMatrix() : Plinth::M4::MakeIdentity();
    Plinth::M4::Multiply(m_FinalMatrix, effect, m_Transform);
}

void CEffectEmitter::SetTint(float red, float green, float blue, float alpha)
{
    m_Tint[0] = red;
    m_Tint[1] = green;
    m_Tint[2] = blue;
    m_Tint[3] = alpha;
}

void CEffectEmitter::SetPosition(float x, float y, bool stickToEmitter)
{
    const Vector2 at = m_File ? m_File->ToEffectSpace(Vector2{x, y}) : Vector2{0.0f, 0.0f};
    const int32_t mode = Ptk::GetMoveMode(m_Emitter);
    Ptk::SetMoveMode(m_Emitter, stickToEmitter ? 1 : 0);
    Ptk::Move(m_Emitter, at.x, at.y);
    Ptk::SetMoveMode(m_Emitter, mode);
}

// The engine turns counter-clockwise with y up, the kit clockwise with y down.
void CEffectEmitter::SetRotation(bool keepDirection, float angle)
{
    if (keepDirection) {
        if (!m_HasBaseDirection) {
            m_BaseDirection = Ptk::GetDirection(m_Emitter);
            m_HasBaseDirection = true;
        }
        Ptk::SetDirection(m_Emitter, m_BaseDirection + double(angle) * -double(kDegreesPerRadian));
    }
    Ptk::SetRotateDirection(m_Emitter, 0);
    Ptk::SetRotation(m_Emitter, double(angle) * -double(kDegreesPerRadian));
}

void CEffectEmitter::SetScale(float scale)
{
    Ptk::SetScale(m_Emitter, scale);
}

void CEffectEmitter::SetLoop(bool loop)
{
    Ptk::SetLoopMode(m_Emitter, loop ? 1 : 0);
}

bool CEffectEmitter::SetRandom(bool random)
{
    return Ptk::SetRandomMode(m_Emitter, random ? 1 : 0) != -2;
}

void CEffectEmitter::SetProgress(float fraction)
{
    const double length = Ptk::GetIntervalEnd(m_Emitter) - Ptk::GetIntervalStart(m_Emitter);
    Ptk::SetPosition(m_Emitter, double(fraction) * length);
}

float CEffectEmitter::GetProgress() const
{
    const double length = Ptk::GetIntervalEnd(m_Emitter) - Ptk::GetIntervalStart(m_Emitter);
    return length > 0.0 ? float(Ptk::GetPosition(m_Emitter) / length) : 0.0f;
}

float CEffectEmitter::GetDuration() const
{
    return float(Ptk::GetDuration(m_Emitter) * 0.001);
}

const char* CEffectEmitter::GetName() const
{
    return Ptk::GetEmitterName(m_Emitter);
}

void CEffectEmitter::SetCallback(int32_t kind, Callback callback, uint64_t userData)
{
    if (kind < 0 || kind >= Ptk::kEventKinds)
        return;
    m_Slots[kind].callback = std::move(callback);
    m_Slots[kind].userData = userData;
}
}
