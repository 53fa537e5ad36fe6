// Effect render objects over a layout effect object: the emitter following moves (dragging live
// particles with "StickToEmitter" only), scale and turns, shared and owned emitters through unloads,
// the instance matrix in camera space, the effect renderer, and the method table.
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/RenderObject/sh_RenderObjectHelper.h"
#include "Core/Render/Renderer/sh_EffectRenderer.h"
#include "Core/Render/Renderer/sh_RendererRules.h"
#include "Core/Render/sh_RenderInstance.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/EffectFixture.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/LuaScriptFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace EffectRenderObjectTests
{
namespace
{
using namespace EffectTest;
using KettleCore::Render::EffectRenderObject;
using Orvane::Layout::CEffectObject;
using Orvane::Layout::Transform2D;

// Positions here are in pixels and reach 250, so the tolerance is wider than one for layout units
// would be.
constexpr float kTolerance = 1e-3f;
constexpr float kHalfTurn = 3.14159265f;

struct Particle
{
    float x, y, side;
};

// Each drawn quad's centre and width, in the effect's pixels (y down), left to right.
std::vector<Particle> DrawnParticles(CEffectEmitter& emitter)
{
    // Render comes first, since the vertices read below are the ones it has just written. Its
    // result is used as a vertex count, with four vertices to a quad.
    const int32_t count = emitter.Render();
    // GetData is not const, hence the cast; the data is only read. The 24 is the size of one
    // vertex in bytes and has to match the step used in the loop.
    const uint8_t* data = const_cast<MagicParticles::VertexBuffer&>(emitter.GetVertexBuffer()).GetData(24);
    std::vector<Particle> particles;
    // The condition looks at the end of the quad, so a remainder of fewer than four vertices is
    // left out and a count of 0 gives an empty list.
    for (int32_t quad = 0; quad + 4 <= count; quad += 4) {
        float minX = 1e9f, maxX = -1e9f, sumX = 0.0f, sumY = 0.0f;
        for (int32_t v = quad; v < quad + 4; ++v) {
            float xy[2];
            // A vertex begins with its x and y as two floats. Copying the bytes avoids reading
            // floats through a byte pointer.
            std::memcpy(xy, data + 24 * v, sizeof xy);
            minX = std::min(minX, xy[0]);
            maxX = std::max(maxX, xy[0]);
            sumX += xy[0];
            sumY += xy[1];
        }
        // The mean of the four corners is the centre at any rotation. The extent in x equals the
        // side only while the quad's edges are parallel to the axes, which holds for the unturned
        // and quarter-turned effects drawn here.
        particles.push_back({sumX / 4.0f, sumY / 4.0f, maxX - minX});
    }
    // Sorting by x makes the indices independent of the drawing order. Particles with about the
    // same x have no dependable order, so a test with a vertical stream must tell them apart by y.
    std::sort(particles.begin(), particles.end(),
              [](const Particle& a, const Particle& b) { return a.x < b.x; });
    return particles;
}

class EffectRenderObjects : public EffectResources
{
protected:
    void SetUp() override
    {
        EffectResources::SetUp();
        m_Resource = AddLoadedLine();
        // A fatal failure in SetUp keeps the test body from running, so the tests may take the
        // resource as loaded.
        ASSERT_TRUE(m_Resource->IsLoaded());
        m_Context = std::make_unique<CAppContext>();
    }
    void TearDown() override
    {
        // Render objects point to their layout objects, and both use the effect resource, so they
        // go in this order and before the base fixture takes its resources down.
        m_Objects.clear();
        m_Layouts.clear();
        EffectResources::TearDown();
    }

    // A render object over a layout effect object of "Line" at (0.25, 0), with "StickToEmitter" as
    // given.
    EffectRenderObject* Make(bool stick, bool owns, bool inCameraSpace = false)
    {
        // The vectors hold pointers, so an object returned by an earlier Make stays where it is
        // when a later call makes the vector grow.
        m_Layouts.push_back(std::make_unique<CEffectObject>(m_Context.get()));
        CEffectObject* layout = m_Layouts.back().get();
        layout->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
        static_cast<Orvane::Layout::CStringProperty*>(layout->FindProperty("EmitterName"))->SetValue("Line");
        layout->FindPropertyOf<bool>("StickToEmitter")->SetEffectiveStored(stick);
        layout->SetOffset({0.25f, 0.0f});
        // Refresh runs once asset, emitter name, stickiness and offset are all set, and the render
        // object is built after it, so it starts from a complete layout object.
        layout->Refresh();
        // The null is the world matrix. The 3D position (1, 2, 3) shows in the instance matrix in
        // camera space only.
        m_Objects.push_back(std::make_unique<EffectRenderObject>(
            layout, Transform2D(), Vector3{1.0f, 2.0f, 3.0f, 0.0f}, nullptr, owns, 0, inCameraSpace));
        return m_Objects.back().get();
    }

    CResourceEffect* m_Resource = nullptr;
    // The context is declared before the layout objects made with its pointer, so it is destroyed
    // after them.
    std::unique_ptr<CAppContext> m_Context;
    std::vector<std::unique_ptr<CEffectObject>> m_Layouts;
    std::vector<std::unique_ptr<EffectRenderObject>> m_Objects;
};

TEST_F(EffectRenderObjects, MovingDragsLiveParticlesOnlyWhenStuckToTheEmitter)
{
    const struct
    {
        bool stick;
        bool owns;
        // This is where the older particle ends. It is born at 120 pixels and travels 10 in the
        // second update, giving 130. When it is stuck, the move by 0.25 units drags it another 120
        // pixels, to 250.
        float firstX;
    } cases[] = {{false, true, 130.0f}, {true, true, 250.0f}, {true, false, 250.0f}, {false, false, 130.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick << " owns " << c.owns);
        EffectRenderObject* effect = Make(c.stick, c.owns);
        CEffectEmitter* emitter = effect->GetEmitter();
        ASSERT_NE(emitter, nullptr);
        const auto* layout = static_cast<CEffectObject*>(effect->GetLayoutObject());
        // A sharing render object uses the layout object's emitter itself, and an owning one a
        // different emitter. The drag has to come out the same either way.
        EXPECT_EQ(emitter == layout->GetEmitter(), !c.owns);
        EXPECT_NEAR(layout->GetOffset().x, 0.0f, kTolerance) << "the placement is handed over";
        EXPECT_NEAR(effect->GetWorldPosition().x, 0.25f, kTolerance);

        // Born where the object is (0.25 layout units are 120 pixels), then moved to 0.5.
        effect->EmitterStart();
        effect->Update(0.1f);
        // The move is applied between the two updates, so one particle is born before it and one
        // after it.
        effect->SetPosition({0.5f, 0.0f}, true);
        effect->Update(0.1f);
        const std::vector<Particle> particles = DrawnParticles(*emitter);
        ASSERT_EQ(particles.size(), 2u);
        // The list is sorted by x. Free particles lie at 130 (older) and 240 (newer), stuck ones
        // at 240 (newer) and 250 (older), so the index of the older one depends on the case.
        const Particle& older = c.stick ? particles[1] : particles[0];
        const Particle& newer = c.stick ? particles[0] : particles[1];
        EXPECT_NEAR(older.x, c.firstX, kTolerance);
        EXPECT_NEAR(newer.x, 240.0f, kTolerance) << "new particles start at the new place";
        EXPECT_NEAR(newer.y, 0.0f, kTolerance);
    }
}

TEST_F(EffectRenderObjects, TheEmitterTakesTheYScaleAndTurnsWithANegativeAngle)
{
    EffectRenderObject* effect = Make(false, true);
    // This takes the object from its start at 0.25 to the origin. The first two setters do not
    // apply, so position, scale and angle take effect together with the last one.
    effect->SetPosition({0.0f, 0.0f}, false);
    effect->SetScale({2.0f, 3.0f}, false);
    effect->SetAngle(-kHalfTurn / 2.0f, true);
    effect->EmitterStart();
    effect->Update(0.1f);
    effect->Update(0.1f);
    const std::vector<Particle> particles = DrawnParticles(*effect->GetEmitter());
    ASSERT_EQ(particles.size(), 2u);
    // A quarter turn clockwise sends the particles down the screen, three times as fast and as big.
    const Particle& older = particles[0].y > particles[1].y ? particles[0] : particles[1];
    // An unscaled particle travels 10 pixels in one update. Here it is 30, which is the y scale of
    // 3 at work; the x scale of 2 would give 20. The width is scaled by the same factor.
    EXPECT_NEAR(older.x, 0.0f, kTolerance);
    EXPECT_NEAR(older.y, 30.0f, kTolerance);
    EXPECT_NEAR(older.side, 30.0f, kTolerance);
}

TEST_F(EffectRenderObjects, AnUnloadDropsTheEmitterAndTheNextLoadBringsItBack)
{
    EffectRenderObject* owning = Make(false, true);
    EffectRenderObject* sharing = Make(false, false);
    m_Resource->Unload();
    EXPECT_EQ(owning->GetEmitter(), nullptr);
    EXPECT_EQ(sharing->GetEmitter(), nullptr);
    EXPECT_FALSE(owning->EmitterIsActive());
    // Starting without an emitter has to be a harmless call, as a script may do it while the
    // resource is unloaded.
    owning->EmitterStart();

    ASSERT_TRUE(Load(m_Resource));
    // No call on the render objects lies between the load and this check: they get their emitters
    // back from the load itself. The sharing one must take the layout object's new emitter, not
    // keep a pointer to the old one.
    ASSERT_NE(owning->GetEmitter(), nullptr);
    EXPECT_EQ(sharing->GetEmitter(), static_cast<CEffectObject*>(sharing->GetLayoutObject())->GetEmitter());
    EXPECT_NE(owning->GetEmitter(), sharing->GetEmitter());

    // Copying keeps the kind of ownership, so an owning object makes an emitter for the copy while
    // a sharing one passes on the same pointer.
    const EffectRenderObject copy(*owning);
    EXPECT_NE(copy.GetEmitter(), owning->GetEmitter()) << "an owning copy plays its own copy";
    const EffectRenderObject shared(*sharing);
    EXPECT_EQ(shared.GetEmitter(), sharing->GetEmitter());
}

TEST_F(EffectRenderObjects, OnlyInCameraSpaceTheInstanceCarriesTheTranslation)
{
    // A scaling by 5 matches nothing in the object's placement, so finding it again proves that
    // the instance matrix was not written.
    const Plinth::M4 marker = Plinth::M4::MakeScaling(5.0f, 5.0f, 5.0f);
    for (bool inCameraSpace : {false, true}) {
        SCOPED_TRACE(inCameraSpace);
        EffectRenderObject* effect = Make(false, true, inCameraSpace);
        KettleCore::Render::RenderInstance instance;
        instance.CreateShaderValues();
        instance.SetMatrix(marker);
        effect->SetRenderInstance(&instance);
        // The turn is applied at once, which would update the instance matrix if the object did so
        // outside camera space.
        effect->SetAngle(0.5f, true);
        // Even in camera space the matrix holds the 3D position alone. The angle of 0.5 and the
        // offset of 0.25 are missing from it, because the emitter itself carries them.
        const Plinth::M4 expected = inCameraSpace ? Plinth::M4::MakeTranslation(1.0f, 2.0f, 3.0f) : marker;
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(instance.GetMatrix()->m[i], expected.m[i]) << i;
        // The instance is local to this pass of the loop while the effect lives on until TearDown,
        // so the pointer has to be taken back here.
        effect->SetRenderInstance(nullptr);
    }
}

TEST_F(EffectRenderObjects, TheRendererDrawsThroughTheWorldAndProjectionMatrices)
{
    auto* renderer = KettleCore::Render::GetRendererForKind(KettleCore::Render::kRendererKindEffect);
    ASSERT_NE(dynamic_cast<KettleCore::Render::EffectRenderer*>(renderer), nullptr);
    // The render object keeps the address of the world matrix, so the matrix is declared before it
    // and outlives it.
    const Plinth::M4 world = Plinth::M4::MakeScalingTranslation(0.5f, 0.5f, 1.0f, 0.1f, 0.2f, 0.0f);
    // The layout object is set up by hand because Make passes no world matrix.
    m_Layouts.push_back(std::make_unique<CEffectObject>(m_Context.get()));
    CEffectObject* layout = m_Layouts.back().get();
    layout->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
    static_cast<Orvane::Layout::CStringProperty*>(layout->FindProperty("EmitterName"))->SetValue("Line");
    layout->Refresh();
    EffectRenderObject effect(layout, Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, &world, true, 0, false);
    effect.EmitterStart();
    effect.Update(0.1f);
    renderer->RenderObject(&effect, 0);

    Plinth::M4 expected;
    // The world matrix comes first and the projection second. The other order would give a
    // different translation, since the world matrix both scales and moves.
    Plinth::M4::Multiply(expected, world, KettleCore::Render::GetProjectionMatrix(effect, true));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(effect.GetEmitter()->GetTransform().m[i], expected.m[i], 1e-6f) << i;
    // One update has made one particle, which is one quad of two triangles and so six indices.
    EXPECT_EQ(effect.GetEmitter()->GetIndexBuffer().GetSize(), 6) << "the particle was drawn";
    // Rendering a null object must simply return; the check is that the test gets past this call.
    renderer->RenderObject(nullptr, 0);
}

class EffectRenderObjectScripts : public LuaScriptsOn<EffectRenderObjects>
{
protected:
    // The name given here becomes the chunk name of the scripts and appears in Lua's error texts,
    // as in the expected message [string "effect"]:1 below.
    EffectRenderObjectScripts() : LuaScriptsOn("effect") {}
};

TEST_F(EffectRenderObjectScripts, MethodsDriveTheEmitterAndAWrongReceiverDoesNothing)
{
    EffectRenderObject* effect = Make(false, true);
    SetGlobal("fx", effect);
    // The layout object serves as a receiver of the wrong class. Called on it, EmitterStart leaves
    // fx inactive and EmitterIsActive returns no value at all, without an error.
    SetGlobal("layout", static_cast<CEffectObject*>(effect->GetLayoutObject()));
    KettleCore::Render::RenderObjectHelper helper;
    SetGlobal("helper", &helper);
    // The order of the calls matters, as each assert builds on the state left before it. Stop
    // clears a pause, Resume does not take back a Stop, Restart does, and Kill ends the emitter at
    // once. The rawequal check wants the same Lua object back from the cast, not a second wrapper
    // of the same pointer.
    Run(R"(
        assert(getmetatable(fx).__type == 'KettleCore::Render::EffectRenderObject')
        local base = fx:GetBaseObject()
        assert(getmetatable(base).__type == 'KettleCore::Render::IRenderObject' and base:GetTypeID() == 6)
        assert(rawequal(helper.CastToEffect(base), fx) and helper:CastToSound(base) == nil)
        assert(fx:ResourcesAvailable() == true)
        assert(not fx:EmitterIsActive())
        fx.EmitterStart(layout)
        assert(not fx:EmitterIsActive())
        assert(select('#', fx.EmitterIsActive(layout)) == 0)
        fx:EmitterStart()
        assert(fx:EmitterIsActive() and not fx:EmitterIsPaused())
        assert(math.abs(fx:GetEmitterDuration() - 0.3) < 1e-6)
        fx:EmitterPause()
        assert(fx:EmitterIsPaused())
        fx:EmitterStop()
        assert(fx:EmitterIsStopping() and not fx:EmitterIsPaused())
        fx:EmitterResume()
        assert(fx:EmitterIsStopping())
        fx:EmitterRestart()
        assert(fx:EmitterIsActive() and not fx:EmitterIsStopping())
        assert(fx:SetRandomMode(true) == true)
        fx:EmitterSetLoop(true)
        fx:SetVisible(true)
        assert(fx:IsVisible() == true)
        fx:SetVisible(false)
        assert(fx:IsVisible() == false)
        fx:EmitterKill()
        assert(not fx:EmitterIsActive())
    )");
    effect->EmitterStart();
    // Half of the duration of 0.3 seconds gives a progress of 0.5.
    effect->Update(0.15f);
    Run("assert(math.abs(fx:GetEmitterProgress() - 0.5) < 1e-6)");
    // A number is not converted to a bool. Parameters are counted without the receiver, so the
    // argument after fx is number 1.
    EXPECT_EQ(Fail("fx:EmitterSetLoop(1)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"bool\"");
    // A nil receiver raises an error, unlike an object of another class, which is passed over in
    // silence.
    EXPECT_EQ(Fail("fx.EmitterStart(nil)"), "[string \"effect\"]:1: Failed to cast table");

    m_Resource->Unload();
    // The Lua object outlives the emitter. Without one, Start does nothing and the readers give 0
    // or false rather than nil or an error.
    Run(R"(
        fx:EmitterStart()
        assert(fx:GetEmitterDuration() == 0 and fx:GetEmitterProgress() == 0)
        assert(fx:EmitterIsActive() == false and fx:SetRandomMode(true) == false)
        assert(fx:ResourcesAvailable() == false)
    )");
}
}
}
