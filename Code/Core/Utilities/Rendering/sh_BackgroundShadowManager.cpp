// The background shadow manager.
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/Renderer/sh_DrawHelpers.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaceBackgroundBlur.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"

namespace KettleCore::Utilities
{
namespace
{
namespace GFA = Plinth::GeometryForAll;
namespace VM = Plinth::VideoMemory;
using Render::ShaderHelperBasic;
using Render::ShaderInterfaceBackgroundBlur;

constexpr uint32_t kQuadIndexCount = 6;
constexpr int32_t kContinueDispatch = 3;

// Gives null both for a missing helper and for one whose shader is missing, so callers need just
// one test. DestroyDrawObjects also uses it to learn whether the program still exists.
GFA::CShader* ProgramOf(const ShaderHelperBasic* helper)
{
    Orvane::CShader* shader = helper ? helper->GetShader() : nullptr;
    return shader ? shader->GetProgram() : nullptr;
}

// Any missing part gives null instead of a partial draw object. AreResourcesValid then stays
// false, and that is how a missing shader or buffer keeps Draw from drawing.
GFA::CShader::CRenderData* CreateDrawObject(const ShaderHelperBasic* helper,
                                            GFA::CShader::SVertexBuffer* vertices,
                                            GFA::CShader::SIndexBuffer* indices)
{
    GFA::CShader* program = ProgramOf(helper);
    Plinth::OpenGL::CVertexLayout* layout =
        helper && helper->GetShaderInterface() ? helper->GetShaderInterface()->GetVertexDecl() : nullptr;
    if (!program || !layout || !vertices || !indices)
        return nullptr;
    return GFA::CShader::CreateRenderData(program, layout, vertices, indices);
}

// Identity but for element 0, which maps the quad's x range (-a..a) onto the screen.
Plinth::M4 ScreenTransform()
{
    Plinth::M4 transform = Plinth::M4::MakeIdentity();
    // Undoes the aspect that CreateQuad put into the vertices: at 16:9 the right edge is at x =
    // 1.778, and 1.778 * 0.5625 = 1. Quad and transform must therefore use the same aspect, which
    // is why the quad is rebuilt after a viewport change.
    transform.m[0] = 1.0f / Plinth::ScreenMetrics::GetAspect();
    return transform;
}

void ClearTarget()
{
    Plinth::Render::Clear(true, true, true, true);
}
}

BackgroundShadowManager::BackgroundShadowManager() : Skyhaul::EventHandler(kHandlerName) {}

BackgroundShadowManager::~BackgroundShadowManager()
{
    UnregisterAsEventHandler();
    // Draw objects go before the quad because they were made from its buffers; Release and
    // Recreate keep the same order.
    DestroyDrawObjects();
    DestroyQuad();
}

void BackgroundShadowManager::Create()
{
    RegisterAsEventHandler();
    SubscribeToEvent("EventViewportChanged");
    AcquireTextures();
    CreateQuad();
    if (Render::ShaderHelperRegistry* registry = Render::ShaderHelperRegistry::GetInstance()) {
        m_ShadowHelper = registry->GetHelper(kShadowShader);
        m_BlurHelperH = registry->GetHelper(kBlurShaderH);
        m_BlurHelperV = registry->GetHelper(kBlurShaderV);
    }
    // The cast gives null when the shader carries another kind of interface. SetBlurStrength skips
    // such a pass, which then keeps its own blur values.
    m_BlurInterfaceH = m_BlurHelperH
                           ? dynamic_cast<ShaderInterfaceBackgroundBlur*>(m_BlurHelperH->GetShaderInterface())
                           : nullptr;
    m_BlurInterfaceV = m_BlurHelperV
                           ? dynamic_cast<ShaderInterfaceBackgroundBlur*>(m_BlurHelperV->GetShaderInterface())
                           : nullptr;
    // Must be read before the first SetBlurStrength, which overwrites these values in the
    // interface with scaled ones. Recreate does not read them again for that reason.
    if (m_BlurInterfaceH) {
        m_SavedTapOffset = m_BlurInterfaceH->GetTapOffset();
        m_SavedBrightnessIn = m_BlurInterfaceH->GetBrightnessIn();
        m_SavedSaturationIn = m_BlurInterfaceH->GetSaturationIn();
    }
    // Comes last, since it needs both the helpers and the quad buffers.
    CreateDrawObjects();
}

void BackgroundShadowManager::Release()
{
    DestroyDrawObjects();
    DestroyQuad();
    ReleaseTextures();
    // Without this flag Draw returns at its first test. The request itself is kept, so the next
    // BeginCapture finds the resources invalid and rebuilds them.
    m_Created = false;
}

// Reuses the helpers found by Create and renews only what depends on the viewport, then clears the
// capture and fade state, because the new textures hold no copy yet.
void BackgroundShadowManager::Recreate()
{
    DestroyDrawObjects();
    DestroyQuad();
    AcquireTextures();
    CreateQuad();
    CreateDrawObjects();
    m_FadingOut = false;
    m_FadedOut = false;
    // BeginCapture reads this flag right after calling here, so a dialog that is already open gets
    // its new copy at full strength instead of fading in a second time. Nothing in this class
    // clears the flag again; that is left to SetSkipFadeIn.
    if (m_Requested)
        m_SkipFadeIn = true;
    m_BlurPending = false;
    m_CaptureBegun = false;
    m_Created = false;
    m_FadeTimer = 0.0f;
    m_FadeValue = 0.0f;
}

bool BackgroundShadowManager::AreResourcesValid() const
{
    // The helpers need no test of their own: a draw object is only made when its helper had a
    // program and a vertex layout.
    return m_CaptureTexture && m_SemiBlurTexture && m_FullBlurTexture && m_ShadowDrawObject &&
           m_BlurDrawObjectH && m_BlurDrawObjectV && m_QuadVertexBuffer && m_QuadIndexBuffer;
}

bool BackgroundShadowManager::IsShadowReady() const
{
    // The request is not tested here, though Draw does test it. After a withdrawn request this
    // stays true until Reset, Release or Recreate clears the copy.
    return m_Created && AreResourcesValid();
}

void BackgroundShadowManager::Reset()
{
    m_FadingOut = false;
    m_FadedOut = false;
    // The request is dropped too, so BeginCapture does nothing until SetShadowRequested(true) is
    // called again.
    m_Requested = false;
    m_BlurPending = false;
    m_CaptureBegun = false;
    m_Created = false;
    m_FadeTimer = 0.0f;
    m_FadeValue = 0.0f;
}

void BackgroundShadowManager::StartFadeOut()
{
    if (m_FadingOut)
        return;
    m_FadingOut = true;
    m_FadedOut = false;
    // Update counts this down to zero. A fade-in interrupted at 0.05 s also restarts from 0.1 s.
    // Without a requested, created copy the next Update simply clears the fade-out flag.
    m_FadeTimer = m_FadeDuration;
}

void BackgroundShadowManager::BeginCapture()
{
    if (!m_Requested)
        return;
    if (!AreResourcesValid())
        Recreate();
    // With the timer already at the full duration Update has no fade-in to run, so the pending
    // flag is what makes Draw blur the new copy once. In the other case the zero timer is below
    // the duration, and that alone makes Draw blur each frame.
    if (m_SkipFadeIn) {
        m_BlurPending = true;
        m_FadeValue = 1.0f;
        m_FadeTimer = m_FadeDuration;
        SetBlurStrength(1.0f);
    } else {
        m_FadingOut = false;
        m_BlurPending = false;
        m_FadeTimer = 0.0f;
        m_FadeValue = 0.0f;
    }
    // Tested after the possible Recreate, which clears the flag: a begin whose resources were lost
    // midway starts over instead of being fatal.
    if (m_CaptureBegun)
        PLINTH_FATAL("Background shadow creation already started");
    m_CaptureBegun = true;
    VM::SetRenderTarget(m_CaptureTexture);
    ClearTarget();
}

// Turns a begun capture into a drawable copy. The copy flag has to be cleared by Reset, Release or
// Recreate before another capture can finish.
void BackgroundShadowManager::FinishCapture()
{
    if (!m_Requested || !m_CaptureBegun)
        return;
    if (!AreResourcesValid()) {
        Reset();
        return;
    }
    if (m_Created)
        PLINTH_FATAL("FinishRenderToTexture texture is not created");
    m_CaptureBegun = false;
    // Set before the event goes out, so a handler that runs inside the send already finds
    // IsShadowReady() true.
    m_Created = true;
    VM::SetBackBufferTarget();
    if (const auto send = Skyhaul::GetEventBusHooks().sendEvent)
        send(kCreatedEvent);
}

void BackgroundShadowManager::Draw()
{
    if (!m_Created || !m_Requested)
        return;
    if (!AreResourcesValid()) {
        // Recreate clears the copy flag, so there is nothing to draw until a new capture has
        // finished.
        Recreate();
        return;
    }
    // A finished fade-out leaves the timer below the duration too; its copy needs no more passes.
    const bool fading = m_FadingOut || (m_FadeTimer < m_FadeDuration && !m_FadedOut);
    if (fading || m_BlurPending) {
        m_BlurPending = false;
        // The horizontal pass reads the capture and fills the semi-blur texture, which the
        // vertical pass then reads, so the two cannot change places.
        VM::SetRenderTarget(m_SemiBlurTexture);
        ClearTarget();
        DrawPass(m_BlurHelperH, m_CaptureTexture, m_BlurDrawObjectH);
        VM::SetRenderTarget(m_FullBlurTexture);
        ClearTarget();
        DrawPass(m_BlurHelperV, m_SemiBlurTexture, m_BlurDrawObjectV);
        // The shadow quad below belongs on the screen; without this switch it would land in the
        // full-blur texture.
        VM::SetBackBufferTarget();
        ClearTarget();
    }
    DrawPass(m_ShadowHelper, m_SemiBlurTexture, m_ShadowDrawObject);
}

void BackgroundShadowManager::Update(float dt)
{
    if (!m_Requested || !m_Created) {
        // This is where the faded-out mark of an earlier dialog is cleared. While it is set, the
        // fade-in branch below cannot run.
        m_FadingOut = false;
        m_FadedOut = false;
        return;
    }
    if (m_FadingOut) {
        m_FadeTimer -= dt;
        // Example: a step of 0.03 s takes the timer from 0.1 to 0.07, so t = 0.7 and the blur
        // strength is 0.784. A timer below zero is clamped in ApplyFade.
        ApplyFade(m_FadeTimer / m_FadeDuration);
        if (m_FadeTimer <= 0.0f) {
            m_FadingOut = false;
            // The timer is now at or below zero and so under the duration; without this mark the
            // next Update would begin a fade-in.
            m_FadedOut = true;
            // One last blur with the blur gone.
            m_BlurPending = true;
        }
    } else if (m_FadeTimer < m_FadeDuration && !m_FadedOut) {
        m_FadeTimer += dt;
        ApplyFade(m_FadeTimer / m_FadeDuration);
        // One last blur at full strength.
        if (m_FadeTimer >= m_FadeDuration)
            m_BlurPending = true;
    }
}

int32_t BackgroundShadowManager::HandleEvent(const Orvane::CEvent& event)
{
    // Only releases, and leaves the rebuilding to a later capture. The request survives the
    // change.
    if (event.GetType() == Orvane::EventViewportChanged)
        Release();
    return kContinueDispatch;
}

void BackgroundShadowManager::AcquireTextures()
{
    VM::CTextureGroup* group = Orvane::CAssetModule::GetDefaultTextureGroup();
    // Without a group the pointers stay as they were, null after a Release, and AreResourcesValid
    // reports false.
    if (!group)
        return;
    const Plinth::ScreenMetrics::Viewport viewport = Plinth::ScreenMetrics::GetViewport();
    m_CaptureTexture = VM::AcquireRenderTarget(group->GetId(), kCaptureTextureId, viewport.width,
                                               viewport.height, true, false);
    m_SemiBlurTexture = VM::AcquireRenderTarget(group->GetId(), kSemiBlurTextureId, viewport.width,
                                                viewport.height, false, false);
    m_FullBlurTexture = VM::AcquireRenderTarget(group->GetId(), kFullBlurTextureId, viewport.width,
                                                viewport.height, false, false);
}

void BackgroundShadowManager::ReleaseTextures()
{
    VM::CTextureGroup* group = Orvane::CAssetModule::GetDefaultTextureGroup();
    // Walks the addresses of the members so that each one can be nulled. Without a group the
    // pointers are just dropped.
    for (VM::CTextureBase** texture : {&m_CaptureTexture, &m_SemiBlurTexture, &m_FullBlurTexture}) {
        if (*texture && group)
            group->Release(*texture);
        *texture = nullptr;
    }
}

void BackgroundShadowManager::CreateQuad()
{
    const float a = Plinth::ScreenMetrics::GetAspect();
    const Render::ImmediateVertex vertices[4] = {
        {-a, 1.0f, 0.0f, 255, 255, 255, 255, 0.0f, 1.0f},
        {a, 1.0f, 0.0f, 255, 255, 255, 255, 1.0f, 1.0f},
        {a, -1.0f, 0.0f, 255, 255, 255, 255, 1.0f, 0.0f},
        {-a, -1.0f, 0.0f, 255, 255, 255, 255, 0.0f, 0.0f},
    };
    // Two triangles sharing the diagonal from top left to bottom right, both counter-clockwise: 0,
    // 3, 2 and 2, 1, 0.
    const uint16_t indices[kQuadIndexCount] = {0, 3, 2, 2, 1, 0};
    m_QuadVertexBuffer = GFA::CShader::CreateVertexBuffer(Render::kImmediateVertexStride, 4, vertices);
    m_QuadIndexBuffer = GFA::CShader::CreateIndexBuffer(sizeof(uint16_t), kQuadIndexCount, indices);
}

void BackgroundShadowManager::CreateDrawObjects()
{
    m_ShadowDrawObject = CreateDrawObject(m_ShadowHelper, m_QuadVertexBuffer, m_QuadIndexBuffer);
    m_BlurDrawObjectH = CreateDrawObject(m_BlurHelperH, m_QuadVertexBuffer, m_QuadIndexBuffer);
    m_BlurDrawObjectV = CreateDrawObject(m_BlurHelperV, m_QuadVertexBuffer, m_QuadIndexBuffer);
}

void BackgroundShadowManager::DestroyDrawObjects()
{
    // A draw object belongs to its helper's program; without the program it is gone with it.
    const std::pair<GFA::CShader::CRenderData**, ShaderHelperBasic*> objects[] = {
        {&m_ShadowDrawObject, m_ShadowHelper},
        {&m_BlurDrawObjectH, m_BlurHelperH},
        {&m_BlurDrawObjectV, m_BlurHelperV},
    };
    for (const auto& [drawObject, helper] : objects) {
        if (*drawObject && ProgramOf(helper))
            GFA::CShader::DestroyRenderData(*drawObject);
        *drawObject = nullptr;
    }
}

void BackgroundShadowManager::DestroyQuad()
{
    // A Recreate after a Release comes here with both pointers already null.
    GFA::CShader::DestroyVertexBuffer(m_QuadVertexBuffer);
    GFA::CShader::DestroyIndexBuffer(m_QuadIndexBuffer);
    m_QuadVertexBuffer = nullptr;
    m_QuadIndexBuffer = nullptr;
}

// Keeps the linear t for GetFadeValue but eases the blur: t = 0.25 gives 0.1875 - 0.03125 =
// 0.15625.
void BackgroundShadowManager::ApplyFade(float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    m_FadeValue = t;
    SetBlurStrength(3.0f * t * t - 2.0f * t * t * t);
}

void BackgroundShadowManager::SetBlurStrength(float strength)
{
    for (ShaderInterfaceBackgroundBlur* blur : {m_BlurInterfaceH, m_BlurInterfaceV}) {
        if (!blur)
            continue;
        // Scales the saved values, not the current ones, so repeated calls do not compound. Both
        // passes get the values read from the horizontal interface, and strength 0 sets all three
        // to zero.
        blur->SetTapOffset(strength * m_SavedTapOffset);
        blur->SetBrightnessIn(strength * m_SavedBrightnessIn);
        blur->SetSaturationIn(strength * m_SavedSaturationIn);
    }
}

// Without a shader the pass is skipped and its target stays as it was. The draw object is not
// tested here; Draw has checked it through AreResourcesValid.
void BackgroundShadowManager::DrawPass(ShaderHelperBasic* helper, const VM::CTextureBase* texture,
                                       GFA::CShader::CRenderData* drawObject)
{
    Orvane::CShader* shader = helper ? helper->GetShader() : nullptr;
    if (!shader)
        return;
    helper->SetTransform(ScreenTransform());
    helper->SetTexture(texture);
    helper->ApplyParameters();
    Render::DrawRenderData(drawObject, 0, kQuadIndexCount, shader);
}
}
