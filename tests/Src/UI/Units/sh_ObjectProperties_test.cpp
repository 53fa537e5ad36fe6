// The game's property readers over one small layout object, directly and through render objects: the
// effective value of a property of the asked name and kind, the default for a missing one or one of
// another kind, and a float writer that only ever writes an existing property.
#include "Src/UI/Units/sh_ObjectProperties.h"

#include "Core/Render/RenderObject/sh_IRenderObject.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using KettleCore::Render::IRenderObject;
using LayoutTest::TestObject;
using Orvane::Layout::CGenericProperty;
using Orvane::Layout::CStringProperty;
using Orvane::Layout::IObject;

// "CustomShader" and "ForceRender" are of their kind, "Exclude" and "Label" of the other one,
// "Overridden", "OverriddenFlag", "SeatNr" and "Speed" end in an override, and a seat's "ClassNr" is an
// int and its "UpgradeLevel" a uint.
class ObjectPropertiesTest : public LayoutTest::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_Object = std::make_unique<TestObject>(IObject::TypeSprite, Context());
        auto* properties = m_Object->GetProperties();
        properties->Add(new CStringProperty("CustomShader", "Glow"));
        properties->Add(new CGenericProperty<bool>("ForceRender", true));
        properties->Add(new CStringProperty("Exclude", "true"));
        properties->Add(new CGenericProperty<bool>("Label", true));
        auto* text = new CStringProperty("Overridden", "Own");
        text->SetNext(&m_TextOverride);
        properties->Add(text);
        auto* flag = new CGenericProperty<bool>("OverriddenFlag", true);
        flag->SetNext(&m_FlagOverride);
        properties->Add(flag);
        properties->Add(new CGenericProperty<int>("ClassNr", 2));
        properties->Add(new CGenericProperty<unsigned int>("UpgradeLevel", 3));
        auto* seat = new CGenericProperty<int>("SeatNr", 1);
        seat->SetNext(&m_SeatOverride);
        properties->Add(seat);
        properties->Add(new CStringProperty("CabinPart", "Passenger"));
        properties->Add(new CStringProperty("MapPart", "Harbour"));
        auto* speed = new CGenericProperty<float>("Speed", 1.5f);
        speed->SetNext(&m_SpeedOverride);
        properties->Add(speed);
        properties->Add(new CGenericProperty<float>("Weight", 0.25f));
    }

    // Declared first, so the object's properties that point at them go before they do.
    CStringProperty m_TextOverride{"Overridden", "Override"};
    CGenericProperty<bool> m_FlagOverride{"OverriddenFlag", false};
    CGenericProperty<int> m_SeatOverride{"SeatNr", 4};
    CGenericProperty<float> m_SpeedOverride{"Speed", 2.5f};
    std::unique_ptr<TestObject> m_Object;
};

TEST_F(ObjectPropertiesTest, StringReaderGivesTheEffectiveTextOrTheDefault)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"CustomShader", "Glow"}, {"customshader", "Glow"}, {"Overridden", "Override"},
        {"Missing", "Default"},   {"Label", "Default"},     {"ForceRender", "Default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(Skyhaul::GetObjectStringProperty(m_Object.get(), c.name, "Default"), c.expected);
    }
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(nullptr, "CustomShader", "Default"), "Default");
    EXPECT_EQ(Skyhaul::GetObjectStringProperty(m_Object.get(), "Missing", nullptr), nullptr);
}

TEST_F(ObjectPropertiesTest, BoolReaderGivesTheEffectiveValueOrTheDefault)
{
    const struct
    {
        const char* name;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"ForceRender", false, true}, {"forcerender", false, true}, {"OverriddenFlag", true, false},
        {"Missing", true, true},      {"Missing", false, false},    {"Exclude", true, true},
        {"Exclude", false, false},    {"CustomShader", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.defaultValue ? " default true" : " default false"));
        EXPECT_EQ(Skyhaul::GetObjectBoolProperty(m_Object.get(), c.name, c.defaultValue), c.expected);
    }
    EXPECT_TRUE(Skyhaul::GetObjectBoolProperty(nullptr, "ForceRender", true));
}

TEST_F(ObjectPropertiesTest, IntReaderGivesTheEffectiveIntOrUintOrTheDefault)
{
    const struct
    {
        const char* name;
        int32_t expected;
    } cases[] = {
        {"ClassNr", 2},  {"classnr", 2},    {"UpgradeLevel", 3}, {"SeatNr", 4},
        {"Missing", -7}, {"CabinPart", -7}, {"ForceRender", -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Skyhaul::GetObjectIntProperty(m_Object.get(), c.name, -7), c.expected);
    }
    EXPECT_EQ(Skyhaul::GetObjectIntProperty(nullptr, "ClassNr", -7), -7);
}

TEST_F(ObjectPropertiesTest, PartReadersGiveTheirTextOrNumberOrTheirAbsentValues)
{
    EXPECT_EQ(Skyhaul::GetSeatNr(m_Object.get()), 4);
    EXPECT_STREQ(Skyhaul::GetCabinPart(m_Object.get()), "Passenger");
    EXPECT_STREQ(Skyhaul::GetMapPart(m_Object.get()), "Harbour");
    TestObject bare(IObject::TypeSprite, Context());
    EXPECT_EQ(Skyhaul::GetSeatNr(&bare), -1);
    EXPECT_EQ(Skyhaul::GetCabinPart(&bare), nullptr);
    EXPECT_EQ(Skyhaul::GetMapPart(&bare), nullptr);
}

// Each property (named once, so that a row's write shows in no later row) is read as a float and,
// through a render object bound to the object, as a text and a bool; then written as a float, which
// reaches only a float property's effective value.
TEST_F(ObjectPropertiesTest, FloatAndRenderObjectReadersAndTheFloatWriter)
{
    IRenderObject bound(m_Object.get(), Orvane::Layout::Transform2D(), Vector3{0.0f, 0.0f, 0.0f, 0.0f},
                        nullptr, 0, false);
    const IRenderObject unbound;
    const struct
    {
        const char* name;
        float floatValue;
        const char* text;
        bool flag;
        float afterWrite;
    } cases[] = {
        {"Speed", 2.5f, "Default", true, 9.0f},
        {"weight", 0.25f, "Default", true, 9.0f},
        {"customshader", -1.0f, "Glow", true, -1.0f},
        {"Overridden", -1.0f, "Override", true, -1.0f},
        {"OverriddenFlag", -1.0f, "Default", false, -1.0f},
        {"forcerender", -1.0f, "Default", true, -1.0f},
        {"Label", -1.0f, "Default", true, -1.0f},
        {"Missing", -1.0f, "Default", true, -1.0f},
    };
    const size_t propertyCount = m_Object->GetProperties()->GetProperties().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Skyhaul::GetObjectFloatProperty(m_Object.get(), c.name, -1.0f), c.floatValue);
        EXPECT_STREQ(Skyhaul::GetRenderObjectStringProperty(&bound, c.name, "Default"), c.text);
        EXPECT_EQ(Skyhaul::GetRenderObjectBoolProperty(&bound, c.name, true), c.flag);
        for (const IRenderObject* renderObject : {&unbound, static_cast<const IRenderObject*>(nullptr)}) {
            EXPECT_STREQ(Skyhaul::GetRenderObjectStringProperty(renderObject, c.name, "Default"), "Default");
            EXPECT_FALSE(Skyhaul::GetRenderObjectBoolProperty(renderObject, c.name, false));
            EXPECT_TRUE(Skyhaul::GetRenderObjectBoolProperty(renderObject, c.name, true));
        }

        Skyhaul::SetObjectFloatProperty(m_Object.get(), c.name, 9.0f);
        EXPECT_EQ(Skyhaul::GetObjectFloatProperty(m_Object.get(), c.name, -1.0f), c.afterWrite);
        EXPECT_EQ(m_Object->GetProperties()->GetProperties().size(), propertyCount);
    }
    EXPECT_EQ(m_Object->FindProperty("Missing"), nullptr);
    EXPECT_STREQ(Skyhaul::GetObjectStringProperty(m_Object.get(), "CustomShader", nullptr), "Glow");
    EXPECT_TRUE(Skyhaul::GetObjectBoolProperty(m_Object.get(), "ForceRender", false));
    // The write went to the end of the chain; the object's own property keeps its value.
    EXPECT_EQ(m_SpeedOverride.GetOwnValue(), 9.0f);
    EXPECT_EQ(static_cast<const CGenericProperty<float>*>(m_Object->FindProperty("Speed"))->GetValue(), 1.5f);
}
}
