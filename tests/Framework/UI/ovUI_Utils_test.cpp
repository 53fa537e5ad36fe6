// Object hit tests through UpLink and DownLink and the UI property readers: an object's own turned
// rectangle placed by its parent, a DownLink to a dummy standing in for the object, the two tried in
// turn when there is an UpLink, links that come round again, mask objects narrowing their rectangle
// by their mask, and the neutral values of missing properties.
#include "Framework/UI/ovUI_Utils.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovMaskObject.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/Mask/ovResourceMask.h"
#include "maskwriter/MaskWriter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace LayoutTest;

namespace
{
constexpr float kPi = 3.14159265358979f;

void Link(CGenericProperty<ObjectLink>* link, IObject* to)
{
    link->SetEffectiveValue(ObjectLink{CString(to->GetName()), to});
}

TestObject* Place(CContainerObject& parent, const char* name, const Vector2& offset, const Vector2& size,
                  int32_t type = 1)
{
    auto* object = new TestObject(type, nullptr, name);
    object->FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(offset);
    object->FindPropertyOf<Vector2>("Size")->SetEffectiveStored(size);
    parent.AddChild(object);
    return object;
}

class ObjectHitTests : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{1.0f, 0.0f});
        m_Root.SetName("Root");
    }
    CContainerObject m_Root{nullptr};
};

TEST_F(ObjectHitTests, OwnRectangleSitsAtItsParentRelativePlaceAndTurnsWithItsAngle)
{
    TestObject* button = Place(m_Root, "Button", Vector2{0.5f, 0.0f}, Vector2{2.0f, 1.0f});
    m_Root.Refresh();
    // Centre (1.5, 0); 2 wide, 1 tall.
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{2.4f, 0.4f}, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{2.6f, 0.0f}, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{1.5f, 0.5f}, button)) << "the border is outside";
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{0.4f, 0.0f}, button)) << "not at its own offset alone";
    button->SetAngle(kPi / 2);
    m_Root.Refresh();
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{1.5f, 0.9f}, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{2.4f, 0.0f}, button));
    // The scale enlarges the size the rectangle is tested with.
    button->SetScaleXY(2.0f, 2.0f);
    m_Root.Refresh();
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{1.5f, 1.9f}, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{1.5f, 1.9f}, nullptr));
}

TEST_F(ObjectHitTests, DownLinkedHitAreasStandInOrJoinTheObject)
{
    TestObject* button = Place(m_Root, "Button", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    TestObject* area = Place(m_Root, "Area", Vector2{3.0f, 0.0f}, Vector2{1.0f, 1.0f}, IObject::TypeDummy);
    TestObject* sprite = Place(m_Root, "Sprite", Vector2{-3.0f, 0.0f}, Vector2{1.0f, 1.0f});
    m_Root.Refresh();
    const Vector2 onButton{1.0f, 0.0f};
    const Vector2 onArea{4.0f, 0.0f};
    const Vector2 onSprite{-2.0f, 0.0f};

    // A DownLink to a dummy without UpLink: the dummy alone decides.
    Link(button->GetDownLink(), area);
    EXPECT_FALSE(Orvane::UI::HitTestObject(onButton, button));
    EXPECT_TRUE(Orvane::UI::HitTestObject(onArea, button));
    // With an UpLink the object's own rectangle comes first, then the dummy.
    Link(button->GetUpLink(), sprite);
    EXPECT_TRUE(Orvane::UI::HitTestObject(onButton, button));
    EXPECT_TRUE(Orvane::UI::HitTestObject(onArea, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(onSprite, button)) << "the UpLink is not tested";
    // A DownLink to an object of another kind is not followed.
    Link(button->GetDownLink(), sprite);
    EXPECT_TRUE(Orvane::UI::HitTestObject(onButton, button));
    EXPECT_FALSE(Orvane::UI::HitTestObject(onSprite, button));
}

TEST_F(ObjectHitTests, LinksThatComeRoundAgainEndAsAMiss)
{
    TestObject* first = Place(m_Root, "First", Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, IObject::TypeDummy);
    TestObject* second =
        Place(m_Root, "Second", Vector2{3.0f, 0.0f}, Vector2{1.0f, 1.0f}, IObject::TypeDummy);
    m_Root.Refresh();
    Link(first->GetDownLink(), second);
    Link(second->GetDownLink(), first);
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{-5.0f, 0.0f}, first));
    Link(first->GetUpLink(), second);
    Link(second->GetUpLink(), first);
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{-5.0f, 0.0f}, first));
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{4.0f, 0.0f}, first));
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{1.0f, 0.0f}, second));
}

class MaskHitTests : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        m_Loader = new CResourceMask::CLoader();
        manager.AddLoader(m_Loader);
        m_Root.FindPropertyOf<Vector2>("Offset")->SetEffectiveStored(Vector2{1.0f, 0.0f});
    }
    void TearDown() override
    {
        m_Root.RemoveChild(m_Mask, true);
        ResourceFiles::TearDown();
    }

    // A 2 x 2 mask over the rectangle x 0..2, y -1..1, in a container at (1, 0): its top-left and
    // bottom-right cells are full.
    CMaskObject* AddMaskObject(bool load = true)
    {
        MaskWriter::Mask cells;
        std::string error;
        EXPECT_TRUE(MaskWriter::ParseText("#.\n.#\n", false, 1, &cells, &error)) << error;
        Write("Masks/Diagonal.msk", MaskWriter::Encode(cells));
        CResourceBase* resource = m_Loader->ParseParams("Mask:Diagonal", "Diagonal", nullptr, false);
        manager.AddResource("Mask:Diagonal", resource);
        if (load) {
            resource->Load();
            resource->FinishLoad();
        }
        m_Mask = new CMaskObject(nullptr);
        m_Mask->SetName("Mask");
        m_Mask->FindPropertyOf<Vector2>("Size")->SetEffectiveStored(Vector2{2.0f, 2.0f});
        m_Mask->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(resource);
        m_Root.AddChild(m_Mask);
        m_Root.Refresh();
        return m_Mask;
    }

    CResourceMask::CLoader* m_Loader = nullptr;
    CContainerObject m_Root{nullptr};
    CMaskObject* m_Mask = nullptr;
};

TEST_F(MaskHitTests, TheMaskNarrowsItsRectangleAndANegativeScaleMirrorsIt)
{
    CMaskObject* mask = AddMaskObject();
    ASSERT_NE(mask->GetMask(), nullptr);
    const struct
    {
        Vector2 point;
        bool plain;
        bool mirrored;
    } cases[] = {
        {{0.5f, 0.5f}, true, false},  {{1.5f, 0.5f}, false, true},   {{0.5f, -0.5f}, false, true},
        {{1.5f, -0.5f}, true, false}, {{2.5f, -0.5f}, false, false}, {{0.5f, 1.5f}, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Orvane::UI::HitTestObject(c.point, mask), c.plain) << c.point.x << ", " << c.point.y;
    mask->SetScaleXY(-1.0f, 1.0f);
    for (const auto& c : cases)
        EXPECT_EQ(Orvane::UI::HitTestObject(c.point, mask), c.mirrored) << c.point.x << ", " << c.point.y;
    mask->SetScaleXY(1.0f, -1.0f);
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{0.5f, 0.5f}, mask));
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{0.5f, -0.5f}, mask));
}

TEST_F(MaskHitTests, AnObjectDownLinkedToAMaskIsHitWhereTheMaskIs)
{
    CMaskObject* mask = AddMaskObject();
    TestObject button(1, nullptr, "Button");
    button.FindPropertyOf<Vector2>("Size")->SetEffectiveStored(Vector2{10.0f, 10.0f});
    button.Refresh();
    Link(button.GetDownLink(), mask);
    for (const Vector2& point :
         {Vector2{0.5f, 0.5f}, Vector2{1.5f, 0.5f}, Vector2{1.5f, -0.5f}, Vector2{-3, 0}})
        EXPECT_EQ(Orvane::UI::HitTestObject(point, &button), Orvane::UI::HitTestObject(point, mask))
            << point.x << ", " << point.y;
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{1.5f, 0.5f}, &button));
}

TEST_F(MaskHitTests, AMaskNotLoadedLeavesTheRectangle)
{
    CMaskObject* mask = AddMaskObject(false);
    EXPECT_EQ(mask->GetMask(), nullptr);
    EXPECT_TRUE(Orvane::UI::HitTestObject(Vector2{1.5f, 0.5f}, mask));
    EXPECT_FALSE(Orvane::UI::HitTestObject(Vector2{2.5f, 0.5f}, mask));
}

TEST(UIPropertyReaders, EffectiveValuesByNameAndNeutralValuesWhenMissing)
{
    TestObject object(1, nullptr, "Labelled");
    object.GetProperties()->Add(new CStringProperty("UI_ObjectID", "Play"));
    object.GetProperties()->Add(new CGenericProperty<bool>("UI_Exclude", true));
    object.GetProperties()->Add(new CGenericProperty<int>("LocationNr", 7));
    object.GetProperties()->Add(new CGenericProperty<unsigned int>("SouvenirId", 0xFFFFFFFEu));
    auto* override = new CGenericProperty<int>("LocationNr", 9);
    object.FindProperty("LocationNr")->SetNext(override);

    EXPECT_STREQ(Orvane::UI::GetStringPropertyValue(&object, "ui_objectid"), "Play");
    EXPECT_TRUE(Orvane::UI::GetBoolPropertyValue(&object, "UI_EXCLUDE"));
    EXPECT_EQ(Orvane::UI::GetIntPropertyValue(&object, "LocationNr"), 9) << "the override's value";
    EXPECT_EQ(Orvane::UI::GetIntPropertyValue(&object, "SouvenirId"), -2);

    EXPECT_EQ(Orvane::UI::GetStringPropertyValue(&object, "UI_Control"), nullptr);
    EXPECT_FALSE(Orvane::UI::GetBoolPropertyValue(&object, "Missing"));
    EXPECT_EQ(Orvane::UI::GetIntPropertyValue(&object, "Missing"), -1);
    EXPECT_EQ(Orvane::UI::GetIntPropertyValue(&object, "UI_ObjectID"), -1) << "a string is no integer";
    EXPECT_EQ(Orvane::UI::GetIntPropertyValue(nullptr, "LocationNr"), -1);
    EXPECT_EQ(Orvane::UI::GetStringPropertyValue(nullptr, "UI_ObjectID"), nullptr);
    object.FindProperty("LocationNr")->SetNext(nullptr);
    delete override;
}
}
