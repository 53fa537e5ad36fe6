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

// "CustomShader" and "ForceRender" are of their kind, "Exclude" and "Label" of the other one,
// "Overridden", "OverriddenFlag" and "SeatNr" end in an override, and a seat's "ClassNr" is an int and
// its "UpgradeLevel" a uint.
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
        // The override is linked behind the object's own property, so the name is found at "Own"
        // and the reader has to follow the chain to return "Override".
        text->SetNext(&m_TextOverride);
        properties->Add(text);
        auto* flag = new CGenericProperty<bool>("OverriddenFlag", true);
        flag->SetNext(&m_FlagOverride);
        properties->Add(flag);
        properties->Add(new CGenericProperty<int>("ClassNr", 2));
        properties->Add(new CGenericProperty<unsigned int>("UpgradeLevel", 3));
        auto* seat = new CGenericProperty<int>("SeatNr", 1);
        // The seat's own number is 1 and the linked one 4; the tests below expect 4, so a reader
        // that stopped at the first value would fail.
        seat->SetNext(&m_SeatOverride);
        properties->Add(seat);
        properties->Add(new CStringProperty("CabinPart", "Passenger"));
    }

    // Declared first, so the object's properties that point at them go before they do.
    CStringProperty m_TextOverride{"Overridden", "Override"};
    CGenericProperty<bool> m_FlagOverride{"OverriddenFlag", false};
    CGenericProperty<int> m_SeatOverride{"SeatNr", 4};
    std::unique_ptr<TestObject> m_Object;
};

TEST_F(ObjectPropertiesTest, StringReaderGivesTheEffectiveTextOrTheDefault)
{
    // Names match regardless of case, hence "customshader". "Label" and "ForceRender" do exist but
    // hold bools, and a property of another kind counts as missing, so both give the default.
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
    // With a null default the reader hands back null itself, not an empty string, which is why
    // this compares pointers and not text.
    EXPECT_EQ(Skyhaul::GetObjectStringProperty(m_Object.get(), "Missing", nullptr), nullptr);
}

TEST_F(ObjectPropertiesTest, BoolReaderGivesTheEffectiveValueOrTheDefault)
{
    // "Missing" and "Exclude" run with both defaults, so a reader that returned a constant would
    // fail one of each pair. "Exclude" holds the text "true", yet a false default comes back: text
    // is not parsed into a bool. For "OverriddenFlag" the own value and the default are both true,
    // so false can only come from the override.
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
        // Names repeat in the table, so the trace adds the default to tell the cases apart.
        SCOPED_TRACE(std::string(c.name) + (c.defaultValue ? " default true" : " default false"));
        EXPECT_EQ(Skyhaul::GetObjectBoolProperty(m_Object.get(), c.name, c.defaultValue), c.expected);
    }
    EXPECT_TRUE(Skyhaul::GetObjectBoolProperty(nullptr, "ForceRender", true));
}

TEST_F(ObjectPropertiesTest, IntReaderGivesTheEffectiveIntOrUintOrTheDefault)
{
    // No property here holds -7, so that result always means the default was used. "UpgradeLevel"
    // is stored as unsigned and still reads as 3, while the bool "ForceRender" is not turned into
    // 1.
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

TEST_F(ObjectPropertiesTest, SeatReadersGiveTheSeatAndCabinPartOrTheirAbsentValues)
{
    // This goes through the same override as above: own seat 1, effective seat 4.
    EXPECT_EQ(Skyhaul::GetObjectSeatNr(m_Object.get()), 4);
    EXPECT_STREQ(Skyhaul::GetObjectCabinPart(m_Object.get()), "Passenger");
    // An object given neither property shows the absent values: -1 for the seat, so that it can't
    // be mistaken for a seat numbered 0, and null for the cabin part.
    TestObject bare(IObject::TypeSprite, Context());
    EXPECT_EQ(Skyhaul::GetObjectSeatNr(&bare), -1);
    EXPECT_EQ(Skyhaul::GetObjectCabinPart(&bare), nullptr);
}
}
