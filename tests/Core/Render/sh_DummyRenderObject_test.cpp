// Dummy render objects inside a container: its own render matrix following the tree, its screen
// position without an instance, and its clone; and the classes a container makes and clones for
// dummy, effect and sound objects.
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_DummyRenderObject.h"
#include "Core/Render/RenderObject/sh_EffectRenderObject.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Framework/Layout/LayoutFileFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace DummyRenderObjectTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::DummyRenderObject;
using KettleCore::Render::IRenderObject;
using Orvane::Layout::Transform2D;

// This is an absolute tolerance. The largest value compared here is about 4.5, where neighbouring
// floats lie under 1e-6 apart, so it absorbs a few rounded multiplications but no real
// misplacement.
constexpr float kTolerance = 1e-5f;

void ExpectMatrix(const Plinth::M4& actual, const Plinth::M4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], kTolerance) << "element " << i;
}

class DummyRenderObjects : public LayoutTest::LayoutFiles
{
protected:
    // A dummy D at (0.5, 0.25), turned and scaled, beside a sprite.
    std::unique_ptr<ContainerRenderObject> Build(bool inCameraSpace)
    {
        // The fixture is new for each test, so the pointer starts null. A second Build in the same
        // test reuses the layout instead of loading the same name twice.
        if (!m_Layout) {
            // The order of the objects is the order of the children: the sprite becomes child 0
            // and the dummy child 1, which the tests rely on when they call GetObject.
            const std::string objects =
                "<Object Type=\"Sprite2D\" Name=\"A\"><Properties/></Object>"
                "<Object Type=\"Dummy\" Name=\"D\"><Properties>"
                "<Offset Type=\"Vector2\">0.5;0.25</Offset><Scale Type=\"Vector2\">2;3</Scale>"
                "<Angle Type=\"float\">-0.5</Angle></Properties></Object>";
            m_Layout =
                LoadLayout("Layout2D:Dummies", "Dummies", LayoutTest::LayoutXml("1.8", objects))->GetLayout();
        }
        // The 3D position (1, 2, 0) is passed in both modes but shows in the dummy's matrix in
        // camera space only.
        return std::make_unique<ContainerRenderObject>(
            m_Layout, Transform2D(), Vector3{1.0f, 2.0f, 0.0f, 0.0f}, nullptr, 0, inCameraSpace);
    }

    Orvane::Layout::CLayout2D* m_Layout = nullptr;
};

TEST_F(DummyRenderObjects, TheMatrixFollowsTheTreeAndGivesTheScreenPositionWithoutAnInstance)
{
    for (bool inCameraSpace : {false, true}) {
        SCOPED_TRACE(inCameraSpace);
        const auto container = Build(inCameraSpace);
        auto* dummy = dynamic_cast<DummyRenderObject*>(container->GetObject(1));
        ASSERT_NE(dummy, nullptr) << "a dummy child gets the dummy class";
        EXPECT_EQ(dynamic_cast<DummyRenderObject*>(container->GetObject(0)), nullptr);
        // The dummy's placement is already known here, but its matrix stays the identity until
        // properties are applied for the first time.
        ExpectMatrix(*dummy->GetRenderMatrix(), Plinth::M4::MakeIdentity());

        container->ApplyProperties();
        ExpectMatrix(*dummy->GetRenderMatrix(), KettleCore::Render::BuildInstanceMatrix(dummy));
        // Element 0 is the x scale times the cosine of the angle, 2 * cos(-0.5), about 1.755. The
        // y scale of 3 has no part in it.
        EXPECT_NEAR(dummy->GetRenderMatrix()->m[0], 2.0f * std::cos(-0.5f), kTolerance);

        // The true applies the move at once and carries it down to the children, so no
        // ApplyProperties call is needed before the dummy's matrix is read.
        container->SetPosition({3.0f, -2.0f}, true);
        // With no instance to hold a matrix, the values read below can come from nowhere but the
        // dummy itself.
        EXPECT_EQ(dummy->GetRenderInstance(), nullptr);
        const Plinth::V3 moved = dummy->GetRenderMatrix()->GetTranslation();
        // In camera space the 3D position is added to the world position: x becomes 3.5 + 1 = 4.5
        // and y becomes -1.75 + 2 = 0.25.
        const float x3 = inCameraSpace ? 1.0f : 0.0f;
        const float y3 = inCameraSpace ? 2.0f : 0.0f;
        EXPECT_NEAR(moved.x, dummy->GetWorldPosition().x + x3, kTolerance);
        EXPECT_NEAR(moved.y, dummy->GetWorldPosition().y + y3, kTolerance);
        // In camera space the screen position depends on the current camera, and this test sets
        // none up. Outside it the null world matrix counts as the identity, so screen and world
        // position agree: 3 + 0.5 and -2 + 0.25.
        if (!inCameraSpace) {
            const Vector2 screen = dummy->GetScreenPosition();
            EXPECT_NEAR(screen.x, dummy->GetWorldPosition().x, kTolerance);
            EXPECT_NEAR(screen.y, dummy->GetWorldPosition().y, kTolerance);
            EXPECT_NEAR(screen.x, 3.5f, kTolerance);
            EXPECT_NEAR(screen.y, -1.75f, kTolerance);
        }
    }
}

TEST_F(DummyRenderObjects, ACloneStartsWithTheSourcesMatrixBeforeItsFirstApply)
{
    const auto source = Build(false);
    // The source is moved before it is cloned, so its matrix differs from the identity that a
    // newly built dummy has.
    source->SetPosition({3.0f, -2.0f}, true);
    const ContainerRenderObject clone(*source);
    auto* copied = dynamic_cast<DummyRenderObject*>(clone.GetObject(1));
    ASSERT_NE(copied, nullptr);
    // Nothing has been applied on the clone yet. A matrix left at the identity would give a
    // translation of 0 here instead of 3 + 0.5.
    ExpectMatrix(*copied->GetRenderMatrix(), *source->GetObject(1)->GetRenderMatrix());
    EXPECT_NEAR(copied->GetRenderMatrix()->GetTranslation().x, 3.5f, kTolerance);
}

TEST_F(DummyRenderObjects, AContainerMakesAndClonesEachKindAsItsClass)
{
    const std::string objects = "<Object Type=\"Dummy\" Name=\"D\"><Properties/></Object>"
                                "<Object Type=\"Effect\" Name=\"E\"><Properties/></Object>"
                                "<Object Type=\"Sound\" Name=\"N\"><Properties/></Object>"
                                "<Object Type=\"Sprite2D\" Name=\"A\"><Properties/></Object>";
    auto* layout = LoadLayout("Layout2D:Kinds", "Kinds", LayoutTest::LayoutXml("1.8", objects))->GetLayout();
    const ContainerRenderObject built(layout, Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0,
                                      false);
    const ContainerRenderObject cloned(built);
    // Both containers go through the same checks, so a clone that turned a child into the plain
    // base class would fail under the "cloned" trace.
    for (const ContainerRenderObject* container : {&built, &cloned}) {
        SCOPED_TRACE(container == &built ? "built" : "cloned");
        ASSERT_EQ(container->GetObjectCount(), 4u);
        EXPECT_NE(dynamic_cast<DummyRenderObject*>(container->GetObject(0)), nullptr);
        auto* effect = dynamic_cast<KettleCore::Render::EffectRenderObject*>(container->GetObject(1));
        ASSERT_NE(effect, nullptr);
        // Ownership is settled when the object is made and does not depend on a loaded effect, so
        // it is true although the emitter is null.
        EXPECT_TRUE(effect->OwnsEmitter()) << "a container's effects play copies of their own";
        EXPECT_EQ(effect->GetEmitter(), nullptr) << "no effect is loaded";
        EXPECT_NE(dynamic_cast<KettleCore::Render::SoundRenderObject*>(container->GetObject(2)), nullptr);
        // The sprite is the counter-check: the casts above mean something only if an ordinary
        // child fails all three of them.
        const IRenderObject* sprite = container->GetObject(3);
        EXPECT_EQ(dynamic_cast<const DummyRenderObject*>(sprite), nullptr);
        EXPECT_EQ(dynamic_cast<const KettleCore::Render::EffectRenderObject*>(sprite), nullptr);
        EXPECT_EQ(dynamic_cast<const KettleCore::Render::SoundRenderObject*>(sprite), nullptr);
    }
}
}
}
