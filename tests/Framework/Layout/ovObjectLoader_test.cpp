// Object loaders on their own: the collection's registry, the generic record steps of the XML form
// (version rules, the "Asset" fallback, the scale sign, conditional sets) and of the binary form
// (fixed block, typed list with its id shift, conditional sets), read from records made by the
// layout writer, and the records they refuse.
#include "Framework/Layout/ovIObjectLoader.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/PropertyText.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSceneObjectLoader.h"
#include "Framework/Layout/ovTextObjectLoader.h"
#include "Framework/ResourceTestKind.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "layoutwriter/LayoutWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

using namespace LayoutTest;
namespace VFS = Plinth::VirtualFileSystem;
namespace LW = LayoutWriter;

namespace
{
// A kind of type 4, for the version rule of text objects.
class TextLikeObject : public TestObject
{
public:
    // Fixes the object's own type id at 4, whatever id its loader is registered under: the
    // collection test below registers such a loader as 20.
    explicit TextLikeObject(CAppContext* context) : TestObject(IObject::TypeText, context) {}
};

// The "(none)" result keeps a missing property apart from one that holds an empty string, a
// difference the tests on skipped and empty elements depend on.
std::string Value(const IObject& object, const char* name)
{
    const IProperty* property = object.FindProperty(name);
    return property ? PropertyText(*property) : "(none)";
}

// Drives the loaders without a layout around them. LoadXml and LoadBinary both pick a loader by
// type id, create an object without a context and hand the loader a context struct with the
// version; the binary one also builds the name table that records refer to by index.
class ObjectLoaders : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Mounted so that Open can find the record files by bare name in the temporary directory.
        VFS::Mount(&m_Volume, VFS::kMountFront);
        // Must come before the first load: the object loaders read typed values through this
        // collection.
        m_Objects.SetPropertyLoaders(&m_Properties);
        const ResourceTest::TestParams params;
        // Registers the resource that the "Asset" elements name, so the fallback has something to
        // find.
        m_Manager.AddResource("Layout2D:Menus.Inner",
                              new ResourceTest::TestResource("i.tst", params, &m_Manager));
        // The current language is global to the process and two tests switch it to German, so it
        // is set here and again in TearDown to keep the tests independent of their order.
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    }
    void TearDown() override
    {
        // Files are closed while their volume is still mounted; the unmount has to come after.
        for (VFS::CFile* file : m_Open)
            VFS::Close(file);
        VFS::Unmount(&m_Volume);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        ScreenFixture::TearDown();
    }

    SLayoutLoadContext XmlContext(int32_t version)
    {
        // XML spells property names out in its elements, so this context has no name table; only
        // the binary form fills the last two fields.
        return SLayoutLoadContext{&m_Manager, version, nullptr, 0};
    }

    // The object of the Object element in the text, read by the loader of its kind.
    std::unique_ptr<IObject> LoadXml(const std::string& xml, int32_t version,
                                     int32_t type = IObject::TypeContainer)
    {
        // The document is a member, and parsing again replaces its content, so elements from an
        // earlier call must not be kept.
        m_Document.Parse(xml.c_str());
        const tinyxml2::XMLElement* element = m_Document.FirstChildElement("Object");
        // The loader is chosen by the argument, not by the element's Type attribute. That is why
        // texts with a bare <Object> still load as containers here.
        IObjectLoader* loader = m_Objects.FindByType(type);
        std::unique_ptr<IObject> object(loader->CreateObject(nullptr));
        loader->Load(object.get(), element, XmlContext(version));
        return object;
    }

    // Each record is read in turn from one file by the loader of its kind; the file must end after
    // the last.
    std::vector<std::unique_ptr<IObject>> LoadBinary(const std::vector<LW::ObjectRecord>& records,
                                                     int version, int32_t type = IObject::TypeContainer)
    {
        // One table serves the whole batch, so it is complete only after the last record has been
        // encoded; the pointers for the loader are collected after that.
        LW::NameTable names;
        std::string bytes;
        for (const LW::ObjectRecord& record : records)
            bytes += LW::EncodeObject(names, record, version);
        VFS::CFile* file = Open(bytes);
        m_Names = names.Names();
        m_Table.clear();
        // These pointers refer to the strings in m_Names. Changing m_Names invalidates them, so
        // both vectors are refilled together on each call.
        for (const std::string& name : m_Names)
            m_Table.push_back(name.c_str());
        const SLayoutLoadContext context{&m_Manager, version, m_Table.data(),
                                         static_cast<uint32_t>(m_Table.size())};
        std::vector<std::unique_ptr<IObject>> objects;
        IObjectLoader* loader = m_Objects.FindByType(type);
        // Records lie back to back with nothing between them, so a loader that reads a byte too
        // many or too few spoils the next record as well.
        for (size_t i = 0; i < records.size(); ++i) {
            objects.emplace_back(loader->CreateObject(nullptr));
            loader->LoadBinary(objects.back().get(), file, context);
        }
        // Catches a miscount in the last record, which has no successor to show it.
        EXPECT_EQ(VFS::Tell(file), VFS::GetSize(file));
        return objects;
    }

    // Names files by the number already open: record0.bin, record1.bin and so on. As m_Open only
    // grows during a test, a new record never overwrites a file that is still being read.
    VFS::CFile* Open(const std::string& bytes)
    {
        const std::string name = "record" + std::to_string(m_Open.size()) + ".bin";
        m_Dir.WriteFile(name, bytes);
        VFS::CFile* file = VFS::OpenOrDie(name.c_str());
        m_Open.push_back(file);
        return file;
    }

    // The order of these members matters: m_Volume is built from the path of m_Dir, so the
    // directory must be declared first. Destruction runs the other way, so m_Objects also goes
    // before the m_Properties it points to.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
    CResourceManager m_Manager;
    CPropertyLoaderCollection m_Properties;
    CObjectLoaderCollection m_Objects;
    tinyxml2::XMLDocument m_Document;
    std::vector<VFS::CFile*> m_Open;
    std::vector<std::string> m_Names;
    std::vector<const char*> m_Table;
};

using ObjectLoadersDeathTest = ObjectLoaders;
}

// Checks lookups by id and by name against each other, then what registration does with
// duplicates, with a null loader and with a change of property loaders.
TEST_F(ObjectLoaders, CollectionFindsTheKindsByIdAndByNameIgnoringCase)
{
    EXPECT_NE(dynamic_cast<CSceneObjectLoader*>(m_Objects.FindByType(3)), nullptr);
    EXPECT_EQ(m_Objects.FindByName("layout2D"), m_Objects.FindByType(3));
    EXPECT_EQ(m_Objects.FindByName("CONTAINER"), m_Objects.FindByType(15));
    EXPECT_NE(dynamic_cast<CTextObjectLoader*>(m_Objects.FindByType(4)), nullptr);
    EXPECT_EQ(m_Objects.FindByName("text"), m_Objects.FindByType(4));
    // The name with a trailing blank shows that only case is ignored; blanks are not trimmed.
    for (const char* missing : {"Extra", "", "Layout2D "})
        EXPECT_EQ(m_Objects.FindByName(missing), nullptr) << missing;
    EXPECT_EQ(m_Objects.FindByName(nullptr), nullptr);
    for (int32_t missing : {12, 20, -1})
        EXPECT_EQ(m_Objects.FindByType(missing), nullptr) << missing;

    // CreateObject hands over a raw pointer that the caller owns, hence the unique_ptr around each
    // result.
    std::unique_ptr<IObject> container(m_Objects.FindByType(15)->CreateObject(nullptr));
    EXPECT_NE(dynamic_cast<CContainerObject*>(container.get()), nullptr);
    std::unique_ptr<IObject> scene(m_Objects.FindByType(3)->CreateObject(nullptr));
    EXPECT_NE(dynamic_cast<CSceneObject*>(scene.get()), nullptr);

    // A later loader gets the collection's property loaders, and a new set reaches every loader; the
    // first of two loaders of one id and name is the one found.
    auto* extra = new CGenericObjectLoader<TextLikeObject>(20);
    // The second loader differs from the first only in the case of its name, which makes it a
    // duplicate by id as well as by name. Both lookups must still return the first.
    auto* second = new CGenericObjectLoader<TextLikeObject>(20);
    m_Objects.Register(extra, 20, "Extra");
    m_Objects.Register(second, 20, "extra");
    // A null loader may be registered, but lookups go on behaving as if the name were unknown.
    m_Objects.Register(nullptr, 12, "Reserved");
    EXPECT_EQ(m_Objects.FindByName("Reserved"), nullptr);
    EXPECT_EQ(m_Objects.FindByType(20), extra);
    EXPECT_EQ(m_Objects.FindByName("EXTRA"), extra);
    // Nothing was set on this loader directly: registration passed on the collection set in SetUp.
    EXPECT_EQ(extra->GetPropertyLoaders(), &m_Properties);
    CPropertyLoaderCollection other;
    m_Objects.SetPropertyLoaders(&other);
    for (int32_t type : {3, 4, 15, 20})
        EXPECT_EQ(m_Objects.FindByType(type)->GetPropertyLoaders(), &other) << type;
}

// Where the property elements are looked for and when an "Asset" element falls back to the asset
// loader, by version.
TEST_F(ObjectLoaders, XmlVersionsChooseThePropertyElementsAndTheAssetFallback)
{
    // The same property stands in both places with different values, so the result tells which
    // place was read: 0.5 directly under the object, 2 under "Properties".
    const std::string flat = R"(<Object Type="Container" Name="A">
        <Speed Type="float">0.5</Speed>
        <Properties><Speed Type="float">2</Speed></Properties></Object>)";
    const std::string asset = R"(<Object Type="Container" Name="A"><Properties>
        <Asset Type="Texture">Layout2D:Menus.Inner</Asset></Properties></Object>)";
    // Written in capitals to show that the fallback ignores the case of the element name.
    const std::string flatAsset = R"(<Object Type="Container" Name="A">
        <ASSET Type="Texture">Layout2D:Menus.Inner</ASSET></Object>)";
    // The struct only refers to the XML text, so the three strings above must outlive the table.
    struct Case
    {
        const std::string& xml;
        int32_t version;
        const char* property;
        const char* expected;
    };
    // Two limits are pinned from both sides. Elements directly under the object count up to
    // version 2 and "Properties" from version 3; the asset fallback works up to 3 and stops at 4.
    // Version -1 behaves like the newest format here, not like the oldest.
    const Case cases[] = {
        {flat, 0, "Speed", "0.5"},
        {flat, 2, "Speed", "0.5"},
        {flat, 3, "Speed", "2"},
        {flat, 8, "Speed", "2"},
        {flat, -1, "Speed", "2"},
        {flatAsset, 1, "Asset", "Layout2D:Menus.Inner"},
        {asset, 3, "Asset", "Layout2D:Menus.Inner"},
        {asset, 4, "Asset", "(none)"},
        {asset, -1, "Asset", "(none)"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message logged by an earlier one cannot satisfy the
        // check.
        TestSupport::LogCapture log;
        std::unique_ptr<IObject> object = LoadXml(c.xml, c.version);
        EXPECT_EQ(Value(*object, c.property), c.expected) << "version " << c.version << ": " << c.xml;
        if (std::string(c.expected) == "(none)") {
            EXPECT_TRUE(log.Contains("has the type \"Texture\", which no loader reads")) << log.Take();
        }
    }
}

// Properties under "Properties" without a "Properties" element: none; without Type or of a type
// another storage than the object's property: skipped; a name the object lacks: added.
TEST_F(ObjectLoaders, XmlPropertyElementsSkipWhatTheyCannotRead)
{
    TestSupport::LogCapture log;
    // Offset, Angle and Size exist on the object beforehand, while Title, Empty and Odd do not.
    // That gives a good value, a missing Type, a wrong storage, two additions and an unknown type
    // in one object.
    std::unique_ptr<IObject> object = LoadXml(R"(<Object Type="Container"><Properties>
        <Offset Type="Vector2">0.5;-0.25</Offset>
        <Angle>3</Angle>
        <Size Type="float">7</Size>
        <Title Type="string">Hello</Title>
        <Empty Type="string"/>
        <Odd Type="NoSuchType">1</Odd></Properties></Object>)",
                                              8);
    EXPECT_EQ(Value(*object, "Offset"), "0.5;-0.25");
    // Angle and Size keep their defaults, 0 and 1;1: a skipped element leaves the property
    // untouched instead of clearing it.
    EXPECT_EQ(Value(*object, "Angle"), "0");
    EXPECT_EQ(Value(*object, "Size"), "1;1");
    EXPECT_EQ(Value(*object, "Title"), "Hello");
    // An element without text still adds its property, with an empty value; had it been skipped,
    // the result would be "(none)".
    EXPECT_EQ(Value(*object, "Empty"), "");
    EXPECT_EQ(Value(*object, "Odd"), "(none)");
    const std::string text = log.Take();
    EXPECT_NE(text.find("\"Size\" is given as type 2, but the object stores it as another type"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Odd\" has the type \"NoSuchType\""), std::string::npos) << text;

    // From version 3 on, a missing "Properties" element means no properties. The loader does not
    // go back to looking directly under the object.
    std::unique_ptr<IObject> bare =
        LoadXml(R"(<Object Type="Container"><Speed Type="float">2</Speed></Object>)", 3);
    EXPECT_EQ(Value(*bare, "Speed"), "(none)");
}

// A negative scale component becomes a flip, in both encodings. In XML the fold comes after every
// property element; in the binary form it follows the fixed block, so a flip given later in the
// typed list replaces the folded one.
TEST_F(ObjectLoaders, ScaleSignFoldsIntoTheFlipsInBothEncodings)
{
    auto text = [](const IObject& object) {
        return Value(object, "Scale") + " " + Value(object, "FlipX") + " " + Value(object, "FlipY");
    };
    struct XmlCase
    {
        const char* scale;
        const char* flipX;
        const char* flipY;
        const char* expected;
    };
    // The sign inverts the flip instead of setting it. In the second row FlipX goes from True to 0
    // and FlipY from False to 1; in the last, the negative y turns FlipY from True to 0 and leaves
    // 0.25.
    const XmlCase xmlCases[] = {
        {"-2;1", "False", "False", "2;1 1 0"},
        {"-1;-1", "True", "False", "1;1 0 1"},
        {"3;4", "True", "True", "3;4 1 1"},
        {"0.5;-0.25", "False", "True", "0.5;0.25 0 0"},
    };
    for (const XmlCase& c : xmlCases) {
        // Scale is written before the flips. Folding it as soon as it was read would let the later
        // elements overwrite the result, and "-2;1" with FlipX False would end at 0 instead of the
        // expected 1.
        const std::string xml = std::string("<Object><Properties><Scale Type=\"Vector2\">") + c.scale +
                                "</Scale><FlipX Type=\"bool\">" + c.flipX + "</FlipX><FlipY Type=\"bool\">" +
                                c.flipY + "</FlipY></Properties></Object>";
        EXPECT_EQ(text(*LoadXml(xml, 8)), c.expected) << xml;
    }

    struct BinaryCase
    {
        LW::Vec2 scale;
        std::vector<LW::Property> list;
        const char* expected;
    };
    // The third row is the counterpart to the first XML case: the fold sets FlipX to 1, then the
    // list stores False over it, giving 0. In the fourth, only FlipY is replaced, so FlipX keeps
    // the 1 from the fold.
    const BinaryCase binaryCases[] = {
        {{-2, 1}, {}, "2;1 1 0"},
        {{-1, -1}, {}, "1;1 1 1"},
        {{-2, 1}, {{"FlipX", LW::BoolValue(false)}}, "2;1 0 0"},
        {{-2, -1}, {{"FlipY", LW::BoolValue(false)}}, "2;1 1 0"},
        {{2, 1}, {{"FlipY", LW::BoolValue(true)}}, "2;1 0 1"},
    };
    for (const BinaryCase& c : binaryCases) {
        LW::ObjectRecord record;
        record.common.scale = c.scale;
        record.properties = c.list;
        EXPECT_EQ(text(*LoadBinary({record}, 8)[0]), c.expected) << c.scale.x << ";" << c.scale.y;
    }
}

// Below version 4 the typed ids above bool are stored one lower and there are no conditional sets:
// the next record follows the typed list at once.
TEST_F(ObjectLoaders, BinaryVersionsShiftTypeIdsAndDropTheSets)
{
    // 3 and 4 sit on either side of the change. Unlike in the XML form, version -1 counts as old
    // here and has no conditional sets.
    for (int version : {-1, 0, 3, 4, 9}) {
        LW::ObjectRecord first;
        first.common.offset = LW::Vec2{0.25f, -0.5f};
        // The bool keeps its id in every version while Vector2 and RGBA are shifted in the old
        // ones, so the list mixes both sorts.
        first.properties = {{"Pos", LW::Vector2Value(1.5f, -2.0f)},
                            {"Loop", LW::BoolValue(true)},
                            {"Tint", LW::RGBAValue(1, 2, 3, 4)}};
        if (version >= LW::kConditionsVersion)
            first.conditions = {{LW::kOrientationSet, 1, {{"Pos", LW::Vector2Value(9, 9)}}}};
        // The second record is there to show where reading of the first one ended: if the loader
        // looked for sets in a version 3 record, this angle and count would come out wrong.
        LW::ObjectRecord second;
        second.common.angle = 1.5f;
        second.properties = {{"Count", LW::IntValue(-3)}};
        std::vector<std::unique_ptr<IObject>> objects = LoadBinary({first, second}, version);
        EXPECT_EQ(Value(*objects[0], "Offset"), "0.25;-0.5") << version;
        EXPECT_EQ(Value(*objects[0], "Pos"), "1.5;-2") << version;
        EXPECT_EQ(Value(*objects[0], "Loop"), "1") << version;
        EXPECT_EQ(Value(*objects[0], "Tint"), "1;2;3;4") << version;
        EXPECT_EQ(objects[0]->GetProperties()->GetConditions().size(), version >= 4 ? 1u : 0u) << version;
        EXPECT_EQ(Value(*objects[1], "Angle"), "1.5") << version;
        EXPECT_EQ(Value(*objects[1], "Count"), "-3") << version;
    }

    // A stored id of 5 in a version 3 file is a Vector2.
    std::string record;
    // This record is put together by hand, so the shift is checked against a literal id and not
    // only against the writer, which applies the same rule in reverse.
    LW::NameTable names;
    LW::PutCommonBlock(record, names, LW::CommonBlock{});
    // The default block must not have added a name, or index 0 would no longer be the first name
    // of the table made below.
    ASSERT_TRUE(names.Names().empty());
    // The lengths are given because the pieces contain zero bytes; a string made from the literal
    // alone would end at the first of them.
    record += std::string("\x01\x00\x00\x00", 4) + "\x05" + std::string("\x00\x00\x00\x00", 4) +
              std::string(4, '\0');
    const LW::Value vector = LW::Vector2Value(3, 4);
    record += vector.bytes;
    // The record names index 0.
    m_Names = {"Shifted"};
    m_Table = {m_Names[0].c_str()};
    VFS::CFile* file = Open(record);
    CContainerObject object(nullptr);
    m_Objects.FindByType(15)->LoadBinary(&object, file, SLayoutLoadContext{&m_Manager, 3, m_Table.data(), 1});
    EXPECT_EQ(Value(object, "Shifted"), "3;4");
    EXPECT_EQ(VFS::Tell(file), VFS::GetSize(file));
}

// A typed record of another storage than the object's property is read past and dropped, in the
// list and in a conditional set; what follows it is read as usual.
TEST_F(ObjectLoaders, BinaryRecordsOfAnotherStorageArePassedOver)
{
    TestSupport::LogCapture log;
    LW::ObjectRecord record;
    record.common.offset = LW::Vec2{1, 2};
    // The object stores Offset as a Vector2, so the float is dropped and the 1;2 from the fixed
    // block stays. Angle follows in the same list to show that reading went on at the right place.
    record.properties = {{"Offset", LW::FloatValue(5)}, {"Angle", LW::FloatValue(2)}};
    record.conditions = {
        {LW::kOrientationSet, 0, {{"Angle", LW::IntValue(4)}, {"Offset", LW::Vector2Value(3, 3)}}}};
    LW::ObjectRecord next;
    next.properties = {{"Count", LW::IntValue(9)}};
    std::vector<std::unique_ptr<IObject>> objects = LoadBinary({record, next}, 8);
    EXPECT_EQ(Value(*objects[0], "Offset"), "1;2");
    EXPECT_EQ(Value(*objects[0], "Angle"), "2");
    ASSERT_EQ(objects[0]->GetProperties()->GetConditions().size(), 1u);
    // The mismatched Angle was dropped while loading, so the set holds just the Offset entry and
    // applying it later cannot touch the angle.
    EXPECT_EQ(objects[0]->GetProperties()->GetConditions()[0]->GetEntryCount(), 1u);
    // The set is for orientation 0, which the fixture's landscape platform meets: Offset becomes
    // 3;3 and Angle stays at the 2 from the list.
    objects[0]->ApplyConditions();
    EXPECT_EQ(Value(*objects[0], "Offset"), "3;3");
    EXPECT_EQ(Value(*objects[0], "Angle"), "2");
    EXPECT_EQ(Value(*objects[1], "Count"), "9");
    const std::string text = log.Take();
    EXPECT_NE(text.find("\"Offset\" is given as type 2, but the object stores it as another type"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Angle\" is given as type 0"), std::string::npos) << text;
}

TEST_F(ObjectLoaders, XmlConditionalSetsKeyLanguageOrOrientation)
{
    // Six replacement elements go in and four sets come out: the one without a Condition and the
    // one without Properties are left out. The sets keep their order in the text, which decides
    // which value wins when several apply.
    std::unique_ptr<IObject> object = LoadXml(R"(<Object Type="Container"><Properties>
          <Offset Type="Vector2">1;1</Offset></Properties>
        <PropertyReplacement><Condition Language="de"/><Properties>
          <Offset Type="Vector2">2;2</Offset><Missing Type="float">1</Missing></Properties></PropertyReplacement>
        <PropertyReplacement><Condition Orientation="portrait"/><Properties>
          <Angle Type="float">0.5</Angle></Properties></PropertyReplacement>
        <PropertyReplacement><Condition Language="fr" Orientation="Landscape"/><Properties>
          <Size Type="Vector2">3;3</Size></Properties></PropertyReplacement>
        <PropertyReplacement><Condition Orientation="sideways"/><Properties>
          <Size Type="Vector2">4;4</Size></Properties></PropertyReplacement>
        <PropertyReplacement><Properties><Size Type="Vector2">5;5</Size></Properties></PropertyReplacement>
        <PropertyReplacement><Condition Language="de"/></PropertyReplacement>
        </Object>)",
                                              8);
    const std::vector<PropertyReplacement*>& sets = object->GetProperties()->GetConditions();
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[0]->GetKind(), PropertyReplacement::kLanguageKind);
    EXPECT_EQ(sets[0]->GetLanguage(), Plinth::Language::GetLocaleTag(Plinth::Language::LANG_DE));
    EXPECT_EQ(sets[0]->GetEntryCount(), 1u) << "a property the object lacks is skipped";
    EXPECT_EQ(sets[1]->GetKind(), PropertyReplacement::kOrientationKind);
    EXPECT_EQ(sets[1]->GetOrientation(), 1);
    EXPECT_EQ(sets[2]->GetKind(), PropertyReplacement::kOrientationKind) << "the orientation wins";
    // The language is still stored in the set, but its kind is orientation, so it applies in
    // landscape even though the current language is not French.
    EXPECT_EQ(sets[2]->GetLanguage(), Plinth::Language::GetLocaleTag(Plinth::Language::LANG_FR));
    EXPECT_EQ(sets[2]->GetOrientation(), 0);
    // An orientation word that is not known, here "sideways", is taken as 0, the same as
    // landscape.
    EXPECT_EQ(sets[3]->GetOrientation(), 0);

    // Landscape, English: the two landscape sets apply, in order.
    object->ApplyConditions();
    EXPECT_EQ(Value(*object, "Offset"), "1;1");
    EXPECT_EQ(Value(*object, "Angle"), "0");
    // Both landscape sets write Size, first 3;3 and then 4;4, and the later one stands.
    EXPECT_EQ(Value(*object, "Size"), "4;4");

    // Conditions are judged when they are applied, not when they are loaded, so changing the
    // language and the screen afterwards is enough to select other sets.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Platform.width = 1080;
    m_Platform.height = 1920;
    // The original had Size 4;4 from its landscape sets when it was cloned, yet the copy ends at
    // 1;1. The copy therefore brings the sets along, but not the effect of an earlier pass.
    std::unique_ptr<IObject> copy(object->Clone());
    copy->ApplyConditions();
    EXPECT_EQ(Value(*copy, "Offset"), "2;2");
    EXPECT_EQ(Value(*copy, "Angle"), "0.5");
    EXPECT_EQ(Value(*copy, "Size"), "1;1");
}

TEST_F(ObjectLoaders, BinaryConditionalSetsKeyLanguageOrOrientation)
{
    LW::ObjectRecord record;
    // The binary form gives the language as a number from the language table, not as a tag like
    // "de". The third set has a kind, 17, that is neither language nor orientation.
    record.conditions = {
        {LW::kLanguageSet,
         Plinth::Language::LANG_DE,
         {{"Offset", LW::Vector2Value(2, 2)}, {"Nope", LW::FloatValue(1)}}},
        {LW::kOrientationSet, 1, {{"Angle", LW::FloatValue(0.5f)}}},
        {17, 3, {{"Size", LW::Vector2Value(4, 4)}}},
    };
    std::vector<std::unique_ptr<IObject>> objects = LoadBinary({record}, 5);
    IObject& object = *objects[0];
    const std::vector<PropertyReplacement*>& sets = object.GetProperties()->GetConditions();
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0]->GetLanguage(), Plinth::Language::GetLocaleTag(Plinth::Language::LANG_DE));
    // This differs from the XML form, which leaves such an entry out and would count 1 here.
    EXPECT_EQ(sets[0]->GetEntryCount(), 2u) << "an entry without target stays and never applies";
    EXPECT_EQ(sets[1]->GetOrientation(), 1);
    // A set of unknown kind is kept and its bytes are read, but its condition never holds, so Size
    // is still 1;1 at the end.
    EXPECT_FALSE(sets[2]->IsTrue());

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Platform.width = 1080;
    m_Platform.height = 1920;
    object.ApplyConditions();
    EXPECT_EQ(Value(object, "Offset"), "2;2");
    EXPECT_EQ(Value(object, "Angle"), "0.5");
    EXPECT_EQ(Value(object, "Size"), "1;1");
}

// In the threadsafe style, the child process runs this test again from its start up to the death
// statement, so everything above a check is executed once more for it. Changes made inside a death
// statement stay in the child.
TEST_F(ObjectLoadersDeathTest, RecordsThatCannotBeReadAreFatal)
{
    // The manager's loader thread runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_Objects.Register(new CGenericObjectLoader<TextLikeObject>(IObject::TypeText), IObject::TypeText,
                       "Text");
    const std::string text =
        R"(<Object Type="Text"><Properties><Angle Type="float">1</Angle></Properties></Object>)";
    // The pattern leaves the line number in the message open, so edits to the loader's source do
    // not break the check.
    for (int32_t version : {0, 1, 2})
        EXPECT_DEATH(LoadXml(text, version, IObject::TypeText),
                     "Framework/Layout/ovIObjectLoader\\([0-9]+\\): File format is too old! Reexport\\.")
            << version;
    // Version 3 is the first that a text object may have, so the same text must load here.
    EXPECT_EQ(Value(*LoadXml(text, 3, IObject::TypeText), "Angle"), "1");
    // Stricter than orientation: an unknown orientation word falls back to landscape, whereas an
    // unknown language stops the load.
    EXPECT_DEATH(LoadXml(R"(<Object><PropertyReplacement><Condition Language="xx"/><Properties/>
                        </PropertyReplacement></Object>)",
                         8),
                 "Unknown language");

    LW::ObjectRecord badLanguage;
    badLanguage.conditions = {{LW::kLanguageSet, 23, {}}};
    EXPECT_DEATH(LoadBinary({badLanguage}, 5),
                 "names the language 23, which the language table does not have");
    // The XML form logs an unknown type and skips the element; in the binary form the same mistake
    // is fatal.
    LW::ObjectRecord badType;
    badType.properties = {{"Odd", LW::Value{20, "xxxx"}}};
    EXPECT_DEATH(LoadBinary({badType}, 5), "\"Odd\" has the type id 20, which no loader reads");
    // A string value holds an index into the name table. This record's table has no entry 40, so
    // the value fails even though the property name itself resolves.
    LW::ObjectRecord badName;
    badName.properties = {{"Title", LW::StringValue(40)}};
    EXPECT_DEATH(LoadBinary({badName}, 5), "Name index 40 is outside the layout's name table");
    LW::ObjectRecord cut;
    cut.properties = {{"Count", LW::IntValue(1)}};
    // LoadBinary writes complete records only, so its steps are repeated here with the last two
    // bytes cut off.
    EXPECT_DEATH(
        {
            LW::NameTable names;
            const std::string bytes = LW::EncodeObject(names, cut, 5);
            VFS::CFile* file = Open(bytes.substr(0, bytes.size() - 2));
            m_Names = names.Names();
            m_Table = {m_Names[0].c_str()};
            CContainerObject object(nullptr);
            m_Objects.FindByType(15)->LoadBinary(&object, file,
                                                 SLayoutLoadContext{&m_Manager, 5, m_Table.data(), 1});
        },
        "End of file");
}
