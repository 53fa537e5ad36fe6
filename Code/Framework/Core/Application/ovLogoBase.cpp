// Logo timing and drawing.
#include "Framework/Core/Application/ovLogoBase.h"

#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/SimpleGeometry.h"

#include <algorithm>

namespace Orvane
{
namespace
{
// The whole screen in the virtual screen of the screen matrix.
constexpr float kScreenMin = 1792.0f;
constexpr float kScreenMax = 2304.0f;
constexpr float kOpaque = 255.0f;

// x seconds into a fade of the given length, as an alpha; truncated toward zero.
uint8_t FadeAlpha(float x, float fade)
{
    return static_cast<uint8_t>(kOpaque * std::clamp(x / fade, 0.0f, 1.0f));
}

// Texture coordinates reaching the last used texel: 1 when the picture fills its allocation.
float UsedExtent(uint32_t used, uint32_t allocated)
{
    if (used == allocated || allocated < 2)
        return 1.0f;
    return static_cast<float>(used - 1) / static_cast<float>(allocated - 1);
}
}

CLogoBase::CLogoBase(CLogoConfig* config) : m_Config(config) {}

CLogoBase::~CLogoBase()
{
    if (!m_Resource)
        return;
    // Through the manager, so that the background loader forgets it first.
    if (CResourceManager* manager = m_Resource->GetManager())
        manager->DeleteResource(m_Resource);
    else
        delete m_Resource;
}

void CLogoBase::Reset()
{
    m_TimeLeft = m_Config ? m_Config->showTime : 0.0f;
    m_CancelRequested = false;
    m_Alpha = 0;
}

void CLogoBase::Update(float dt)
{
    StepTime(dt);
    UpdateContent(dt);
}

void CLogoBase::StepTime(float dt)
{
    if (!m_Config)
        return;
    const float fade = m_Config->fadeTime;
    float t = m_TimeLeft - dt;
    // A held logo stays fully visible rather than enter its fade-out.
    if (m_Hold && t <= fade)
        return;
    m_TimeLeft = t;
    const float elapsed = m_Config->showTime - t;
    if (elapsed >= m_Config->minTime && m_Config->allowCancel && m_CancelRequested) {
        // Straight to the fade-out, from the brightness the fade-in reached.
        if (t > fade) {
            t = std::min(elapsed, fade);
            m_TimeLeft = t;
        }
        m_CancelRequested = false;
    }
    if (fade <= 0.0f)
        m_Alpha = t > 0.0f ? static_cast<uint8_t>(kOpaque) : 0;
    else if (elapsed <= fade)
        m_Alpha = FadeAlpha(elapsed, fade);
    else if (t <= fade)
        m_Alpha = FadeAlpha(t, fade);
    else
        m_Alpha = static_cast<uint8_t>(kOpaque);
}

bool CLogoBase::IsResourceLoaded() const
{
    return m_Resource && m_Resource->IsLoaded();
}

void CLogoBase::Render()
{
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    Plinth::Render::DisableCulling();
    const RGBA background = m_Config ? m_Config->backgroundColor : RGBA::White;
    const sgVertex strip[4] = {
        sgVertex(Plinth::V2{kScreenMin, kScreenMin}, background),
        sgVertex(Plinth::V2{kScreenMax, kScreenMin}, background),
        sgVertex(Plinth::V2{kScreenMin, kScreenMax}, background),
        sgVertex(Plinth::V2{kScreenMax, kScreenMax}, background),
    };
    sgBegin();
    sgSetTexture(nullptr);
    sgSetMatrixMode(kSgMatrixScreen);
    sgDraw(kSgTriangleStrip, strip, 4);
    sgEnd();
    if (IsResourceLoaded())
        RenderContent();
}

void CLogoBase::DrawTexture(const Plinth::VideoMemory::CTextureBase* texture) const
{
    const float u = UsedExtent(texture->GetUsedWidth(), texture->GetWidth());
    const float v = UsedExtent(texture->GetUsedHeight(), texture->GetHeight());
    // Pictures are stored bottom row first.
    DrawPicture(texture, 0.0f, v, u, 0.0f);
}

void CLogoBase::DrawPicture(const Plinth::VideoMemory::CTextureBase* texture, float leftU, float topV,
                            float rightU, float bottomV) const
{
    const float aspect = Plinth::Render::GetScreenAspect();
    const Vector2 half{m_Config->size.x * 0.5f, m_Config->size.y * 0.5f};
    const Vector2& centre = m_Config->position;
    const auto corner = [&](float x, float y) {
        return sgNormalisedToVirtual(Plinth::V2{centre.x + x, centre.y + y}, aspect);
    };
    const RGBA tint(0xFF, 0xFF, 0xFF, m_Alpha);
    const sgVertex topLeft(Plinth::V2{leftU, topV}, corner(-half.x, half.y), tint);
    const sgVertex topRight(Plinth::V2{rightU, topV}, corner(half.x, half.y), tint);
    const sgVertex bottomRight(Plinth::V2{rightU, bottomV}, corner(half.x, -half.y), tint);
    const sgVertex bottomLeft(Plinth::V2{leftU, bottomV}, corner(-half.x, -half.y), tint);
    const sgVertex triangles[6] = {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft};
    sgBegin();
    sgSetTexture(texture);
    sgSetTextureWrap(0, 0);
    sgSetMatrixMode(kSgMatrixScreen);
    sgDraw(kSgTriangles, triangles, 6);
    sgEnd();
}
}
