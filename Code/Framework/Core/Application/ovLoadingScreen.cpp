// The engine's loading screen and the render-context bracket.
#include "Framework/Core/Application/ovLoadingScreen.h"

#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"
#include "Plinth/SimpleGeometry.h"
#include "Plinth/Timer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvane
{
namespace
{
namespace VM = Plinth::VideoMemory;

constexpr uint32_t kTextureGroup = 0;
constexpr float kTickSleep = 0.02f;
constexpr float kMaxTick = 0.1f;
constexpr const char* kPictureRoot = "System\\Loading";
constexpr const char* kPicturePath = "System\\Loading\\Loading_%s.mpt";
constexpr const char* kPictureName = "Loading_%s.mpt";

// Alpha of the dot's top-left quarter rows; the other rows and columns mirror them.
constexpr uint8_t kDotAlpha[4][4] = {
    {0, 0, 4, 12},
    {0, 20, 65, 105},
    {4, 65, 168, 225},
    {12, 105, 225, 254},
};

// The spinner in normalised screen units, scaled by the smaller of 1 and the aspect.
constexpr float kSpinnerScale = 0.15f;
constexpr float kSpinnerInset = 0.2f;
constexpr float kRingRadius = 0.275f;
constexpr float kDotExtent = 0.225f;
constexpr int kSpinnerDots = 8;
constexpr float kTurnTime = 0.75f;
constexpr int kAlphaStep = 32;
constexpr float kPi = 3.14159265358979f;

constexpr float kScreenMin = 1792.0f;
constexpr float kScreenMax = 2304.0f;

Plinth::V2 ToVirtual(float x, float y, float aspect)
{
    return sgNormalisedToVirtual(Plinth::V2{x, y}, aspect);
}
}

CLoadingScreen::CLoadingScreen()
    : CLoadScreen(Colour{0, 0, 0}, Colour{255, 255, 255}, static_cast<int32_t>(kTextureGroup)),
      m_LastTickTime(Plinth::Timer::GetSeconds())
{
    m_DotTexture = VM::FindTexture(kTextureGroup, kDotTextureName);
    if (!m_DotTexture) {
        DotImage image = BuiltInDot();
        m_DotTexture = VM::AcquireTexture(
            kTextureGroup, kDotTextureName,
            new VM::CDataRGBA(image.data(), false, kDotSize, kDotSize, kDotSize, kDotSize, false), true);
    }
    // Released by the base once the thread has stopped drawing with it.
    m_Textures.push_back(m_DotTexture);
}

CLoadingScreen::~CLoadingScreen()
{
    Stop();
}

CLoadingScreen::DotImage CLoadingScreen::BuiltInDot()
{
    DotImage image{};
    for (uint32_t row = 0; row < kDotSize; ++row) {
        for (uint32_t column = 0; column < kDotSize; ++column) {
            const uint32_t r = row < kDotSize / 2 ? row : kDotSize - 1 - row;
            const uint32_t c = column < kDotSize / 2 ? column : kDotSize - 1 - column;
            const uint8_t alpha = kDotAlpha[r][c];
            const uint8_t grey = alpha != 0 ? 255 : 0;
            uint8_t* pixel = &image[(row * kDotSize + column) * 4];
            pixel[0] = grey;
            pixel[1] = grey;
            pixel[2] = grey;
            pixel[3] = alpha;
        }
    }
    return image;
}

void CLoadingScreen::Prepare()
{
    const std::string root = VM::GetTextureRoot();
    VM::SetTextureRoot(kPictureRoot);
    const char* code = Plinth::Language::GetCode(Plinth::Language::GetCurrent());
    if (!code)
        code = "";
    const CString path = CString::Format(kPicturePath, code);
    // The picture is only looked for: nothing loads or draws it.
    if (Plinth::VirtualFileSystem::CFile* file = Plinth::VirtualFileSystem::Open(path.CStr())) {
        Plinth::VirtualFileSystem::Close(file);
        m_PictureName = CString::Format(kPictureName, code);
    } else {
        m_Picture = nullptr;
    }
    VM::SetTextureRoot(root.c_str());
    m_Countdown.store(m_MinimumTime);
}

void CLoadingScreen::DrawCustom()
{
    DrawFrame();
}

void CLoadingScreen::Draw()
{
    DrawFrame();
}

void CLoadingScreen::Tick()
{
    // Leaves the main thread most of the processor. On the loading thread Stop cuts the pause
    // short; a frame drawn by KeepAlive on another thread pauses that thread as before.
    if (IsCurrentThread())
        WaitWhileRunning([] { return false; }, kTickSleep);
    else
        Plinth::Timer::Sleep(kTickSleep);
    const float now = Plinth::Timer::GetSeconds();
    const float dt = std::clamp(now - m_LastTickTime, 0.0f, kMaxTick);
    m_AnimationTime += dt;
    m_LastTickTime = now;
    const float countdown = m_Countdown.load();
    if (countdown > 0.0f)
        m_Countdown.store(countdown - dt);
}

void CLoadingScreen::DrawFrame()
{
    Tick();
    Plinth::Render::Clear(true, true, true, true);
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeIdentity());
    Plinth::Render::DisableDepthTest();
    Plinth::Render::DisableDepthWrite();
    Plinth::Render::EnableBlending();
    Plinth::Render::SetBlendAlpha();

    const sgVertex background[4] = {
        sgVertex(Plinth::V2{kScreenMin, kScreenMin}, m_BackgroundColour),
        sgVertex(Plinth::V2{kScreenMax, kScreenMin}, m_BackgroundColour),
        sgVertex(Plinth::V2{kScreenMin, kScreenMax}, m_BackgroundColour),
        sgVertex(Plinth::V2{kScreenMax, kScreenMax}, m_BackgroundColour),
    };

    const float aspect = Plinth::Render::GetScreenAspect();
    const float s = std::min(1.0f, aspect);
    const float centreX = aspect - kSpinnerInset * s;
    const float centreY = kSpinnerInset * s - 1.0f;
    const float radius = kSpinnerScale * kRingRadius * s;
    const float half = kSpinnerScale * kDotExtent * 0.5f * s;
    const int step = static_cast<int>(std::fmod(m_AnimationTime, kTurnTime) / kTurnTime * kSpinnerDots);
    const VM::UVScale uv = VM::GetUVScale(m_DotTexture);

    sgVertex dots[kSpinnerDots * 6];
    for (int e = 0; e < kSpinnerDots; ++e) {
        const float angle = static_cast<float>(e) * kPi / 4.0f;
        const float x = centreX + radius * std::sin(angle);
        const float y = centreY + radius * std::cos(angle);
        RGBA colour = m_DotColour;
        colour.a = static_cast<uint8_t>(255 - (kAlphaStep * (e + step)) % 256);
        // Texture rows run bottom-up, so the top edge is v = the used height.
        const sgVertex topLeft(Plinth::V2{0.0f, uv.v}, ToVirtual(x - half, y + half, aspect), colour);
        const sgVertex topRight(Plinth::V2{uv.u, uv.v}, ToVirtual(x + half, y + half, aspect), colour);
        const sgVertex bottomRight(Plinth::V2{uv.u, 0.0f}, ToVirtual(x + half, y - half, aspect), colour);
        const sgVertex bottomLeft(Plinth::V2{0.0f, 0.0f}, ToVirtual(x - half, y - half, aspect), colour);
        sgVertex* out = dots + e * 6;
        out[0] = topLeft;
        out[1] = topRight;
        out[2] = bottomRight;
        out[3] = topLeft;
        out[4] = bottomRight;
        out[5] = bottomLeft;
    }

    sgBegin();
    sgSetMatrixMode(kSgMatrixScreen);
    sgSetTexture(nullptr);
    sgDraw(kSgTriangleStrip, background, 4);
    sgSetTexture(m_DotTexture);
    sgSetTextureWrap(0, 0);
    sgSetTextureFilter(1);
    sgDraw(kSgTriangles, dots, kSpinnerDots * 6);
    sgEnd();
}

void AcquireRenderContext()
{
    CLoadScreen::AcquireRenderContext();
    ::AcquireGLContext();
}

void ReleaseRenderContext()
{
    // The GL context is given up inside, under the loading-screen mutex, and only when the
    // loading thread may take it.
    CLoadScreen::ReleaseRenderContext();
}
}
