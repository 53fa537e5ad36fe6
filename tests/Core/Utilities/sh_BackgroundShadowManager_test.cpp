// The background shadow over the game's own shaders on Mesa: one capture shown as the shaded copy, the
// blur passes counted on the two blur shaders through a counting interface (every frame of the fade-in
// plus one, or once at full strength), the smoothstep fade at fixed steps, a viewport change that
// releases the copy and has it captured again at the new size without fade-in, and the two fatal
// misuses of the capture.
#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/Shader/sh_ShaderHelperBasic.h"
#include "Core/Render/Shader/sh_ShaderHelperRegistry.h"
#include "Core/Render/Shader/sh_ShaderInterfaceBackgroundBlur.h"
#include "Core/Render/Shader/sh_ShaderInterfaces.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/Shader/ovShader.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/VideoMemoryFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
namespace VM = Plinth::VideoMemory;
using KettleCore::Render::ShaderHelperRegistry;
using KettleCore::Render::ShaderInterfaceBackgroundBlur;
using KettleCore::Utilities::BackgroundShadowManager;

// Draws counted per engine shader.
using DrawCounts = std::map<const Orvane::CShader*, int>;

// The blur interface, counting each Apply (one per draw) of the shader it serves.
class CountingBlur : public ShaderInterfaceBackgroundBlur
{
public:
    explicit CountingBlur(DrawCounts* counts) : m_Counts(counts) {}
    Orvane::IShaderInterface* Clone() const override { return new CountingBlur(m_Counts); }
    void Apply(Orvane::CShader* shader) override
    {
        ++(*m_Counts)[shader];
        ShaderInterfaceBackgroundBlur::Apply(shader);
    }

private:
    DrawCounts* m_Counts;
};

Orvane::CEventDispatcher* g_Dispatcher = nullptr;
std::vector<std::string>* g_Sent = nullptr;

void AddHandler(Orvane::IEventHandler* handler)
{
    g_Dispatcher->AddHandler(handler, true);
}
void RemoveHandler(Orvane::IEventHandler* handler)
{
    g_Dispatcher->RemoveHandler(handler);
}
void SendEvent(const char* name)
{
    g_Sent->push_back(name);
}
constexpr Skyhaul::EventBusHooks kHooks{&Orvane::FindEngineEvent, &AddHandler, &RemoveHandler, &SendEvent};

constexpr uint32_t kRed = 0xFF0000FF;
constexpr float kStep = 0.03125f;
constexpr const char* kTextureIds[] = {BackgroundShadowManager::kCaptureTextureId,
                                       BackgroundShadowManager::kSemiBlurTextureId,
                                       BackgroundShadowManager::kFullBlurTextureId};

float Smoothstep(float t)
{
    return 3.0f * t * t - 2.0f * t * t * t;
}

uint8_t Channel(uint32_t rgba, int shift)
{
    return static_cast<uint8_t>(rgba >> shift);
}

class BackgroundShadow : public VideoMemoryTest::VideoMemoryGL
{
protected:
    void SetUp() override
    {
        VideoMemoryGL::SetUp();
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Mount(&m_ShaderVolume, VFS::kMountFront);
        VFS::Mount(&m_GameVolume, VFS::kMountFront);
        g_Dispatcher = &m_Dispatcher;
        g_Sent = &m_Sent;
        Skyhaul::SetEventBusHooks(&kHooks);

        m_Assets.emplace("");
        m_Assets->Init();
        Orvane::CResourceManager* resources = m_Assets->GetResourceManager();
        auto* loader = static_cast<Orvane::CResourceShader::CLoader*>(
            resources->FindLoader(Orvane::CResourceShader::kKindName));
        // The first prototype of a class name is the one the shader files get.
        loader->RegisterShaderInterface("BackgroundBlur", new CountingBlur(&m_Draws));
        KettleCore::Render::RegisterShaderInterfaces(*loader);
        KettleCore::Render::RegisterGameShaderHelpers(*m_Registry);
        resources->LoadDescriptors("Config/CustomShaders_iOS.res", "CustomShaders");
        resources->RequestGroup("CustomShaders", true, false);
        resources->LoadSyncGroup("CustomShaders");
        m_Registry->LoadCustomShaders("Config\\CustomShaders_iOS.res", *resources);
        ASSERT_NE(BlurShader(BackgroundShadowManager::kBlurShaderH), nullptr);
        ASSERT_NE(BlurShader(BackgroundShadowManager::kBlurShaderV), nullptr);
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        m_Shadow.reset();
        m_Registry.reset();
        m_Assets.reset();
        Skyhaul::SetEventBusHooks(nullptr);
        namespace VFS = Plinth::VirtualFileSystem;
        VFS::Unmount(&m_GameVolume);
        VFS::Unmount(&m_ShaderVolume);
        VideoMemoryGL::TearDown();
    }

    Orvane::CShader* BlurShader(const char* name) const
    {
        KettleCore::Render::ShaderHelperBasic* helper = m_Registry->GetHelper(name);
        return helper ? helper->GetShader() : nullptr;
    }
    ShaderInterfaceBackgroundBlur* BlurInterface(const char* name) const
    {
        Orvane::CShader* shader = BlurShader(name);
        return shader ? dynamic_cast<ShaderInterfaceBackgroundBlur*>(shader->GetShaderInterface()) : nullptr;
    }
    // Whether the texture group still holds a texture of that id.
    static bool Cached(const char* id)
    {
        const uint32_t group = Orvane::CAssetModule::GetDefaultTextureGroup()->GetId();
        VM::CTextureBase* texture = VM::FindTexture(group, id);
        if (texture)
            VM::ReleaseTexture(group, texture);
        return texture != nullptr;
    }
    // Horizontal and vertical passes so far.
    std::pair<int, int> Passes()
    {
        return {m_Draws[BlurShader(BackgroundShadowManager::kBlurShaderH)],
                m_Draws[BlurShader(BackgroundShadowManager::kBlurShaderV)]};
    }
    // The scene of this frame: red all over the capture target.
    void Capture()
    {
        m_Shadow->BeginCapture();
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Shadow->FinishCapture();
    }
    // Requested and captured, as the dialog manager and the scene renderers would do it.
    void Open(bool skipFadeIn)
    {
        m_Shadow->Reset();
        m_Shadow->SetShadowRequested(true);
        m_Shadow->SetSkipFadeIn(skipFadeIn);
        Capture();
    }
    // Each blur value is the full-strength one times s.
    void ExpectStrength(float s)
    {
        for (const char* name :
             {BackgroundShadowManager::kBlurShaderH, BackgroundShadowManager::kBlurShaderV}) {
            SCOPED_TRACE(name);
            ShaderInterfaceBackgroundBlur* blur = BlurInterface(name);
            EXPECT_NEAR(blur->GetTapOffset(), s * ShaderInterfaceBackgroundBlur::kDefaultTapOffset, 1e-7f);
            EXPECT_NEAR(blur->GetBrightnessIn(), s * ShaderInterfaceBackgroundBlur::kDefaultBrightnessIn,
                        1e-6f);
            EXPECT_NEAR(blur->GetSaturationIn(), s * ShaderInterfaceBackgroundBlur::kDefaultSaturationIn,
                        1e-6f);
        }
    }

    CVolumePkf_Ios m_ShaderVolume{SKYHAUL_TEST_RESOURCE_DIR "VFS/Shader"};
    CVolumePkf_Ios m_GameVolume{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    std::vector<std::string> m_Sent;
    DrawCounts m_Draws;
    std::optional<Orvane::CAssetModule> m_Assets;
    std::optional<ShaderHelperRegistry> m_Registry{std::in_place};
    std::optional<BackgroundShadowManager> m_Shadow{std::in_place};
};

TEST_F(BackgroundShadow, OneCaptureBecomesTheShadedCopyDrawnInPlaceOfTheScene)
{
    m_Shadow->Create();
    ASSERT_TRUE(m_Shadow->AreResourcesValid());
    // Not requested: nothing is captured.
    m_Shadow->BeginCapture();
    EXPECT_EQ(VM::GetRenderTarget(), nullptr);

    m_Shadow->SetShadowRequested(true);
    m_Shadow->SetSkipFadeIn(true);
    m_Shadow->BeginCapture();
    VM::CTextureBase* capture = VM::GetRenderTarget();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetWidth(), uint32_t(kScreen));
    EXPECT_FALSE(m_Shadow->IsShadowReady());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Shadow->FinishCapture();
    EXPECT_EQ(VM::GetRenderTarget(), nullptr);
    EXPECT_TRUE(m_Shadow->IsShadowReady());
    EXPECT_EQ(m_Sent, std::vector<std::string>{"BackgroundShadowCreated"});
    // A finish without a begin does nothing.
    m_Shadow->FinishCapture();
    EXPECT_EQ(m_Sent.size(), 1u);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Shadow->Draw();
    // Red at full strength: saturation down by 0.35 around its luma (0.299), brightness down by 0.15.
    const float luma = 0.299f;
    const float red = luma + 0.65f * (1.0f - luma) - 0.15f;
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{32, 32}, std::pair{62, 62}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const uint32_t pixel = Pixel(x, y);
        EXPECT_NEAR(Channel(pixel, 24), red * 255.0f, 3.0);
        EXPECT_LE(Channel(pixel, 16), 1);
        EXPECT_LE(Channel(pixel, 8), 1);
    }

    // Reset drops the copy until the next capture.
    m_Shadow->Reset();
    EXPECT_FALSE(m_Shadow->IsShadowReady());
    EXPECT_FALSE(m_Shadow->IsShadowRequested());
}

TEST_F(BackgroundShadow, TheFadeInBlursOnEveryFrameOfTheFadeAndOnceAfterAlongTheSmoothstep)
{
    m_Shadow->Create();
    Open(false);
    m_Shadow->Draw();
    EXPECT_EQ(Passes(), std::make_pair(1, 1));
    EXPECT_EQ(m_Shadow->GetFadeValue(), 0.0f);

    struct Frame
    {
        float t;
        int passes;
    };
    // The fourth step ends the fade (0.125 s > 0.1 s); its frame blurs once more at full strength.
    const Frame frames[] = {{0.3125f, 2}, {0.625f, 3}, {0.9375f, 4}, {1.0f, 5}, {1.0f, 5}, {1.0f, 5}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.t);
        m_Shadow->Update(kStep);
        m_Shadow->Draw();
        EXPECT_NEAR(m_Shadow->GetFadeValue(), frame.t, 1e-6f);
        ExpectStrength(Smoothstep(frame.t));
        EXPECT_EQ(Passes(), std::make_pair(frame.passes, frame.passes));
    }
}

TEST_F(BackgroundShadow, WithoutFadeInTheCopyIsBlurredOnceAtFullStrength)
{
    m_Shadow->Create();
    // As the fade-in left them.
    ShaderInterfaceBackgroundBlur* blur = BlurInterface(BackgroundShadowManager::kBlurShaderH);
    blur->SetTapOffset(0.0f);
    Open(true);
    EXPECT_EQ(m_Shadow->GetFadeValue(), 1.0f);
    ExpectStrength(1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        m_Shadow->Update(kStep);
        m_Shadow->Draw();
    }
    EXPECT_EQ(Passes(), std::make_pair(1, 1));
}

TEST_F(BackgroundShadow, TheFadeOutGoesDownTheSmoothstepAndALongFrameEndsItAtOnceWithOneLastBlur)
{
    m_Shadow->Create();
    Open(true);
    m_Shadow->StartFadeOut();
    EXPECT_TRUE(m_Shadow->IsFadingOut());
    m_Shadow->Update(kStep);
    EXPECT_NEAR(m_Shadow->GetFadeValue(), 0.6875f, 1e-6f);
    ExpectStrength(Smoothstep(0.6875f));
    // Starting it again while it runs does not restart it.
    m_Shadow->StartFadeOut();
    m_Shadow->Update(kStep);
    EXPECT_NEAR(m_Shadow->GetFadeValue(), 0.375f, 1e-6f);
    m_Shadow->Draw();
    const std::pair<int, int> fadingPasses = Passes();
    m_Shadow->Update(0.25f);
    EXPECT_EQ(m_Shadow->GetFadeValue(), 0.0f);
    ExpectStrength(0.0f);
    EXPECT_FALSE(m_Shadow->IsFadingOut());
    // Faded out, it neither fades in again nor leaves the screen until the game resets it, and after
    // one last blur with the blur gone it is drawn without passes.
    for (int frame = 0; frame < 3; ++frame) {
        m_Shadow->Draw();
        m_Shadow->Update(kStep);
    }
    EXPECT_EQ(m_Shadow->GetFadeValue(), 0.0f);
    EXPECT_TRUE(m_Shadow->IsShadowReady());
    EXPECT_EQ(Passes(), std::make_pair(fadingPasses.first + 1, fadingPasses.second + 1));

    // A long first frame completes the fade-in in one step.
    Open(false);
    m_Shadow->Update(0.25f);
    EXPECT_EQ(m_Shadow->GetFadeValue(), 1.0f);
    ExpectStrength(1.0f);
}

TEST_F(BackgroundShadow, AViewportChangeReleasesTheCopyAndTheNextCaptureIsAtTheNewSizeWithoutFadeIn)
{
    m_Shadow->Create();
    ASSERT_TRUE(m_Shadow->IsRegisteredAsEventHandler());
    Open(false);
    m_Shadow->Update(kStep);
    ASSERT_TRUE(m_Shadow->IsShadowReady());
    for (const char* id : kTextureIds)
        EXPECT_TRUE(Cached(id)) << id;

    Plinth::Render::SetBackBufferSize(32, 16, 0);
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventViewportChanged));
    EXPECT_FALSE(m_Shadow->AreResourcesValid());
    EXPECT_FALSE(m_Shadow->IsShadowReady());
    for (const char* id : kTextureIds)
        EXPECT_FALSE(Cached(id)) << id;
    EXPECT_TRUE(m_Shadow->IsShadowRequested());

    // No copy, nothing drawn.
    m_Shadow->Draw();
    EXPECT_EQ(Passes(), std::make_pair(0, 0));

    m_Shadow->BeginCapture();
    VM::CTextureBase* capture = VM::GetRenderTarget();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetWidth(), 32u);
    EXPECT_EQ(capture->GetHeight(), 16u);
    EXPECT_EQ(m_Shadow->GetFadeValue(), 1.0f);
    ExpectStrength(1.0f);
    m_Shadow->FinishCapture();
    EXPECT_TRUE(m_Shadow->IsShadowReady());
    EXPECT_EQ(m_Sent.size(), 2u);
    m_Shadow->Draw();
    m_Shadow->Draw();
    EXPECT_EQ(Passes(), std::make_pair(1, 1));
}

TEST_F(BackgroundShadow, LostResourcesAtTheFinishResetTheManager)
{
    m_Shadow->Create();
    m_Shadow->SetShadowRequested(true);
    m_Shadow->BeginCapture();
    m_Dispatcher.SendEvent(Orvane::CEvent(Orvane::EventViewportChanged));
    m_Shadow->FinishCapture();
    EXPECT_FALSE(m_Shadow->IsShadowRequested());
    EXPECT_FALSE(m_Shadow->IsShadowReady());
    EXPECT_TRUE(m_Sent.empty());
}

TEST_F(BackgroundShadow, MisusedCapturesAreFatal)
{
    m_Shadow->Create();
    m_Shadow->SetShadowRequested(true);
    m_Shadow->BeginCapture();
    EXPECT_DEATH(m_Shadow->BeginCapture(), "Background shadow creation already started");
    m_Shadow->FinishCapture();
    // A begin over the existing copy is allowed; its finish is not.
    m_Shadow->BeginCapture();
    EXPECT_DEATH(m_Shadow->FinishCapture(), "FinishRenderToTexture texture is not created");
}
}
