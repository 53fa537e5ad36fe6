// The object renderers on Mesa: the registry by kind, the projection rule for each of its cases, the
// blend state each object leaves behind, the sprite batch drawing once per visible instance and
// nothing without one, a sprite drawn on its own, a Spine batch uploading each object's mesh, the
// scene renderer's child-type mask and the three draw helpers.
#include "Core/Render/Renderer/sh_ObjRenderer.h"
#include "Core/Render/Renderer/sh_ObjectRenderer.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/RenderProbe.h"
#include "Core/Render/Renderer/sh_DrawHelpers.h"
#include "Core/Render/Renderer/sh_DummyRenderer.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Core/Render/Renderer/sh_SceneRenderer.h"
#include "Core/Render/Renderer/sh_SpineRenderer.h"
#include "Core/Render/Renderer/sh_SpriteRenderer.h"
#include "Core/Render/Shader/ShaderHelperFixture.h"
#include "Core/Render/sh_RenderData.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Render/Shader/ovDrawIndexedTriangles.h"
#include "Framework/Core/Render/Shader/ovShaderInterface.h"
#include "Framework/Layout/ovImageSource.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/SimpleShaderFixture.h"
#include "Framework/SpineFixture.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Sdk/Spine/SpineSkeleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ObjectRendererTest
{
using namespace KettleCore::Render;
using Orvane::Layout::CSpriteObject;
using RenderProbeTest::AttachInstance;
using RenderProbeTest::Probe;
using TestSupport::Rgba;
namespace GFA = Plinth::GeometryForAll;
namespace VM = Plinth::VideoMemory;

constexpr uint32_t kDesignSpace = RenderObjectSettings::DesignSpace;
constexpr uint32_t kAdditive = RenderObjectSettings::AdditiveBlend;
// Has to match the clear colour chosen in SetUp, since an untouched pixel is recognised by
// comparing with it.
constexpr uint32_t kBackground = Rgba(0, 0, 255);
constexpr uint32_t kRed = Rgba(255, 0, 0);

// Compares element by element with a small tolerance, because the expected matrices may be reached
// through a different order of float operations.
void ExpectMatrix(const Plinth::M4& actual, const Plinth::M4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

// Marks the matrices dirty before recomputing them, so the new size takes effect here and a test
// can read them straight away.
void UseScreen(uint32_t width, uint32_t height)
{
    Plinth::ScreenMetrics::SetScreenSize(width, height);
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
}

// Zero means that no program is bound, which is the state the renderers and draw helpers are
// expected to leave.
GLint CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// Reads the colour factors as (source, destination); the separate alpha factors are not looked at.
std::pair<GLint, GLint> BlendFunc()
{
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    return {source, destination};
}

// The base interface, counting its per-instance uploads.
class CountingInterface : public ShaderInterfaceBasic
{
public:
    CountingInterface() : ShaderInterfaceBasic(nullptr) {}
    // The clone starts with a count of zero instead of copying it. Tests therefore read the count
    // from the interface of the loaded shader, not from the prototype registered in SetUp.
    Orvane::IShaderInterface* Clone() const override { return new CountingInterface(); }
    void ApplyInstance(Orvane::CShader* shader) override
    {
        // Counts and then forwards, so the values still reach the shader and the pixels can be
        // checked along with the count.
        ++m_Instances;
        ShaderInterfaceBasic::ApplyInstance(shader);
    }
    int m_Instances = 0;
};

// An image that is one given texture, optionally mirrored in u.
class FixedImage : public Orvane::Layout::ImageSource
{
public:
    explicit FixedImage(const VM::CTextureBase* texture, bool mirrored = false)
        : ImageSource(TypeMemory), m_Texture(texture), m_Mirrored(mirrored)
    {}
    // Rewrites the vertices it is given in place: mirrored, a u of 0.25 becomes 0.75. Applying it
    // twice to the same vertices would restore the original coordinates.
    void ApplyToGeometry(Orvane::Layout::SpriteGeometry& geometry) override
    {
        geometry.texture = m_Texture;
        if (m_Mirrored)
            for (sgVertex& vertex : geometry.vertices)
                vertex.u = 1.0f - vertex.u;
    }
    // The clone points at the same texture, which neither image owns. It has to stay alive as long
    // as any sprite shows it.
    ImageSource* Clone() const override { return new FixedImage(m_Texture, m_Mirrored); }
    // The texture exists before the image does, so there is nothing to request, release or bind
    // again.
    bool ResourcesAvailable() const override { return true; }
    void RequestResources() override {}
    void ReleaseResources() override {}
    void RebindResource() override {}

private:
    const VM::CTextureBase* m_Texture;
    bool m_Mirrored;
};

class Renderers : public ShaderHelperTest::ShaderFiles
{
protected:
    // The base fixture goes first because the loader, the texture group and the GL calls below
    // depend on it. The interface name "Counting" is the one MakeSpriteBatch and the Spine test
    // ask for.
    void SetUp() override
    {
        ShaderFiles::SetUp();
        m_Loader->RegisterShaderInterface("Counting", new CountingInterface());
        UseScreen(kScreen, kScreen);
        m_Red = VM::AcquireTexture(
            m_Group, "Red",
            new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 2, VideoMemoryTest::Solid(2, 2, kRed)),
            true);
        glViewport(0, 0, kScreen, kScreen);
        glEnable(GL_BLEND);
        // With (ONE, ZERO) the source replaces the destination. No renderer is expected to set
        // this pair, so finding it after a draw shows that the blend state was left alone.
        glBlendFunc(GL_ONE, GL_ZERO);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Everything that holds GL objects goes before the base fixture is torn down. The cameras are
    // locals of the test bodies and are gone by now, so the static current pointer must be cleared
    // too.
    void TearDown() override
    {
        m_SpriteBatch.reset();
        CViewCamera::SetCurrent(nullptr);
        DestroyRenderers();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        MatrixUpdater::SetDirty(true);
        ShaderFiles::TearDown();
    }

    uint32_t Centre() const { return m_GL->ReadPixel(kScreen / 2, kScreen / 2); }

    // Sprites of the red texture sharing one full-screen quad through the counting shader.
    struct SpriteBatch
    {
        // The batch is reset before the draw object it draws with is destroyed. The members then
        // go in reverse order, which removes the render objects before the sprites they were built
        // from.
        ~SpriteBatch()
        {
            batch.Reset();
            GFA::CShader::DestroyRenderData(drawObject);
        }

        std::vector<std::unique_ptr<CSpriteObject>> sprites;
        std::vector<std::unique_ptr<IRenderObject>> objects;
        ShaderHelperBasic helper;
        // Borrowed from the loaded shader; the batch does not delete it.
        CountingInterface* counting = nullptr;
        RenderData data;
        GFA::CShader::CRenderData* drawObject = nullptr;
        RenderBatch batch;
    };
    // Builds a complete batch: shader and helper, quad geometry, then the objects with their
    // instances, and the render data last. The objects argument must be at least 1, because the
    // batch is initialised from the first object.
    SpriteBatch& MakeSpriteBatch(int objects, uint32_t flags, bool textured = true)
    {
        // Assigning the new batch destroys the previous one, so a reference returned by an earlier
        // call is no longer valid after this.
        m_SpriteBatch = std::make_unique<SpriteBatch>();
        SpriteBatch& s = *m_SpriteBatch;
        Orvane::CResourceShader* shader = Shader("Shader:Counting" + std::to_string(m_Files), "Counting");
        Load(*shader);
        s.helper.SetShader(shader->GetShader());
        s.counting = InterfaceOf<CountingInterface>(*shader);

        GFA::CShader* program = shader->GetShader()->GetProgram();
        const GFA::CShader::SVertexDeclElement position{"a_Position", GFA::ElementFloat3, 0, 0};
        // The 12 bytes are three floats per vertex, the same stride the vertex buffer below is
        // created with.
        Plinth::OpenGL::CVertexLayout* layout = GFA::CShader::CreateVertexDecl(program, 12, &position, 1);
        // The corners run from -1 to 1 and so cover the whole clip space, which puts the quad over
        // the centre pixel. The two triangles share the diagonal from corner 0 to corner 2.
        const float corners[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        s.data.SetVertexBuffer(GFA::CShader::CreateVertexBuffer(12, 4, corners));
        s.data.SetIndexBuffer(GFA::CShader::CreateIndexBuffer(2, 6, indices));
        s.drawObject = GFA::CShader::CreateRenderData(program, layout, s.data.GetVertexBuffer(),
                                                      s.data.GetIndexBuffer());
        // The data carries the red texture even for untextured sprites. The case without a texture
        // still expects no drawing, so it is the sprite's own image that decides.
        s.data.Init(s.drawObject, 6, &s.helper, m_Red, 0);

        for (int i = 0; i < objects; ++i) {
            auto sprite = std::make_unique<CSpriteObject>(nullptr);
            if (textured)
                sprite->SetImageSource(new FixedImage(m_Red));
            auto object =
                std::make_unique<IRenderObject>(sprite.get(), Orvane::Layout::Transform2D(),
                                                Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, flags, false);
            object->SetVisible(true, false);
            // The batch takes its renderer from the object it is initialised with, so this has to
            // happen before the first instance is attached.
            if (i == 0)
                s.batch.Init(object.get());
            // The helper already has its shader here, so the instance gets a value block of the
            // size that shader needs.
            AttachInstance(*object, s.batch, s.helper.GetValueCount());
            // Moving the unique pointers leaves the sprite and object where they are, so the raw
            // pointers taken above remain valid while the vectors grow.
            s.sprites.push_back(std::move(sprite));
            s.objects.push_back(std::move(object));
        }
        s.batch.SetRenderData(&s.data);
        return s;
    }

    const VM::CTextureBase* m_Red = nullptr;
    std::unique_ptr<SpriteBatch> m_SpriteBatch;
    std::string m_Log;
};

TEST(RendererRegistry, EachKindWithARendererHasOneSharedRendererOfItsClass)
{
    ObjectRenderer* dummy = GetRendererForKind(0);
    EXPECT_NE(dynamic_cast<DummyRenderer*>(dummy), nullptr);
    EXPECT_NE(dynamic_cast<SpriteRenderer*>(GetRendererForKind(1)), nullptr);
    EXPECT_NE(dynamic_cast<SceneRenderer*>(GetRendererForKind(3)), nullptr);
    EXPECT_NE(dynamic_cast<KettleCore::Render::SpineRenderer*>(GetRendererForKind(9)), nullptr);
    EXPECT_NE(dynamic_cast<KettleCore::Render::ObjRenderer*>(GetRendererForKind(16)), nullptr);
    // The second request returns the same pointer: the registry keeps one renderer per kind.
    EXPECT_EQ(GetRendererForKind(0), dummy);
    for (const int32_t kind : {2, 5, 7, 8, 15, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetRendererForKind(kind), nullptr);
    }
    // Under AddressSanitizer: a destroyed renderer is not handed out again.
    dummy->SetScaleFactor(5.0f);
    DestroyRenderers();
    EXPECT_EQ(GetRendererForKind(0)->GetScaleFactor(), 2.0f);
    DestroyRenderers();
}

TEST_F(Renderers, TheProjectionRuleTakesTheFirstMatrixWhoseConditionHolds)
{
    // At 1200 x 900 the screen is 4:3, narrower than 16:9, so the world offset is not zero. With a
    // zero offset the anchored rows could not be told from unshifted ones.
    UseScreen(1200, 900);
    const float d = MatrixUpdater::GetWorldOffset();
    ASSERT_LT(d, 0.0f);
    *MatrixUpdater::GetAlternateWorldMatrix() = Plinth::M4::MakeScaling(3.0f, 4.0f, 5.0f);
    CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 40.0f, 1.0f};
    camera.LookAt(Plinth::V3{1.0f, 2.0f, 3.0f}, Plinth::V3{1.0f, 5.0f, 7.0f});
    CViewCamera::SetCurrent(&camera);
    // Copied by value, so the expected matrix no longer depends on what the updater's storage
    // holds during the cases below.
    const Plinth::M4 cameraMatrix = *MatrixUpdater::ApplyCameraMatrices();
    // The expected anchored matrix is the world scale matrix with its translation replaced. As d
    // is negative, anchored(d, 0) moves to the left and anchored(-d, 0) to the right.
    const auto anchored = [](float x, float y) {
        Plinth::M4 matrix = *MatrixUpdater::GetWorldScaleMatrix();
        matrix.SetTranslation(Plinth::V3{x, y, 0.0f});
        return matrix;
    };
    // The rows walk down the rule from its first condition to its last. The first three also meet
    // later conditions, so they prove precedence: with anchor 5 the anchored matrix would be
    // chosen if nothing earlier won.
    const struct
    {
        const char* what;
        uint32_t flags;
        bool camera;
        bool custom;
        // A bit mask: 1 is left, 2 right, 4 top and 8 bottom. So 3 sets both sides, 12 sets top
        // and bottom, and 10 is right with bottom, which expects the shift (-d, d).
        unsigned char anchor;
        Plinth::M4 expected;
    } cases[] = {
        {"outside the design space nothing else counts", 0, true, true, 5, *MatrixUpdater::GetAspectMatrix()},
        {"camera space", kDesignSpace, true, true, 5, cameraMatrix},
        {"custom scale matrix", kDesignSpace, false, true, 5, *MatrixUpdater::GetAlternateWorldMatrix()},
        {"anchored left", kDesignSpace, false, false, 1, anchored(d, 0.0f)},
        {"anchored right", kDesignSpace, false, false, 2, anchored(-d, 0.0f)},
        {"left wins over right", kDesignSpace, false, false, 3, anchored(d, 0.0f)},
        {"anchored top", kDesignSpace, false, false, 4, anchored(0.0f, -d)},
        {"anchored bottom", kDesignSpace, false, false, 8, anchored(0.0f, d)},
        {"top wins over bottom", kDesignSpace, false, false, 12, anchored(0.0f, -d)},
        {"anchored bottom right", kDesignSpace, false, false, 10, anchored(-d, d)},
        {"plain design space", kDesignSpace, false, false, 0, *MatrixUpdater::GetWorldMatrix()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Probe object("o", 0, m_Log, c.flags);
        object.GetSettings()->inCameraSpace = c.camera;
        object.GetSettings()->useCustomScaleMatrix = c.custom;
        object.Layout().FindPropertyOf<unsigned char>("Anchor")->SetEffectiveStored(c.anchor);
        ExpectMatrix(GetProjectionMatrix(object, true), c.expected);
        // For the rows that reach the anchor rule, passing false must choose the same matrix
        // without the shift.
        if (c.anchor != 0 && !c.camera && !c.custom && c.flags == kDesignSpace)
            ExpectMatrix(GetProjectionMatrix(object, false), *MatrixUpdater::GetWorldScaleMatrix());
    }

    // At 16:9 and wider the design space needs no shift, so the anchored matrix is not moved.
    UseScreen(1600, 900);
    Probe object("o", 0, m_Log, kDesignSpace);
    object.GetSettings()->inCameraSpace = false;
    object.Layout().FindPropertyOf<unsigned char>("Anchor")->SetEffectiveStored(5);
    ExpectMatrix(GetProjectionMatrix(object, true), *MatrixUpdater::GetWorldScaleMatrix());
}

TEST_F(Renderers, ASpriteBatchDrawsOncePerVisibleInstanceAndNothingWithoutOne)
{
    SpriteBatch& s = MakeSpriteBatch(2, 0);
    // Both instances remain in the batch and are merely hidden, so the renderer itself has to skip
    // them.
    for (const auto& object : s.objects)
        object->SetVisible(false, false);
    // Called directly: Draw itself stops earlier for a batch without visible instances.
    s.batch.GetRenderer()->RenderBatch(s.batch);
    EXPECT_EQ(s.counting->m_Instances, 0);
    EXPECT_EQ(Centre(), kBackground);
    EXPECT_EQ(CurrentProgram(), 0);

    s.objects[1]->SetVisible(true, false);
    s.batch.Draw(false);
    EXPECT_EQ(s.counting->m_Instances, 1);
    EXPECT_EQ(Centre(), kRed);
    EXPECT_EQ(CurrentProgram(), 0);

    s.objects[0]->SetVisible(true, false);
    s.batch.Draw(false);
    // The count runs on through the test: one upload from the draw before plus two from this one.
    EXPECT_EQ(s.counting->m_Instances, 3);
}

TEST_F(Renderers, ASpriteBatchWithoutTextureShaderHelperOrRenderDataDrawsNothing)
{
    // Each row removes exactly one of the three things a sprite batch needs, so no row can pass
    // because of another's missing part.
    const struct
    {
        const char* what;
        bool textured;
        bool helper;
        bool data;
    } cases[] = {
        {"no texture", false, true, true},
        {"no shader helper", true, false, true},
        {"no render data", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteBatch& s = MakeSpriteBatch(1, 0, c.textured);
        // Initialises the same draw object again with a null helper, leaving the geometry and
        // texture in place.
        if (!c.helper)
            s.data.Init(s.drawObject, 6, nullptr, m_Red, 0);
        if (!c.data)
            s.batch.ClearRenderData();
        s.batch.Draw(false);
        EXPECT_EQ(s.counting->m_Instances, 0);
        // No row is expected to draw, so the background from SetUp serves all three without
        // another clear.
        EXPECT_EQ(Centre(), kBackground);
    }
}

TEST_F(Renderers, ASpriteInCameraSpaceIsProjectedWithoutALeftOverWorldMatrix)
{
    CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 40.0f, 1.0f};
    camera.LookAt(Plinth::V3{0.0f, 0.0f, -5.0f}, Plinth::V3{0.0f, 0.0f, 0.0f});
    CViewCamera::SetCurrent(&camera);
    // The design space flag is needed as well: without it the projection rule picks the aspect
    // matrix and never looks at the camera setting.
    SpriteBatch& s = MakeSpriteBatch(1, kDesignSpace);
    s.objects[0]->GetSettings()->inCameraSpace = true;
    // Stands for a matrix left by an earlier draw. If the renderer kept it, the sprite would be
    // scaled by 3 on top of the camera's matrices.
    Plinth::Render::SetWorldMatrix(Plinth::M4::MakeScaling(3.0f, 3.0f, 3.0f));
    s.batch.Draw(false);
    ExpectMatrix(Plinth::Render::GetMatrix(Plinth::Render::MatrixWorld), Plinth::M4::MakeIdentity());
    EXPECT_EQ(s.counting->m_Instances, 1);
}

// The red quad over the blue background: added to it while additive, over it otherwise; afterwards
// an additive object leaves normal alpha blending, any other the state it found.
TEST_F(Renderers, AnAdditiveObjectBlendsAdditivelyAndLeavesAlphaBlendingBehind)
{
    const struct
    {
        const char* what;
        bool sprite;
        uint32_t flags;
        // Red (255, 0, 0) added to the blue background (0, 0, 255) gives (255, 0, 255); drawn over
        // it, the result is plain red.
        uint32_t pixel;
        std::pair<GLint, GLint> after;
    } cases[] = {
        {"additive sprite batch", true, kAdditive, Rgba(255, 0, 255), {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"plain sprite batch", true, 0, kRed, {GL_ONE, GL_ZERO}},
        {"additive dummy", false, kAdditive, Rgba(255, 0, 255), {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
        {"plain dummy", false, 0, kRed, {GL_ONE, GL_ZERO}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The additive rows leave alpha blending behind, so each row has to set its own starting
        // state and background again.
        glBlendFunc(GL_ONE, GL_ZERO);
        glClear(GL_COLOR_BUFFER_BIT);
        if (c.sprite) {
            MakeSpriteBatch(1, c.flags).batch.Draw(false);
        } else {
            Probe dummy("d", 0, m_Log, c.flags, {2.0f, 2.0f}, RGBA(255, 0, 0, 255));
            // Drawn without a batch: the flags go in as an argument, so the blending is checked on
            // the direct path too.
            GetRendererForKind(0)->RenderObject(&dummy, dummy.GetRenderFlags());
        }
        EXPECT_EQ(Centre(), c.pixel);
        EXPECT_EQ(BlendFunc(), c.after);
    }
}

// A sprite of base size 1 x 1 showing a red | blue texture through its own engine shader helper,
// drawn on its own: the quad lands where its matrices put it, with the prepared texture coordinates.
TEST_F(Renderers, ASpriteDrawnOnItsOwnIsAQuadOfItsBaseSizeWithItsPreparedCoordinates)
{
    ShaderTest::SimpleShader simple;
    Orvane::Layout::ShaderHelperFactory factory;
    // Two texels side by side, red on the left and blue on the right, so mirrored coordinates show
    // as swapped colours.
    const VM::CTextureBase* halves = VM::AcquireTexture(
        m_Group, "Halves",
        new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 1, {255, 0, 0, 255, 0, 0, 255, 255}), true);
    const uint32_t kBlue = Rgba(0, 0, 255);
    // Black instead of the fixture's blue, which could not be told from the blue half of the
    // sprite. Adding to black also changes nothing, so the additive row expects the same colours
    // as the plain one.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const struct
    {
        const char* what;
        bool mirrored;
        uint32_t flags;
        uint32_t left;
        uint32_t right;
        std::pair<GLint, GLint> after;
    } cases[] = {
        {"as prepared", false, 0, kRed, kBlue, {GL_ONE, GL_ZERO}},
        {"mirrored coordinates", true, 0, kBlue, kRed, {GL_ONE, GL_ZERO}},
        {"additive", false, kAdditive, kRed, kBlue, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glBlendFunc(GL_ONE, GL_ZERO);
        glClear(GL_COLOR_BUFFER_BIT);
        CSpriteObject sprite(nullptr);
        sprite.SetShaderHelperFactory(&factory);
        sprite.SetShader(simple.Resource());
        sprite.SetBaseSize({1.0f, 1.0f});
        sprite.SetImageSource(new FixedImage(halves, c.mirrored));
        // Created once the sprite has its size, shader and image. It points at the sprite, which
        // is declared earlier and therefore outlives it.
        IRenderObject object(&sprite, Orvane::Layout::Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr,
                             c.flags, false);
        // Stops here if the sprite got no helper, since the pixel checks below would then fail
        // without saying why.
        ASSERT_NE(sprite.GetShaderHelper(), nullptr);
        GetRendererForKind(1)->RenderObject(&object, object.GetRenderFlags());
        // The quad spans the middle half of the screen; linear filtering blends its middle.
        EXPECT_EQ(m_GL->ReadPixel(20, 32), c.left);
        EXPECT_EQ(m_GL->ReadPixel(44, 32), c.right);
        // These two points lie beyond the quad, one to its side and one past its top or bottom
        // edge. They catch a quad that ignores the base size and fills the screen.
        EXPECT_EQ(m_GL->ReadPixel(8, 32), Rgba(0, 0, 0));
        EXPECT_EQ(m_GL->ReadPixel(32, 56), Rgba(0, 0, 0));
        EXPECT_EQ(BlendFunc(), c.after);
    }
}

// A container with children of every optional type, each in a batch whose renderer logs it, a
// sprite child, a hidden child and one in no batch.
// Multiply content arrives in downloaded packages: a batch draws it with normal blending and says so
// once per object instead of stopping the game.
TEST_F(Renderers, ASpineBatchUploadsEveryMeshAndDrawsMultiplyRangesWithNormalBlending)
{
    // Installed before the first Spine resource is loaded, as loading the atlas and skeleton
    // relies on the runtime.
    Orvane::InstallSpineRuntimeHooks();
    auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
    m_Manager->AddLoader(loader);
    m_Dir.WriteFile("Root/SpineAnims/page1.bmp", SpineTest::Page(255, 0, 0));
    m_Dir.WriteFile("Root/SpineAnims/page2.bmp", SpineTest::Page(0, 255, 0));
    m_Dir.WriteFile("Root/SpineAnims/Mixed.atlas", SpineTest::TwoPageAtlas());
    // Three slots show the same region, and the multiply slot lies between two normal ones. The
    // change of blend mode on either side splits the mesh into three ranges; without the middle
    // slot the other two join into one.
    m_Dir.WriteFile(
        "Root/SpineAnims/Mixed.json",
        SpineTest::FlatSkeleton({{"a", "red", "normal"}, {"b", "red", "multiply"}, {"c", "red", "normal"}}));
    auto* resource = static_cast<Orvane::CResourceSpineAnim*>(
        loader->ParseParams("SpineAnim:Mixed", "Mixed", nullptr, false));
    m_Manager->AddResource("SpineAnim:Mixed", resource);
    Load(*resource);
    Orvane::Layout::CSpineAnimObject layout(nullptr);
    layout.SetName("Mixed");
    // Writes the resource straight into the property, so the layout takes it up only with the
    // Refresh that follows.
    layout.FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(resource);
    layout.Refresh();

    Orvane::CResourceShader* shader = Shader("Shader:CountingSpine", "Counting");
    Load(*shader);
    ShaderHelperBasic helper;
    helper.SetShader(shader->GetShader());
    GFA::CShader* program = shader->GetShader()->GetProgram();
    // Only the position is declared, while the stride is that of a whole SpineVertex. The
    // attribute steps over the remaining fields, which this shader does not use.
    const GFA::CShader::SVertexDeclElement position{"a_Position", GFA::ElementFloat3, 0, 0};
    Plinth::OpenGL::CVertexLayout* vertexLayout =
        GFA::CShader::CreateVertexDecl(program, sizeof(SpineVertex), &position, 1);

    struct Drawn
    {
        std::unique_ptr<SpineRenderObject> object;
        RenderData data;
    };
    // Held by pointer because each render object keeps the address of its data. Stored directly,
    // the elements would move when the vector grows.
    std::vector<std::unique_ptr<Drawn>> drawn;
    RenderBatch batch;
    for (int i = 0; i < 2; ++i) {
        drawn.push_back(std::make_unique<Drawn>());
        Drawn& d = *drawn.back();
        d.object = std::make_unique<SpineRenderObject>(&layout, Orvane::Layout::Transform2D(), Vector3{},
                                                       nullptr, 0u, false, true);
        // The mesh has to exist before the buffers are created, since its capacities give their
        // sizes.
        ASSERT_TRUE(d.object->BuildInitialMesh());
        const SpineMesh& mesh = d.object->GetMesh();
        // Created without contents: the vertices and indices arrive when the batch is drawn, which
        // the buffer counts below confirm.
        d.data.SetVertexBuffer(
            GFA::CShader::CreateVertexBuffer(sizeof(SpineVertex), mesh.GetVertexCapacity(), nullptr));
        d.data.SetIndexBuffer(GFA::CShader::CreateIndexBuffer(2, mesh.GetIndexCapacity(), nullptr));
        d.data.Init(GFA::CShader::CreateRenderData(program, vertexLayout, d.data.GetVertexBuffer(),
                                                   d.data.GetIndexBuffer()),
                    int32_t(mesh.GetIndexCapacity()), &helper, nullptr, 0);
        d.object->SetRenderData(&d.data);
        d.object->SetVisible(true, false);
        if (i == 0)
            batch.Init(d.object.get());
        AttachInstance(*d.object, batch, helper.GetValueCount());
        d.object->RebuildMesh(true);
    }
    ASSERT_EQ(drawn[0]->object->GetMesh().GetDrawRanges().size(), 3u);
    // The second object's pose hides the multiply slot: a smaller mesh in one normal range.
    drawn[1]->object->GetAnimation()->GetSkeleton()->FindSlot("b")->SetAttachment(nullptr);
    drawn[1]->object->RebuildMesh(true);
    ASSERT_EQ(drawn[1]->object->GetMesh().GetDrawRanges().size(), 1u);

    // Capturing starts after the setup, so the expected text covers the two draws and nothing
    // else.
    TestSupport::LogCapture log;
    glBlendFunc(GL_ONE, GL_ZERO);
    batch.Draw(false);
    batch.Draw(false);
    // Two objects drawn twice give four uploads. The three ranges of the first object do not count
    // separately, as they share one instance.
    EXPECT_EQ(InterfaceOf<CountingInterface>(*shader)->m_Instances, 4);
    // Each slot is a quad of 4 vertices and 6 indices. Three slots give 12 and 18, and the second
    // object with one slot hidden gives 8 and 12, so each buffer holds its own object's mesh.
    EXPECT_EQ(drawn[0]->data.GetVertexBuffer()->m_Count, 12u);
    EXPECT_EQ(drawn[0]->data.GetIndexBuffer()->m_Count, 18u);
    EXPECT_EQ(drawn[1]->data.GetVertexBuffer()->m_Count, 8u);
    EXPECT_EQ(drawn[1]->data.GetIndexBuffer()->m_Count, 12u);
    // The message appears once although the object with the multiply slot was drawn twice.
    EXPECT_EQ(log.Take(), "Spine Mixed: multiply and screen slots are drawn with normal blending\n");
    EXPECT_EQ(BlendFunc(), std::make_pair(GLint(GL_SRC_ALPHA), GLint(GL_ONE_MINUS_SRC_ALPHA)));

    // The batch lets go first, because the draw objects destroyed next are what it draws with.
    batch.Reset();
    for (const auto& d : drawn)
        GFA::CShader::DestroyRenderData(d->data.GetDrawObject());
}

TEST_F(Renderers, TheSceneRendererDrawsOptionalChildTypesOnlyWhenTheirBitIsSet)
{
    const struct
    {
        const char* name;
        // Each type except 1 is tied to one bit of the mask: 0 to 0x01, 5 to 0x02, 7 to 0x04, 8 to
        // 0x08, 10 to 0x10 and 11 to 0x20. Type 1 needs no bit, so "p" appears in every expected
        // log.
        int32_t type;
    } children[] = {{"d", 0}, {"g", 5}, {"s", 7}, {"m", 8}, {"t", 10}, {"e", 11}, {"p", 1}, {"h", 1}};
    ContainerRenderObject scene;
    std::vector<std::unique_ptr<Probe>> probes;
    // Initialised from a dummy, so the batch's renderer is the dummy renderer for every child.
    Probe first("", 0, m_Log);
    RenderBatch batch;
    batch.Init(&first);
    for (const auto& child : children) {
        // The scene and the instances keep raw pointers to the probes, so the probes are allocated
        // one by one and stay put while the vector grows.
        probes.push_back(std::make_unique<Probe>(child.name, child.type, m_Log));
        AttachInstance(*probes.back(), batch);
        scene.AddObject(child.name, probes.back().get(), false);
    }
    // The last child is "h". It has the same type as "p", so being hidden is the one reason for
    // its absence from the log.
    probes.back()->SetVisible(false, false);
    // Also of type 1 and visible, yet without a batch, so there is nothing to draw it through.
    Probe unbatched("u", 1, m_Log);
    scene.AddObject("u", &unbatched, false);

    const struct
    {
        uint32_t flags;
        // The letters follow the order in which the children were added, not that of the bits. So
        // 63, with all six bits set, gives "dgsmtep" with "p" at the end.
        const char* drawn;
    } cases[] = {{0, "p"},     {63, "dgsmtep"}, {0x01, "dp"}, {0x02, "gp"},
                 {0x04, "sp"}, {0x08, "mp"},    {0x10, "tp"}, {0x20, "ep"}};
    ObjectRenderer* renderer = GetRendererForKind(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        m_Log.clear();
        renderer->RenderObject(&scene, c.flags);
        EXPECT_EQ(m_Log, c.drawn);
    }

    // In a batch, the scene's own render flags are its mask.
    RenderBatch sceneBatch;
    // The type has to be set before the batch is initialised, because it selects the scene
    // renderer.
    scene.GetSettings()->typeId = 3;
    scene.GetSettings()->renderFlags = 0x08;
    // Draw stops early for a batch without visible instances, so a hidden scene would log nothing.
    scene.SetVisible(true, false);
    sceneBatch.Init(&scene);
    AttachInstance(scene, sceneBatch);
    m_Log.clear();
    sceneBatch.Draw(false);
    EXPECT_EQ(m_Log, "mp");
    // Both batches are reset while the scene and the probes in them still exist.
    sceneBatch.Reset();
    batch.Reset();
}

// The left half of the screen in magenta through the engine's default shader, by each helper.
TEST_F(Renderers, EachDrawHelperDrawsTrianglesAndEndsTheProgram)
{
    ShaderTest::SimpleShader simple;
    Orvane::CShader* shader = simple.Get();
    ASSERT_NE(shader, nullptr);
    const VM::CTextureBase* white = VM::AcquireTexture(
        m_Group, "White",
        new VideoMemoryTest::TestData(VM::FormatRGBA8888, 2, 2, VideoMemoryTest::Solid(2, 2, 0xFFFFFFFF)),
        true);
    // An unchecked cast: it holds as long as the simple shader uses exactly this interface class.
    auto* textured = static_cast<Orvane::ShaderInterface_VS_mat_PS_tex*>(shader->GetShaderInterface());
    // With an identity matrix the vertex positions are clip coordinates already, and a white
    // texture leaves the vertex colour as it is.
    textured->SetMatrix(Plinth::M4::MakeIdentity());
    textured->SetTexture(white);
    // Without blending the pixel read back is the colour the shader wrote, whatever blend function
    // is set.
    glDisable(GL_BLEND);

    const auto at = [](float x, float y) {
        return ImmediateVertex{x, y, 0.0f, 255, 0, 255, 255, 0.0f, 0.0f};
    };
    // x runs from -1 to 0 and y from -1 to 1, which is exactly the left half of the screen.
    const ImmediateVertex corners[4] = {at(-1, -1), at(0, -1), at(0, 1), at(-1, 1)};
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    // DrawVertices takes no indices, so the quad is written out as six vertices in index order,
    // repeating corners 0 and 2.
    ImmediateVertex triangles[6];
    for (int i = 0; i < 6; ++i)
        triangles[i] = corners[indices[i]];
    // The stride of 24 is three position floats, four colour bytes and two texture coordinate
    // floats: 12 + 4 + 8.
    GFA::CShader::SVertexBuffer* vertices = GFA::CShader::CreateVertexBuffer(24, 4, corners);
    GFA::CShader::SIndexBuffer* indexBuffer = GFA::CShader::CreateIndexBuffer(2, 6, indices);
    GFA::CShader::CRenderData* drawObject = GFA::CShader::CreateRenderData(
        shader->GetProgram(), shader->GetShaderInterface()->GetVertexDecl(), vertices, indexBuffer);

    // Static so that the observer lambda can reach it without a capture. It outlives the test
    // body, so it is cleared before use.
    static std::vector<uint32_t> strides;
    strides.clear();
    SetDrawIndexedTrianglesObserver(
        [](const void*, uint32_t, uint32_t stride, const uint16_t*, uint32_t) { strides.push_back(stride); });
    const struct
    {
        const char* what;
        // One signature for three helpers with different needs: each lambda uses the arguments its
        // helper takes and ignores the others.
        void (*draw)(Orvane::CShader*, const ImmediateVertex*, const ImmediateVertex*, const uint16_t*,
                     GFA::CShader::CRenderData*);
        // How often the observer is expected to run. Of the three helpers, DrawIndexedVertices
        // alone goes through the observed function.
        size_t observed;
    } cases[] = {
        {"DrawVertices",
         [](Orvane::CShader* s, const ImmediateVertex* t, const ImmediateVertex*, const uint16_t*,
            GFA::CShader::CRenderData*) { DrawVertices(t, 6, kImmediateVertexStride, s); },
         0},
        {"DrawIndexedVertices",
         [](Orvane::CShader* s, const ImmediateVertex*, const ImmediateVertex* c, const uint16_t* i,
            GFA::CShader::CRenderData*) { DrawIndexedVertices(c, 4, i, 6, s); },
         1},
        {"DrawRenderData",
         [](Orvane::CShader* s, const ImmediateVertex*, const ImmediateVertex*, const uint16_t*,
            GFA::CShader::CRenderData* d) { DrawRenderData(d, 0, 6, s); },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        strides.clear();
        c.draw(shader, triangles, corners, indices, drawObject);
        EXPECT_EQ(m_GL->ReadPixel(kScreen / 4, kScreen / 2), Rgba(255, 0, 255));
        // The right half has to stay black, which shows that the geometry kept its size and did
        // not cover the whole screen.
        EXPECT_EQ(m_GL->ReadPixel(3 * kScreen / 4, kScreen / 2), Rgba(0, 0, 0));
        EXPECT_EQ(CurrentProgram(), 0);
        // Stops the test on a wrong count, so the element read below is known to exist.
        ASSERT_EQ(strides.size(), c.observed);
        if (c.observed)
            EXPECT_EQ(strides[0], 24u);
    }
    // Removed so that later tests do not go on writing into this list.
    SetDrawIndexedTrianglesObserver(nullptr);
    // The draw object was built from the two buffers, so it is destroyed before them.
    GFA::CShader::DestroyRenderData(drawObject);
    GFA::CShader::DestroyIndexBuffer(indexBuffer);
    GFA::CShader::DestroyVertexBuffer(vertices);
}
}
