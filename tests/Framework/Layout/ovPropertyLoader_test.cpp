/*
 * Drives the property loaders through their text form: a loader found by type name turns a string
 * into a value in a property, and PropertyText renders the outcome for comparison. The fixture
 * supplies a collection with the default loaders and a version 5 context without a manager or
 * names, which is enough for all types except assets, whose test builds its own manager. Other
 * tests pin how the collection resolves ids and names, and how a load passes through a chain of
 * properties to the override. Loading into a property of a different storage kind ends the
 * process, so that is checked with death tests.
 */
#include "Framework/Layout/ovPropertyLoader.h"

#include "Framework/Layout/PropertyText.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Orvane;
using namespace Orvane::Layout;
using LayoutTest::PropertyText;

namespace
{
// One byte wide, like the property that the TextureWrap loader creates, so that a value stored by
// the loader can be read back as this enumeration.
enum class EWrapMode : unsigned char
{
    Clamp = 0,
    Repeat = 1,
    Mirror = 2,
};
}

// Gives CGenericProperty<EWrapMode> the type id of the TextureWrap loader. A specialization has to
// be declared before its first use, so it stands ahead of the tests.
template <> struct Orvane::Layout::PropertyTypeId<EWrapMode>
{
    static constexpr int32_t kValue = PROPERTY_TEXTURE_WRAP;
};

namespace
{
// Byte properties start from this, so that a text that leaves the value alone shows.
constexpr unsigned char kUntouched = 119;

class PropertyLoaders : public testing::Test
{
protected:
    // Looks a loader up and never returns null. ASSERT_NE cannot be used in a function that
    // returns a value, so the failure is recorded with the type name and the throw then ends the
    // test. The loader still belongs to m_Loaders.
    IPropertyLoader& Loader(const char* typeName)
    {
        IPropertyLoader* loader = m_Loaders.FindByName(typeName);
        EXPECT_NE(loader, nullptr) << typeName;
        if (!loader)
            throw std::runtime_error("no loader");
        return *loader;
    }

    CPropertyLoaderCollection m_Loaders;
    // No resource manager, version 5 and an empty name table.
    SLayoutLoadContext m_Context{nullptr, 5, nullptr, 0};
};
}

TEST_F(PropertyLoaders, TextFormsOfEveryType)
{
    struct Case
    {
        const char* type;
        const char* text;
        const char* expected;
    };
    // Numbers keep what their type can hold: byte 300 is 256 + 44 and gives 44, and uint -1 wraps
    // to 4294967295. Lists skip empty pieces, so "1;;2" is 1 and 2, fill missing components with 0
    // and ignore extra ones. Enumeration names must match exactly, including case and trailing
    // spaces; otherwise the preset 119 stays. Anchor differs: it combines the words it finds, in
    // any order and with any separator, so Left with Top gives 5 and Right with Bottom gives 10,
    // while text without a known word gives 0.
    const Case cases[] = {
        {"int", "42", "42"},
        {"int", "-7 apples", "-7"},
        {"int", "", "0"},
        {"int", nullptr, "0"},
        {"uint", "-1", "4294967295"},
        {"uint", "3000000000", "3000000000"},
        {"float", "2.5", "2.5"},
        {"float", "1e-3", "0.001"},
        {"bool", "True", "1"},
        {"bool", "true", "0"},
        {"bool", "TRUE", "0"},
        {"bool", "1", "0"},
        {"byte", "300", "44"},
        {"byte", "-1", "255"},
        {"string", "Hello, world", "Hello, world"},
        {"string", nullptr, ""},
        {"Vector2", "1.5", "1.5;0"},
        {"Vector2", "1;;2", "1;2"},
        {"Vector2", "", "0;0"},
        {"Vector2", "1;2;3", "1;2"},
        {"Vector2", ";;-0.25;", "-0.25;0"},
        {"Vector3", "1;2;3;4", "1;2;3;0"},
        {"Vector4", "1;2;3;4;5", "1;2;3;4"},
        {"Quat", "0;0;0.5", "0;0;0.5;0"},
        {"RGBA", "255;0;0;128", "255;0;0;128"},
        {"RGBA", "300;0;0;255", "44;0;0;255"},
        {"RGBA", "10;;20", "10;20;0;0"},
        {"RGBA", "", "0;0;0;0"},
        {"AnchorType", "Viewport", "1"},
        {"AnchorType", "Canvas", "0"},
        {"AnchorType", "viewport", "119"},
        {"AnchorType", nullptr, "119"},
        {"Anchor", "Right|Bottom", "10"},
        {"Anchor", "Middle", "0"},
        {"Anchor", "Left,Top", "5"},
        {"Anchor", "LeftTop", "5"},
        {"Anchor", "TopLeft", "5"},
        {"Anchor", "Canvas", "0"},
        {"Anchor", "left", "0"},
        {"ObjectLink", "Menu/Buttons/Play", "Menu/Buttons/Play"},
        {"ObjectLink", nullptr, ""},
        {"UVCalcMode", "Auto", "1"},
        {"UVCalcMode", "Fixed", "0"},
        {"TextureWrap", "Mirror", "2"},
        {"TextureWrap", "Repeat ", "119"},
        {"FontAlignment", "Center", "1"},
        {"FontAlignment", "End", "2"},
        {"TextRenderCase", "Upper", "1"},
        {"TextRenderCase", "Lower", "2"},
        {"ScalePolicy", "ByLongEdge", "3"},
        {"ScalePolicy", "ByShortEdge", "4"},
        {"ScalePolicy", "ByHeight", "2"},
    };
    for (const Case& c : cases) {
        // Null texts are replaced for the trace only, as a std::string cannot be built from a null
        // pointer; the loader still receives the null.
        SCOPED_TRACE(std::string(c.type) + " \"" + (c.text ? c.text : "(null)") + "\"");
        IPropertyLoader& loader = Loader(c.type);
        std::unique_ptr<IProperty> property(loader.CreateProperty("Value"));
        // The loader found by name is the one registered under its id, and its properties carry it.
        EXPECT_EQ(m_Loaders.FindByType(loader.GetType()), &loader);
        EXPECT_EQ(property->GetType(), loader.GetType());
        // The storage is checked first because the static_cast is not: only a byte property may be
        // treated as CGenericProperty<unsigned char>.
        if (property->GetStorage() == EPropertyStorage::Byte)
            static_cast<CGenericProperty<unsigned char>&>(*property).SetEffectiveValue(kUntouched);
        loader.LoadValue(*property, c.text, m_Context);
        EXPECT_EQ(PropertyText(*property), c.expected);
    }
}

TEST_F(PropertyLoaders, CreatedPropertiesHoldTheTypesDefaults)
{
    struct Case
    {
        const char* type;
        const char* expected;
    };
    // These are the values before any load. They can differ from what empty text gives: a new RGBA
    // is 255;255;255;255, while loading "" into one yields 0;0;0;0.
    const Case cases[] = {
        {"int", "0"},       {"RGBA", "255;255;255;255"}, {"Vector3", "0;0;0;0"}, {"string", ""},
        {"ObjectLink", ""}, {"Asset", "null"},           {"Anchor", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<IProperty> property(Loader(c.type).CreateProperty("Value"));
        EXPECT_STREQ(property->GetName().CStr(), "Value");
        EXPECT_EQ(PropertyText(*property), c.expected);
    }
}

TEST_F(PropertyLoaders, NamesMatchIgnoringCaseAndUnknownOnesGiveNull)
{
    EXPECT_EQ(m_Loaders.FindByName("vector2"), m_Loaders.FindByType(PROPERTY_VECTOR2));
    EXPECT_EQ(m_Loaders.FindByName("SCALEPOLICY"), m_Loaders.FindByType(PROPERTY_SCALE_POLICY));
    EXPECT_EQ(m_Loaders.FindByName("Vector5"), nullptr);
    EXPECT_EQ(m_Loaders.FindByName(nullptr), nullptr);
    EXPECT_EQ(m_Loaders.FindByType(20), nullptr);
    EXPECT_EQ(m_Loaders.FindByType(-1), nullptr);
}

// Added loaders come after the defaults: an id or name already taken keeps its first loader.
TEST_F(PropertyLoaders, AddedLoadersAreFoundAfterTheDefaults)
{
    // Taken before anything is added, so that the later comparison shows the default loader still
    // answers for its id.
    IPropertyLoader* original = m_Loaders.FindByType(PROPERTY_INT);
    auto* shadow = new CGenericPropertyLoader<int>();
    auto* extra = new CGenericPropertyLoader<float>();
    // Id and name are searched separately. The id is already taken and keeps finding the default
    // loader, but the name "Integer" is new and leads to this one.
    m_Loaders.Add(shadow, PROPERTY_INT, "Integer");
    m_Loaders.Add(extra, 42, "Speed");
    // A null loader is accepted without effect: neither its id nor its name finds anything
    // afterwards.
    m_Loaders.Add(nullptr, 43, "Nothing");

    EXPECT_EQ(m_Loaders.FindByType(PROPERTY_INT), original);
    EXPECT_EQ(m_Loaders.FindByName("integer"), shadow);
    EXPECT_EQ(m_Loaders.FindByType(42), extra);
    EXPECT_EQ(m_Loaders.FindByName("speed"), extra);
    EXPECT_EQ(m_Loaders.FindByType(43), nullptr);
    EXPECT_EQ(m_Loaders.FindByName("Nothing"), nullptr);
}

// An object's own property with an override chained in front: a loaded value lands in the override
// and the object's own value comes back when the override is taken out. The enumeration case chains
// an object's own enumeration class to the loader's byte property of the same type id.
TEST_F(PropertyLoaders, LoadedValuesReachTheOverrideInFront)
{
    CGenericProperty<float> angle("Angle", 1.0f);
    std::unique_ptr<IProperty> angleOverride(Loader("float").CreateProperty("Angle"));
    angle.SetNext(angleOverride.get());
    // The loader is given the object's own property, yet the value goes to the override chained to
    // it. GetEffectiveValue then sees 2.5 while GetValue still reports the property's own 1.0.
    Loader("float").LoadValue(angle, "2.5", m_Context);
    EXPECT_EQ(angle.GetEffectiveValue(), 2.5f);
    EXPECT_EQ(angle.GetValue(), 1.0f);

    CStringProperty title("Title", "Base");
    std::unique_ptr<IProperty> titleOverride(Loader("string").CreateProperty("Title"));
    title.SetNext(titleOverride.get());
    Loader("string").LoadValue(title, "Override", m_Context);
    // For a string property GetValue follows the chain, unlike GetValue of CGenericProperty, which
    // returns the property's own value.
    EXPECT_STREQ(title.GetValue(), "Override");
    title.SetNext(nullptr);
    EXPECT_STREQ(title.GetValue(), "Base");

    // The two properties are different C++ classes that share the TextureWrap id through the
    // PropertyTypeId specialization above. The loader writes 2 into the byte override, and the
    // enumeration property reads that as Mirror.
    CGenericProperty<EWrapMode> wrap("Wrap", EWrapMode::Clamp);
    std::unique_ptr<IProperty> wrapOverride(Loader("TextureWrap").CreateProperty("Wrap"));
    wrap.SetNext(wrapOverride.get());
    Loader("TextureWrap").LoadValue(wrap, "Mirror", m_Context);
    EXPECT_EQ(wrap.GetEffectiveValue(), EWrapMode::Mirror);
    EXPECT_EQ(wrap.GetValue(), EWrapMode::Clamp);
    EXPECT_EQ(PropertyText(*wrapOverride), "2");
}

TEST_F(PropertyLoaders, APropertyOfAnotherStorageIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CStringProperty title("Title");
    CGenericProperty<Vector2> offset("Offset");
    // The parentheses are escaped because EXPECT_DEATH matches the message as a regular
    // expression. The first id is the property's own and the second the loader's: 5 is a string
    // and 2 a float here, 6 a Vector2 and 12 an anchor below.
    EXPECT_DEATH(Loader("float").LoadValue(title, "1", m_Context),
                 "Property \"Title\" \\(type 5\\) cannot take a value of type 2");
    EXPECT_DEATH(Loader("Anchor").LoadValue(offset, "Left", m_Context),
                 "Property \"Offset\" \\(type 6\\) cannot take a value of type 12");
}

// Version 4 files write assets as "Kind:Name" and look up only the part after the first ':'.
TEST_F(PropertyLoaders, AssetsAreFoundByFullNameWithTheKindDroppedInVersion4)
{
    // A manager of its own, since the fixture's context has none to look assets up in.
    CResourceManager manager;
    const ResourceTest::TestParams params;
    auto* bare = new ResourceTest::TestResource("bare.tst", params, &manager);
    auto* full = new ResourceTest::TestResource("full.tst", params, &manager);
    // Both names are registered, so the text read back tells which of them the loader looked up.
    manager.AddResource("Sprites.Logo", bare);
    manager.AddResource("Texture:Sprites.Logo", full);

    struct Case
    {
        int32_t version;
        const char* text;
        const char* expected;
    };
    // In version 4, "Atlas:Texture:Sprites.Logo" loses only "Atlas:" and finds the full name, and
    // a name without a colon is looked up whole. Versions 3 and 5 use the text unchanged. Unknown
    // names and null text give null.
    const Case cases[] = {
        {4, "Texture:Sprites.Logo", "Sprites.Logo"},
        {5, "Texture:Sprites.Logo", "Texture:Sprites.Logo"},
        {3, "Texture:Sprites.Logo", "Texture:Sprites.Logo"},
        {4, "Sprites.Logo", "Sprites.Logo"},
        {4, "Atlas:Texture:Sprites.Logo", "Texture:Sprites.Logo"},
        {4, "Texture:Sprites.Missing", "null"},
        {5, "Sprites.Missing", "null"},
        {5, nullptr, "null"},
    };
    IPropertyLoader& loader = Loader("Asset");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " \"" + (c.text ? c.text : "(null)") + "\"");
        std::unique_ptr<IProperty> property(loader.CreateProperty("Image"));
        // A lookup that finds nothing must replace what was there.
        static_cast<CGenericProperty<CResourceBase*>&>(*property).SetEffectiveValue(full);
        // The version changes with each case, so the context is built here. It has no name table,
        // because the text form carries the name itself.
        loader.LoadValue(*property, c.text, SLayoutLoadContext{&manager, c.version, nullptr, 0});
        EXPECT_EQ(PropertyText(*property), c.expected);
    }
}
