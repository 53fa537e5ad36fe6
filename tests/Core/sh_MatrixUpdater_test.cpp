// The shared matrices on screens wider than, as wide as and narrower than the 16:9 design, their
// recompute on orientation changes and the viewport event that reports it, the camera matrices, and
// the effect-progress, notch and remap helpers.
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"

#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Plinth/PxR_RenderState.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Sdk/Particles/Particles.h"
#include "support/LogCapture.h"
#include "support/Require.h"
#include "support/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using KettleCore::Render::MatrixUpdater;
using Plinth::M4;
using Plinth::V2;

namespace
{
// Suits values near 1. Where 2048 is subtracted or a result is divided by w, the tests allow 1e-5,
// since rounding grows there.
constexpr float kTolerance = 1e-6f;

// A row-vector point (x, y, z, 1) through the matrix; w is 1 for every matrix here.
Plinth::V3 Map(const M4& m, float x, float y, float z = 0.0f)
{
    // The translation sits in elements 12 to 14 because the point multiplies from the left. The
    // fourth column is not read, so a projection must go through Transform instead.
    return {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12], x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
            x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
}

// Returns w undivided, so the caller divides by it before comparing screen positions.
Plinth::V4 Transform(const M4& m, const Plinth::V4& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + p.w * m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + p.w * m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + p.w * m.m[14],
            p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + p.w * m.m[15]};
}

// Leaves z unchecked; flattening of depth has an expectation of its own in the placement test.
void ExpectPoint(const Plinth::V3& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
}

class SharedMatrices : public ::testing::Test
{
protected:
    // The screen size, the matrices and the dirty mark are static and outlive a test. The mark
    // makes the next recompute take effect instead of keeping this test's matrices.
    void TearDown() override
    {
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        MatrixUpdater::SetDirty(true);
    }

    // The order counts. The size must be in place before the recompute reads it, and without the
    // mark RecomputeMatrices returns with the old matrices.
    static void UseScreen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        MatrixUpdater::SetDirty(true);
        MatrixUpdater::RecomputeMatrices();
    }
};

TEST_F(SharedMatrices, PlaceTheDesignOnWiderEqualAndNarrowerScreens)
{
    struct Placement
    {
        // In layout units, where half the design's height is 1, so the 16:9 design spans -16/9 to
        // 16/9 across and -1 to 1 upwards.
        V2 layout;
        // The same point after the world matrix, where -1 and 1 are the screen's edges.
        V2 clip;
    };
    const struct
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        // A shift of y in clip space, applied after the scale. At 4:3 the scaled design reaches
        // from -0.75 to 0.75; adding -0.25 puts its bottom at -1 and its top at 0.5.
        float offset;
        // One over the larger of the screen's aspect and 16/9. 1200 x 900 gives 9/16 = 0.5625, as
        // 16:9 does, while 1950 x 900 gives 900/1950, about 0.4615.
        float sx;
        // Below 1 just on the narrower screen, where it is the screen's aspect over the design's:
        // (4/3) / (16/9) = 0.75.
        float sy;
        Placement points[3];
    } cases[] = {
        // The design's corners are the screen's.
        {"16:9",
         1600,
         900,
         0.0f,
         0.5625f,
         1.0f,
         {{{16.0f / 9.0f, 1.0f}, {1.0f, 1.0f}}, {{-16.0f / 9.0f, -1.0f}, {-1.0f, -1.0f}}, {{0, 0}, {0, 0}}}},
        // The design's width fits and its bottom sits on the screen's; room is left at the top.
        {"4:3",
         1200,
         900,
         -0.25f,
         0.5625f,
         0.75f,
         {{{0.0f, -1.0f}, {0.0f, -1.0f}},
          {{0.0f, 1.0f}, {0.0f, 0.5f}},
          {{16.0f / 9.0f, 0.0f}, {1.0f, -0.25f}}}},
        // Full height, more room at the sides.
        {"19.5:9",
         1950,
         900,
         0.0f,
         1.0f / 2.1666667f,
         1.0f,
         {{{2.1666667f, 1.0f}, {1.0f, 1.0f}},
          {{16.0f / 9.0f, -1.0f}, {16.0f / 9.0f / 2.1666667f, -1.0f}},
          {{0, 0}, {0, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseScreen(c.width, c.height);
        // Read after UseScreen, so it belongs to this case: 1200 / 900 gives 1.3333.
        const float aspect = Plinth::Render::GetScreenAspect();
        EXPECT_NEAR(MatrixUpdater::GetWorldOffset(), c.offset, kTolerance);
        EXPECT_NEAR(MatrixUpdater::GetWorldScale().x, c.sx, kTolerance);
        EXPECT_NEAR(MatrixUpdater::GetWorldScale().y, c.sy, kTolerance);
        for (const Placement& p : c.points) {
            // Traced for the last 4:3 point, (16/9, 0): x is 16/9 x 0.5625 = 1 and y is 0 x 0.75 -
            // 0.25 = -0.25.
            ExpectPoint(Map(*MatrixUpdater::GetWorldMatrix(), p.layout.x, p.layout.y), p.clip.x, p.clip.y);
            // The same scale without the shift.
            ExpectPoint(Map(*MatrixUpdater::GetWorldScaleMatrix(), p.layout.x, p.layout.y), p.clip.x,
                        p.clip.y - c.offset);
        }
        // The plain screen matrix: the screen's edges at x = +-aspect, y as it is.
        ExpectPoint(Map(*MatrixUpdater::GetAspectMatrix(), aspect, -0.5f), 1.0f, -0.5f);
        // A depth of 7 goes in so that a matrix passing z through would show; with z = 0 the check
        // would hold for such a matrix too.
        for (const M4* flat : {MatrixUpdater::GetWorldMatrix(), MatrixUpdater::GetWorldScaleMatrix(),
                               MatrixUpdater::GetAspectMatrix()})
            EXPECT_EQ(Map(*flat, 0.5f, 0.5f, 7.0f).z, 0.0f) << "depth is flattened";
        ExpectPoint(Map(*MatrixUpdater::GetIdentityMatrix(), 0.3f, -0.7f), 0.3f, -0.7f);
    }
}

TEST_F(SharedMatrices, VirtualProductsMapTheVirtualScreenFirst)
{
    // One width for each way of fitting: equal to the design, narrower and wider. The aspect
    // changes with it, and so do the layout points below.
    for (const uint32_t width : {1600u, 1200u, 1950u}) {
        SCOPED_TRACE(width);
        UseScreen(width, 900);
        const float aspect = Plinth::Render::GetScreenAspect();
        const struct
        {
            // The matrix under test takes virtual coordinates straight to clip space. It has to
            // equal the virtual mapping followed by the matrix in "after", in that order.
            const M4* product;
            const M4* after;
        } products[] = {
            {MatrixUpdater::GetVirtualWorldMatrix(), MatrixUpdater::GetWorldMatrix()},
            {MatrixUpdater::GetVirtualWorldScaleMatrix(), MatrixUpdater::GetWorldScaleMatrix()},
            {MatrixUpdater::GetVirtualAspectMatrix(), MatrixUpdater::GetAspectMatrix()},
        };
        // Virtual point, the layout point it stands for.
        const struct
        {
            // The virtual centre is (2048, 2048), 256 units reach from there to a screen edge, and
            // y grows downwards. So 1920 is -128/256 = -0.5 of the aspect across, and 2112 is
            // 64/256 below the centre, y = -0.25.
            V2 virtualPoint;
            V2 layout;
        } points[] = {
            {{2048.0f, 2048.0f}, {0.0f, 0.0f}},
            {{2304.0f, 1792.0f}, {aspect, 1.0f}},
            {{1792.0f, 2304.0f}, {-aspect, -1.0f}},
            {{1920.0f, 2112.0f}, {-0.5f * aspect, -0.25f}},
        };
        for (const auto& product : products) {
            for (const auto& p : points) {
                // The layout point is worked out by hand in the table, so this side does not
                // depend on the product being tested.
                const Plinth::V3 expected = Map(*product.after, p.layout.x, p.layout.y);
                const Plinth::V3 clip = Map(*product.product, p.virtualPoint.x, p.virtualPoint.y);
                EXPECT_NEAR(clip.x, expected.x, 1e-5f);
                EXPECT_NEAR(clip.y, expected.y, 1e-5f);
            }
        }
    }
}

TEST_F(SharedMatrices, RecomputeDoesNothingUntilMarkedDirtyAndThenClearsTheMark)
{
    UseScreen(1600, 900);
    EXPECT_FALSE(MatrixUpdater::IsDirty());
    // The size alone does not set the mark. No updater is registered here, so the following
    // recompute must keep the 16:9 values, offset 0 and scale 1.
    Plinth::ScreenMetrics::SetScreenSize(1200, 900);
    MatrixUpdater::RecomputeMatrices();
    EXPECT_EQ(MatrixUpdater::GetWorldOffset(), 0.0f);
    EXPECT_EQ(MatrixUpdater::GetWorldScale().y, 1.0f);

    // The same size as before, now with the mark set: the 4:3 offset appears and the mark is gone
    // afterwards.
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
    EXPECT_NEAR(MatrixUpdater::GetWorldOffset(), -0.25f, kTolerance);
    EXPECT_FALSE(MatrixUpdater::IsDirty());
}

TEST_F(SharedMatrices, AScreenChangeRecomputesAtOnceAndAgainOnTheNextCall)
{
    for (const uint32_t type : {Orvane::EventOrientationChanged, Orvane::EventFullscreenChanged}) {
        SCOPED_TRACE(type);
        UseScreen(1600, 900);
        // Not registered with a dispatcher; the event is handed to it directly below.
        MatrixUpdater updater;
        Plinth::ScreenMetrics::SetScreenSize(1200, 900);
        EXPECT_EQ(updater.HandleEvent(Orvane::CEvent(type)), 3);
        EXPECT_NEAR(MatrixUpdater::GetWorldOffset(), -0.25f, kTolerance);
        // The handler recomputes and still leaves the mark set, so the next RecomputeMatrices
        // works once more, with whatever the screen size is by then.
        EXPECT_TRUE(MatrixUpdater::IsDirty());

        // A third size between the two recomputes proves that the second one reads the size again;
        // with the size unchanged, a skipped recompute would look the same.
        Plinth::ScreenMetrics::SetScreenSize(1950, 900);
        MatrixUpdater::RecomputeMatrices();
        EXPECT_NEAR(MatrixUpdater::GetWorldScale().x, 1.0f / 2.1666667f, kTolerance);
        EXPECT_FALSE(MatrixUpdater::IsDirty());

        // The mark was used up by the call above, so this size has no effect and the 19.5:9 scale
        // remains.
        Plinth::ScreenMetrics::SetScreenSize(1200, 900);
        MatrixUpdater::RecomputeMatrices();
        EXPECT_NEAR(MatrixUpdater::GetWorldScale().x, 1.0f / 2.1666667f, kTolerance) << "once more only";
    }
}

TEST_F(SharedMatrices, OnlyOrientationAndFullscreenChangesAreTaken)
{
    MatrixUpdater updater;
    // Walks through the engine's event types below the count, so a type accepted by mistake fails
    // under its own number.
    for (uint32_t type = 0; type < Orvane::kEngineEventCount; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(updater.AcceptsEvent(type),
                  type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged);
    }
    // Matrices made for 16:9 with a 4:3 size waiting: a recompute on the wrong event would show as
    // an offset of -0.25 instead of 0.
    UseScreen(1600, 900);
    Plinth::ScreenMetrics::SetScreenSize(1200, 900);
    for (const uint32_t type : {Orvane::EventViewportChanged, Orvane::EventLanguageChanged}) {
        EXPECT_EQ(updater.HandleEvent(Orvane::CEvent(type)), 3) << "the dispatch goes on";
        EXPECT_FALSE(MatrixUpdater::IsDirty());
        EXPECT_EQ(MatrixUpdater::GetWorldOffset(), 0.0f);
    }
}

// Counts the viewport events the application's dispatcher delivers and keeps the last one's fields.
class ViewportCounter : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        ++count;
        // A copy, so the fields can be checked after the dispatch has ended.
        last = event;
        return 3;
    }
    // The size changes in the scenario also send orientation events; taking viewport events alone
    // keeps the count equal to the number of recomputes.
    bool AcceptsEvent(uint32_t type) override { return type == Orvane::EventViewportChanged; }

    int count = 0;
    Orvane::CEvent last;
};

// Gives a bool for REQUIRE. A failed EXPECT_NEAR in the child process would not reach the parent's
// result.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}

// The scenario of the death test below, in the child process.
void FollowScreenChangesThroughTheApplication()
{
    TestSupport::ScriptedPlatform platform(2, 0.01f, false);
    // A writable array, since argv is made of char pointers and a string literal is const.
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    auto* app = new Orvane::CApplication(1, argv);
    Orvane::CEventDispatcher* dispatcher = app->GetDispatcher();
    ViewportCounter viewport;
    // Added before the first recompute, so that its event is counted too.
    dispatcher->AddHandler(&viewport, true);

    // No updater is registered yet, so the orientation change from this call recomputes nothing;
    // the first viewport event comes from the explicit recompute below.
    Plinth::ScreenMetrics::SetScreenSize(1600, 900);
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
    REQUIRE(viewport.count == 1);
    REQUIRE(viewport.last.GetType() == Orvane::EventViewportChanged);
    REQUIRE(viewport.last.m_TargetId == 0 && viewport.last.m_GroupMask == 0);
    REQUIRE(viewport.last.m_Reserved == -1);
    // The mark is clear by now. A call without work sends no event, so calling it repeatedly does
    // not flood the handlers.
    MatrixUpdater::RecomputeMatrices();
    REQUIRE(viewport.count == 1);

    MatrixUpdater updater;
    updater.Register();
    REQUIRE(updater.HasId());
    // This one call runs the whole chain: the size change sends the orientation event, the
    // registered updater recomputes, and the recompute sends the second viewport event.
    Plinth::ScreenMetrics::SetScreenSize(1200, 900);
    REQUIRE(viewport.count == 2);
    REQUIRE(Near(MatrixUpdater::GetWorldOffset(), -0.25f));
    REQUIRE(MatrixUpdater::IsDirty());
    // The mark left by the handler gives a third event; the call after it finds the mark clear and
    // sends none.
    MatrixUpdater::RecomputeMatrices();
    REQUIRE(viewport.count == 3);
    MatrixUpdater::RecomputeMatrices();
    REQUIRE(viewport.count == 3);

    updater.Unregister();
    REQUIRE(!updater.HasId());
    // With nobody listening the matrices stay at 4:3. A recompute for this 16:9 size would have
    // brought the offset back to 0.
    Plinth::ScreenMetrics::SetScreenSize(1600, 900);
    REQUIRE(viewport.count == 3);
    REQUIRE(Near(MatrixUpdater::GetWorldOffset(), -0.25f));

    // One that goes away registered leaves no dangling handler behind.
    {
        MatrixUpdater gone;
        gone.Register();
    }
    // Sends an orientation event after the updater above has been destroyed. Had its destructor
    // left it in the dispatcher, the event would be delivered to a dead object.
    Plinth::ScreenMetrics::SetScreenSize(1200, 900);
    REQUIRE(viewport.count == 3);

    // The counter is a local of this function, so it leaves the dispatcher before the application
    // is taken down.
    dispatcher->RemoveHandler(&viewport);
    // Written before the delete, because the process ends there and nothing after it would run.
    std::fprintf(stderr, "checked\n");
    delete app;
}

// The application ends the process when it is destroyed, so this runs in a child process. The
// application's own screen-metrics hook sends the orientation change when the size changes.
TEST(MatrixUpdaterDeathTest, TellsTheApplicationOfEachRecomputeAndFollowsItsScreenChanges)
{
    // Both conditions must hold: exit code 0 and the word on stderr, which is printed after the
    // last REQUIRE. A child that merely returned from the function would fail the test as well.
    EXPECT_EXIT(FollowScreenChangesThroughTheApplication(), testing::ExitedWithCode(0), "checked");
}

TEST_F(SharedMatrices, CameraMatricesShiftTheCamerasProjectionByTheWorldOffset)
{
    Plinth::Render::Init();
    UseScreen(1200, 900);
    CViewCamera camera(0, 1.0f, 1.0f, 100.0f, 0.0f);
    camera.LookAt({0.0f, -5.0f, 1.0f}, {0.0f, 5.0f, 0.0f});
    // ApplyCameraMatrices takes no camera, so the one to use has to be made current first.
    CViewCamera::SetCurrent(&camera);
    // A world matrix other than identity, so that a result leaving it out would differ from the
    // expected one.
    Plinth::Render::SetWorldMatrix(M4::MakeTranslation(0.5f, 0.0f, 0.25f));
    camera.Apply();
    // Held by value, since the render state is overwritten in the loop below.
    const M4 unshifted = Plinth::Render::GetWorldViewProjectionMatrix();

    // Twice: each call starts again from the camera's own projection.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        // Wipes the projection that Apply set. A result built from the render state's projection
        // instead of the camera's would now be wrong, and a second shift on top of the first would
        // show in the second round.
        Plinth::Render::SetProjectionMatrix(M4::MakeIdentity());
        const M4* shifted = MatrixUpdater::ApplyCameraMatrices();
        ASSERT_NE(shifted, nullptr);
        for (const Plinth::V4 point :
             {Plinth::V4{0.0f, 0.0f, 0.0f, 1.0f}, Plinth::V4{1.0f, 3.0f, 2.0f, 1.0f}}) {
            // The expected position comes from the unshifted matrix; just y may differ, by the 4:3
            // offset.
            const Plinth::V4 before = Transform(unshifted, point);
            const Plinth::V4 after = Transform(*shifted, point);
            EXPECT_NEAR(after.x / after.w, before.x / before.w, 1e-5f);
            // The shift holds after the division by w, so it is the same at any depth. At w = 4,
            // for example, clip y must move by -1 to give -0.25 on the screen.
            EXPECT_NEAR(after.y / after.w, before.y / before.w - 0.25f, 1e-5f);
            EXPECT_NEAR(after.z / after.w, before.z / before.w, 1e-5f);
        }
    }
    // The camera is a local, so the current pointer is cleared before it goes out of scope. The
    // matrices are shared state and go back to identity for later tests.
    CViewCamera::SetCurrent(nullptr);
    Plinth::Render::SetWorldMatrix(M4::MakeIdentity());
    Plinth::Render::SetViewMatrix(M4::MakeIdentity());
    Plinth::Render::SetProjectionMatrix(M4::MakeIdentity());
}

// A 1.25 s emitter whose markers fall between the 0.1 s steps, so each step shows as the position
// the emitter has reached when a marker's callback runs.
const char* const kProgressEffect = R"(ptk 1
texture Spark.png
emitter Dust
  duration 1250
  marker 50
  marker 150
  marker 250
  marker 350
  marker 450
  marker 550
  marker 610
  layer
    life 2000 2000
  end
end
)";

class EffectProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_File = Ptk::OpenFile(kProgressEffect, std::strlen(kProgressEffect));
        ASSERT_NE(m_File, 0) << Ptk::GetLastError();
        const Ptk::HEmitter handle = Ptk::LoadEmitter(m_File, "Dust");
        ASSERT_NE(handle, 0);
        // Without an effect file the emitter has no shader; it is never drawn here.
        TestSupport::LogCapture quiet;
        m_Emitter = std::make_unique<Orvane::CEffectEmitter>(handle, nullptr);
        m_Emitter->SetCallback(
            Ptk::EventMarker,
            [this](Orvane::CEffectEmitter* emitter, const Ptk::Event&, uint64_t) {
                // Progress is a fraction of the duration, so it is turned into milliseconds: 0.08
                // x 1250 = 100.
                m_Reached.push_back(emitter->GetProgress() * 1250.0f);
            },
            0);
    }
    void TearDown() override
    {
        // The emitter goes before the file from which its handle was loaded.
        m_Emitter.reset();
        Ptk::CloseFile(m_File);
    }

    Ptk::HFile m_File = 0;
    std::unique_ptr<Orvane::CEffectEmitter> m_Emitter;
    // Milliseconds.
    std::vector<float> m_Reached;
};

TEST_F(EffectProgress, StepsFromTheStartInTenthsOfASecondAndTheRestThenPauses)
{
    const struct
    {
        const char* what;
        // Brings the emitter into the state from which SetEffectProgress is called; the result
        // must be the same for all three.
        void (*prepare)(Orvane::CEffectEmitter&);
    } cases[] = {
        {"inactive", [](Orvane::CEffectEmitter&) {}},
        {"playing further on",
         [](Orvane::CEffectEmitter& e) {
             e.Start();
             e.Update(0.9f);
         }},
        {"stopping",
         [](Orvane::CEffectEmitter& e) {
             e.Start();
             e.Update(0.3f);
             e.Stop();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One emitter serves all cases, so it is put back to inactive, not left paused by the case
        // before.
        m_Emitter->Kill();
        c.prepare(*m_Emitter);
        // Updates in prepare fire markers as well; 0.9 s passes those from 50 to 610. They are
        // dropped so that just the steps of SetEffectProgress remain.
        m_Reached.clear();
        EXPECT_EQ(KettleCore::Utilities::SetEffectProgress(m_Emitter.get(), 0.5f), m_Emitter.get());
        // Half of 1250 ms is 625: six steps of 100 and a rest of 25. Marker 50 runs in the first
        // step and reads 100; marker 610 runs in the rest and reads 625.
        const float expected[] = {100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 625.0f};
        ASSERT_EQ(m_Reached.size(), std::size(expected));
        for (size_t i = 0; i < m_Reached.size(); ++i)
            EXPECT_NEAR(m_Reached[i], expected[i], 0.01f) << "step " << i;
        EXPECT_TRUE(m_Emitter->IsPaused());
        // Half a second more would carry a running emitter to 1125 ms, a progress of 0.9.
        m_Emitter->Update(0.5f);
        EXPECT_NEAR(m_Emitter->GetProgress(), 0.5f, 1e-5f) << "it stays where it was shown";
    }
}

// What the fake platform glue reports.
int g_Inset = 0;
// With both sides false the phone is held upright and neither side gets a distance, whatever the
// inset is.
bool g_NotchLeft = false;
bool g_NotchRight = false;

// The lambdas capture nothing, so the values they report live in globals that the test changes
// from case to case.
const KettleCore::Utilities::NotchSource kFakeNotch = {
    [] { return g_Inset; },
    [] { return g_NotchLeft; },
    [] { return g_NotchRight; },
};

TEST(NotchDistance, IsTheInsetInLayoutUnitsOnTheNotchsSideOnly)
{
    // 2436 x 1125 pixels: one layout unit is 562.5 pixels.
    Plinth::ScreenMetrics::SetScreenSize(2436, 1125);
    // Half the height is one layout unit, so 132 pixels make about 0.2347.
    const float d = 132.0f / 562.5f;
    const struct
    {
        const char* what;
        // The row without a source still sets an inset and both sides, so its zeros can come from
        // nothing but the absent source.
        bool installed;
        int inset;
        bool left;
        bool right;
        float leftX;
        float rightX;
    } cases[] = {
        {"no source", false, 132, true, true, 0.0f, 0.0f}, {"notch left", true, 132, true, false, d, 0.0f},
        {"notch right", true, 132, false, true, 0.0f, d},  {"portrait", true, 132, false, false, 0.0f, 0.0f},
        {"no inset", true, 0, true, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installed) {
            // Copied: the caller's record may go away.
            KettleCore::Utilities::NotchSource source = kFakeNotch;
            KettleCore::Utilities::SetNotchSource(&source);
        } else {
            // Null takes the source away again, both here and at the end of the test.
            KettleCore::Utilities::SetNotchSource(nullptr);
        }
        // Set after the source is installed: the distances must come from asking it at the time of
        // the call.
        g_Inset = c.inset;
        g_NotchLeft = c.left;
        g_NotchRight = c.right;
        const V2 left = KettleCore::Utilities::GetLeftNotchDistance();
        const V2 right = KettleCore::Utilities::GetRightNotchDistance();
        EXPECT_NEAR(left.x, c.leftX, 1e-6f);
        EXPECT_EQ(left.y, 0.0f);
        EXPECT_NEAR(right.x, c.rightX, 1e-6f);
        EXPECT_EQ(right.y, 0.0f);
    }
    KettleCore::Utilities::SetNotchSource(nullptr);
    // The size is shared with the other tests, so it is put back to zero here; this test has no
    // fixture to do it.
    Plinth::ScreenMetrics::SetScreenSize(0, 0);
}

TEST(Remap, IsLinearUnclampedAndFused)
{
    const struct
    {
        float value;
        float inMin;
        float inMax;
        float outMin;
        float outMax;
        // (value - inMin) / (inMax - inMin) x (outMax - outMin) + outMin. The fourth row is 0.25 x
        // -10 + 10 = 7.5, an output range running backwards; the second and third lie outside the
        // input range and are not clamped.
        float result;
    } cases[] = {
        {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 50.0f},
        {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, 150.0f},
        {-5.0f, 0.0f, 10.0f, 100.0f, 200.0f, 50.0f},
        {1.0f, 0.0f, 4.0f, 10.0f, 0.0f, 7.5f},
        // (1/3 rounded) x 3 is 1 + 2^-25 exactly; rounded before the add it would cancel to 0.
        {1.0f, 0.0f, 3.0f, -1.0f, 2.0f, 2.9802322e-8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Compares within a few units in the last place, relative to the size of the value, so
        // 2.98e-8 is told from 0. A fixed tolerance of 1e-6 would accept both.
        EXPECT_FLOAT_EQ(KettleCore::Utilities::Remap(c.value, c.inMin, c.inMax, c.outMin, c.outMax),
                        c.result);
    }
}
}
