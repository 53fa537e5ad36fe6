// The blurred, shaded still of the scene that a dialog covers. The scene renderers below the dialog
// draw once into a capture target (BeginCapture ... FinishCapture); from then on Draw puts one shaded
// quad of the blurred capture on the screen in their place, and the scene renderers skip their drawing
// while IsShadowReady(). The blur runs in two passes (horizontal, vertical) only while the fade runs
// and once after it; Update moves the fade along a smoothstep over 0.1 s. The dialog manager requests
// the copy and starts its fade-out; the game context owns the manager and calls Create once the game's
// shaders are loaded. The textures belong to the asset module's default texture group. A viewport
// change releases them; the next BeginCapture or Draw makes them again at the new size. Main thread
// only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Plinth/GeometryForAll.h"

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace KettleCore
{
namespace Render
{
class ShaderHelperBasic;
class ShaderInterfaceBackgroundBlur;
}

namespace Utilities
{
class BackgroundShadowManager : public Skyhaul::EventHandler
{
public:
    static constexpr const char* kHandlerName = "BackgroundShadowManager";
    static constexpr const char* kCaptureTextureId = "BackgroundShadowTexture";
    static constexpr const char* kSemiBlurTextureId = "SemiBlurTexture";
    static constexpr const char* kFullBlurTextureId = "FullBlurTexture";
    static constexpr const char* kShadowShader = "Shader:Shaders.BackgroundShadow.BGShadow";
    static constexpr const char* kBlurShaderH = "Shader:Shaders.BackgroundShadow.BackgroundBlur_H";
    static constexpr const char* kBlurShaderV = "Shader:Shaders.BackgroundShadow.BackgroundBlur_V";
    static constexpr const char* kCreatedEvent = "BackgroundShadowCreated";
    static constexpr float kFadeDuration = 0.1f;

    // Only sets fields: nothing is registered or acquired.
    BackgroundShadowManager();
    // Unregisters and frees the draw objects and quad buffers; the textures stay with their group.
    ~BackgroundShadowManager() override;

    // Once, with the GL context current and the game's shaders loaded: registers for
    // "EventViewportChanged", acquires the three textures at the viewport size, builds the quad, takes
    // the three helpers from the process-wide helper registry and the full-strength blur values from
    // the horizontal blur interface, and makes the draw objects. A missing helper leaves the resources
    // invalid, so nothing is ever captured or drawn.
    void Create();
    // Frees draw objects and quad, releases the textures and drops the copy.
    void Release();
    // The resources again at the current viewport size; the copy is to be captured anew, at full
    // strength when it is still requested.
    void Recreate();
    bool AreResourcesValid() const;

    void SetShadowRequested(bool requested) { m_Requested = requested; }
    bool IsShadowRequested() const { return m_Requested; }
    void SetSkipFadeIn(bool skip) { m_SkipFadeIn = skip; }
    bool GetSkipFadeIn() const { return m_SkipFadeIn; }
    bool IsFadingOut() const { return m_FadingOut; }
    void SetCoveredLayerCount(int32_t count) { m_CoveredLayerCount = count; }
    int32_t GetCoveredLayerCount() const { return m_CoveredLayerCount; }
    // The copy exists and can be drawn: the scene below it need not be.
    bool IsShadowReady() const;
    // The last fade input t in [0, 1].
    float GetFadeValue() const { return m_FadeValue; }

    // Back to idle; the skip-fade-in flag and the covered layer count stay.
    void Reset();
    // The copy fades out over 0.1 s from full strength; nothing while a fade-out runs.
    void StartFadeOut();

    // While requested: makes the capture texture the render target and clears it. A second begin
    // before the finish is fatal.
    void BeginCapture();
    // After a begin: the copy exists, the back buffer is the target again and "BackgroundShadowCreated"
    // goes out on the game event bus. With lost resources the manager resets instead. Finishing while
    // the copy exists already is fatal.
    void FinishCapture();
    // Draws the copy onto the back buffer, blurring it first while the fade runs.
    void Draw();
    void Update(float dt);

    // "EventViewportChanged" releases the resources. Returns 3: the dispatch goes on.
    int32_t HandleEvent(const Orvane::CEvent& event) override;

private:
    void AcquireTextures();
    void ReleaseTextures();
    void CreateQuad();
    void CreateDrawObjects();
    void DestroyDrawObjects();
    void DestroyQuad();
    void ApplyFade(float t);
    void SetBlurStrength(float strength);
    void DrawPass(Render::ShaderHelperBasic* helper, const Plinth::VideoMemory::CTextureBase* texture,
                  Plinth::GeometryForAll::CShader::CRenderData* drawObject);

    bool m_FadingOut = false;
    bool m_FadedOut = false;
    bool m_BlurPending = false;
    bool m_SkipFadeIn = false;
    int32_t m_CoveredLayerCount = 0;
    float m_FadeDuration = kFadeDuration;
    float m_FadeTimer = 0.0f;
    float m_FadeValue = 0.0f;
    float m_SavedTapOffset = 0.0f;
    float m_SavedBrightnessIn = 0.0f;
    float m_SavedSaturationIn = 0.0f;
    Plinth::VideoMemory::CTextureBase* m_CaptureTexture = nullptr;
    Plinth::VideoMemory::CTextureBase* m_SemiBlurTexture = nullptr;
    Plinth::VideoMemory::CTextureBase* m_FullBlurTexture = nullptr;
    Render::ShaderHelperBasic* m_ShadowHelper = nullptr;
    Render::ShaderHelperBasic* m_BlurHelperH = nullptr;
    Render::ShaderHelperBasic* m_BlurHelperV = nullptr;
    Plinth::GeometryForAll::CShader::CRenderData* m_ShadowDrawObject = nullptr;
    Plinth::GeometryForAll::CShader::CRenderData* m_BlurDrawObjectH = nullptr;
    Plinth::GeometryForAll::CShader::CRenderData* m_BlurDrawObjectV = nullptr;
    bool m_CaptureBegun = false;
    bool m_Created = false;
    bool m_Requested = false;
    Plinth::GeometryForAll::CShader::SVertexBuffer* m_QuadVertexBuffer = nullptr;
    Plinth::GeometryForAll::CShader::SIndexBuffer* m_QuadIndexBuffer = nullptr;
    Render::ShaderInterfaceBackgroundBlur* m_BlurInterfaceH = nullptr;
    Render::ShaderInterfaceBackgroundBlur* m_BlurInterfaceV = nullptr;
};
}
}
