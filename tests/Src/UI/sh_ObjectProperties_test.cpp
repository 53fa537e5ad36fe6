// The game's property readers over one small layout object: the effective value of a property of the
// asked name and kind, the default for a missing one or one of another kind.
#include "Src/UI/sh_ObjectProperties.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using LayoutTest::TestObject;
using Orvane::Layout::CGenericProperty;
using Orvane::Layout::CStringProperty;
using Orvane::Layout::IObject;

// "CustomShader" and "ForceRender" are of their kind, "Exclude" and "Label" of the other one, and
// "Overridden" and "OverriddenFlag" end in an override.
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
    }

    // Declared first, so the object's properties that point at them go before they do.
    CStringProperty m_TextOverride{"Overridden", "Override"};
    CGenericProperty<bool> m_FlagOverride{"OverriddenFlag", false};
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
}
