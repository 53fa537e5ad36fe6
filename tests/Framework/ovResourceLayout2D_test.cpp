// The layout resource: the version table, XML and binary forms of one layout reading to the same
// tree, names, the companion's place, default shaders, the "Resources" element, the files whose load
// fails with a logged line and the damaged companions that are fatal.
#include "Framework/Resources/Layout/ovResourceLayout2D.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "layoutwriter/LayoutWriter.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace LayoutTest;
namespace LW = LayoutWriter;

namespace
{
// One layout in both forms: a panel with common, typed and conditional properties and links, an
// embedded scene, a titled container.
const char* const kXmlObjects = R"(
  <Object Type="Container" Name="Menu/Panel">
    <Properties>
      <Offset Type="Vector2">0.5;-0.25</Offset>
      <Scale Type="Vector2">-2;1</Scale>
      <Color Type="RGBA">10;20;30;40</Color>
      <Angle Type="float">0.5</Angle>
      <DownLink Type="ObjectLink">root/Title</DownLink>
      <Speed Type="float">0.25</Speed>
      <Caption Type="string">Hello</Caption>
      <Count Type="int">-3</Count>
    </Properties>
    <PropertyReplacement><Condition Language="de"/><Properties>
      <Offset Type="Vector2">0.1;0.2</Offset><Caption Type="string">Hallo</Caption></Properties></PropertyReplacement>
    <PropertyReplacement><Condition Orientation="Portrait"/><Properties>
      <Size Type="Vector2">2;3</Size></Properties></PropertyReplacement>
  </Object>
  <Object Type="Layout2D" Name="Embed">
    <Properties><Asset Type="Asset">Layout2D:Inner</Asset><AnchorType Type="AnchorType">Viewport</AnchorType></Properties>
  </Object>
  <Object Type="Container" Name="Title">
    <Properties><UpLink Type="ObjectLink">root/Panel</UpLink><UsePixelSize Type="bool">True</UsePixelSize></Properties>
  </Object>)";

// Builds the binary twin of kXmlObjects: the same three objects in the same order. The two are
// compared as trees, so a change to one form has to be made in the other as well.
LW::LayoutFile BinaryForm(uint16_t version = 5)
{
    LW::LayoutFile file(version);
    LW::NameTable& names = file.Names();
    LW::ObjectRecord panel;
    panel.common.offset = {0.5f, -0.25f};
    // The negative x is stored as written. Both loaders turn it into Scale 2;1 with FlipX set,
    // which the tree comparison looks for.
    panel.common.scale = {-2, 1};
    panel.common.color[0] = 10;
    panel.common.color[1] = 20;
    panel.common.color[2] = 30;
    panel.common.color[3] = 40;
    panel.common.angle = 0.5f;
    panel.common.downLink = "root/Title";
    // Properties outside the common block are listed by name with a typed value. Strings and
    // assets are built with the file's name table, so they must use the table of the file they are
    // added to.
    panel.properties = {{"Speed", LW::FloatValue(0.25f)},
                        {"Caption", LW::StringValue(names, "Hello")},
                        {"Count", LW::IntValue(-3)}};
    // Each set holds the condition's kind, its value and the properties it replaces. Value 1 of
    // the orientation set is the counterpart of Orientation="Portrait" in the XML.
    panel.conditions = {
        {LW::kLanguageSet,
         Plinth::Language::LANG_DE,
         {{"Offset", LW::Vector2Value(0.1f, 0.2f)}, {"Caption", LW::StringValue(names, "Hallo")}}},
        {LW::kOrientationSet, 1, {{"Size", LW::Vector2Value(2, 3)}}}};
    // Kind 15 is what the XML calls "Container". The part of the name up to the slash is dropped
    // on load, so this object is found as root/Panel.
    file.AddObject(15, "Menu/Panel", panel);

    LW::ObjectRecord embed;
    // The number for "Viewport" in the XML form; both read back as AnchorType=1.
    embed.common.anchorType = 1;
    // For kind 3, the embedded layout, the asset goes into the type's own data and not into the
    // property list, though the loaded object shows it as a property named Asset.
    embed.typeData = LW::AssetValue(names, "Layout2D:Inner").bytes;
    file.AddObject(3, "Embed", embed);

    LW::ObjectRecord title;
    title.common.upLink = "root/Panel";
    title.common.usePixelSize = true;
    file.AddObject(15, "Title", title);
    return file;
}

// Declares Layout2D:Inner for every test, so that the asset named by the Embed object is known to
// the manager. The fixture writes no file for it.
class LayoutResource : public LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        Declare("Layout2D:Inner", "Inner");
    }

    void WriteBinary(const std::string& relative, const std::string& bytes) { Write(relative, bytes); }
};

using LayoutResourceDeathTest = LayoutResource;
}

TEST(LayoutResourceFormat, VersionsNamesAndCompanionPaths)
{
    const std::pair<const char*, int32_t> texts[] = {
        {"Dev", 0}, {"1.0.0.0", 1}, {"1.0.0.1", 2}, {"1.3", 3},  {"1.4", 4},   {"1.5", 5}, {"1.6", 6},
        {"1.7", 7}, {"1.8", 8},     {"1.9", -1},    {"dev", -1}, {" 1.8", -1}, {"", -1},
    };
    for (const auto& [text, version] : texts)
        EXPECT_EQ(CResourceLayout2D::VersionFromText(text), version) << text;
    EXPECT_EQ(CResourceLayout2D::VersionFromText(nullptr), -1);
    // 9 and 10 are the two sides of the limit. A header may carry 9, although the highest text
    // version tested, "1.8", stands for 8.
    for (const auto& [header, version] :
         std::vector<std::pair<uint16_t, int32_t>>{{0, 0}, {3, 3}, {9, 9}, {10, -1}, {12, -1}, {0xFFFF, -1}})
        EXPECT_EQ(CResourceLayout2D::VersionFromHeader(header), version) << header;

    // Only the part up to the first slash is cut, so "A/B/C" keeps "B/C". A name without a slash
    // comes back whole, and null stays null.
    EXPECT_STREQ(CResourceLayout2D::ObjectName("Menu/Button"), "Button");
    EXPECT_STREQ(CResourceLayout2D::ObjectName("A/B/C"), "B/C");
    EXPECT_STREQ(CResourceLayout2D::ObjectName("Plain"), "Plain");
    EXPECT_STREQ(CResourceLayout2D::ObjectName("/Lead"), "Lead");
    EXPECT_EQ(CResourceLayout2D::ObjectName(nullptr), nullptr);

    // The layout's file name is replaced by the companion's and the slashes before it become
    // backslashes. A layout path without a directory gives the bare companion name.
    EXPECT_STREQ(CResourceLayout2D::CompanionPath("Root\\Menus/Sub/Main.2dl", "Main.bil").CStr(),
                 "Root\\Menus\\Sub\\Main.bil");
    EXPECT_STREQ(CResourceLayout2D::CompanionPath("Main.2dl", "Main.bil").CStr(), "Main.bil");
}

TEST_F(LayoutResource, LoaderIsTheLayoutKindWithItsSharedCollections)
{
    EXPECT_STREQ(m_Loader->GetTypeName().CStr(), "Layout2D");
    EXPECT_STREQ(m_Loader->GetExtension().CStr(), ".2dl");
    EXPECT_TRUE(m_Loader->GetFolder().IsEmpty());
    EXPECT_STREQ(m_Loader->GetChildListStart("x"), "Resources");
    EXPECT_EQ(m_Loader->GetChildListMode("x"), 1);
    ASSERT_NE(m_Loader->GetObjectLoaders(), nullptr);
    // The property loaders are one shared object: those the object loaders use must be the very
    // ones the layout loader hands out.
    EXPECT_EQ(m_Loader->GetObjectLoaders()->GetPropertyLoaders(), m_Loader->GetPropertyLoaders());
    EXPECT_NE(m_Loader->GetShaderHelperFactory(), nullptr);

    CResourceLayout2D* layout = Declare("Layout2D:Menus.Main", "Menus\\Main");
    EXPECT_STREQ(layout->GetPath().CStr(), "Root\\Menus\\Main.2dl");
    EXPECT_STREQ(layout->GetTypeName().CStr(), "Layout2D");
    // Before any load the resource already says that it may have children, while its own list can
    // still be empty.
    EXPECT_TRUE(layout->HasChildren());
    EXPECT_FALSE(layout->IsLoaded());
    EXPECT_EQ(layout->GetMemorySize(), 0u);
}

// "Dev" files keep their objects in "Layout"; others in "Objects".
TEST_F(LayoutResource, DevReadsTheLayoutElement)
{
    const std::string body =
        "<Version>%</Version><Layout><Object Type=\"Container\" Name=\"FromLayout\"/></Layout>"
        "<Objects><Object Type=\"Container\" Name=\"FromObjects\"/></Objects>";
    // A version text that is not known does not fail the load; "whatever" reads Objects just as
    // "1.8" does. Only "Dev" switches the element.
    for (const auto& [version, expected] : std::vector<std::pair<std::string, std::string>>{
             {"Dev", "FromLayout"}, {"1.8", "FromObjects"}, {"whatever", "FromObjects"}}) {
        std::string xml = "<L>" + body + "</L>";
        // The body holds a single '%', the place of the version text, so replacing the first one
        // found is enough.
        xml.replace(xml.find('%'), 1, version);
        CResourceLayout2D* resource = LoadLayout(("Layout2D:" + version).c_str(), version.c_str(), xml);
        ASSERT_TRUE(resource->IsLoaded()) << version;
        ASSERT_EQ(resource->GetLayout()->GetObjectCount(), 1u) << version;
        EXPECT_STREQ(resource->GetLayout()->GetObject(0)->GetName(), expected.c_str()) << version;
    }
}

// The XML form and the binary form of one layout give the same tree, before and after their
// conditions apply; an XML file naming the companion gets the binary objects first.
TEST_F(LayoutResource, XmlAndBinaryFormsLoadToTheSameTree)
{
    CResourceLayout2D* xml = LoadLayout("Layout2D:Xml", "Xml", LayoutXml("1.5", kXmlObjects));
    Write("Bin.bil", BinaryForm().Build());
    // The XML part has no objects of its own here, so the whole tree must come from the companion.
    CResourceLayout2D* binary = LoadLayout("Layout2D:Bin", "Bin", LayoutXml("1.5", "", "Bin.bil"));
    ASSERT_TRUE(xml->IsLoaded());
    ASSERT_TRUE(binary->IsLoaded());
    const std::string tree = Describe(xml->GetLayout());
    EXPECT_EQ(tree, Describe(binary->GetLayout()));
    // Equality alone would also hold if both readers lost the same property, so the expected
    // pieces are looked up in the text too. The conditional sets are present but not applied yet:
    // Offset is still 0.5;-0.25 and Caption is still Hello.
    for (const char* part : {"15 Panel root/Panel:", " Offset=0.5;-0.25", " Scale=2;1", " FlipX=1",
                             " Color=10;20;30;40", " DownLink=root/Title@", " Speed=0.25", " Caption=Hello",
                             " Count=-3", "3 Embed root/Embed: AnchorType=1", " Asset=Layout2D:Inner",
                             " UpLink=root/Panel@", " UsePixelSize=1", "{4 de 0 2} {5 en-GB 1 1}"})
        EXPECT_NE(tree.find(part), std::string::npos) << part << "\n" << tree;
    EXPECT_EQ(xml->GetLayout()->GetEventDispatcher(), &m_Dispatcher);
    EXPECT_EQ(xml->GetLayout()->GetMemorySize(), xml->GetMemorySize());

    // Language and orientation have to be set before Clone, because the copy is where the
    // conditional values are expected to show. Offset goes from 0.5;-0.25 to 0.1;0.2, Caption from
    // Hello to Hallo, and Size becomes 2;3.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    Portrait(true);
    std::unique_ptr<CLayout2D> xmlCopy(xml->GetLayout()->Clone());
    std::unique_ptr<CLayout2D> binaryCopy(binary->GetLayout()->Clone());
    const std::string applied = Describe(xmlCopy.get());
    EXPECT_EQ(applied, Describe(binaryCopy.get()));
    for (const char* part : {" Offset=0.1;0.2", " Caption=Hallo", " Size=2;3"})
        EXPECT_NE(applied.find(part), std::string::npos) << part << "\n" << applied;

    Write("Both.bil", BinaryForm().Build());
    CResourceLayout2D* both = LoadLayout(
        "Layout2D:Both", "Both", LayoutXml("1.5", "<Object Type=\"Container\" Name=\"Extra\"/>", "Both.bil"));
    // Three objects from the companion and one from the XML. Indexes 0 and 3 pin the order, binary
    // objects first.
    ASSERT_EQ(both->GetLayout()->GetObjectCount(), 4u);
    EXPECT_STREQ(both->GetLayout()->GetObject(0)->GetName(), "Panel");
    EXPECT_STREQ(both->GetLayout()->GetObject(3)->GetName(), "Extra");

    both->Unload();
    EXPECT_FALSE(both->IsLoaded());
    EXPECT_EQ(both->GetLayout(), nullptr);
}

// The header's version reaches the loaders as the number below 10, else -1: a version 12 file has
// shifted type ids and no conditional sets, a version 9 file unshifted ones and its sets.
TEST_F(LayoutResource, BinaryHeaderVersionsReachTheLoaders)
{
    // These reach the loaders as -1, 9 and 3, so the three passes cover a rejected number, a file
    // with conditional sets and one from before them.
    for (uint16_t version : {12, 9, 3}) {
        LW::LayoutFile file(version);
        LW::ObjectRecord record;
        // Two value types are used so that a type id read with the wrong shift would show in the
        // printed values.
        record.properties = {{"Pos", LW::Vector2Value(1, 2)}, {"Tint", LW::RGBAValue(1, 2, 3, 4)}};
        // Sets are added only where the format has them. Version 12 counts as -1 here, so it gets
        // none, like version 3; only version 9 passes the test.
        if (file.GetLoaderVersion() >= LW::kConditionsVersion)
            record.conditions = {{LW::kOrientationSet, 0, {{"Pos", LW::Vector2Value(5, 6)}}}};
        file.AddObject(15, "Group/First", record);
        // An empty second object shows that the reader stopped at the right byte after the first
        // one, whether or not a block of conditional sets was there.
        file.AddObject(15, "Second", LW::ObjectRecord{});
        const std::string name = "V" + std::to_string(version);
        Write(name + ".bil", file.Build());
        CResourceLayout2D* resource =
            LoadLayout(("Layout2D:" + name).c_str(), name.c_str(), LayoutXml("1.8", "", name + ".bil"));
        ASSERT_TRUE(resource->IsLoaded()) << version;
        const CLayout2D* layout = resource->GetLayout();
        ASSERT_EQ(layout->GetObjectCount(), 2u) << version;
        const IObject* first = layout->GetObject(0);
        EXPECT_STREQ(first->GetName(), "First");
        EXPECT_STREQ(layout->GetObject(1)->GetName(), "Second");
        EXPECT_EQ(first->GetProperties()->GetConditions().size(), version == 9 ? 1u : 0u) << version;
        // In version 9 the orientation set with value 0 matches during the load, so 5;6 shows in
        // the loaded tree without a Clone. The other two keep the plain value 1;2.
        EXPECT_EQ(PropertyText(*first->FindProperty("Pos")), version == 9 ? "5;6" : "1;2") << version;
        EXPECT_EQ(PropertyText(*first->FindProperty("Tint")), "1;2;3;4") << version;
    }
}

// The companion is looked for in the layout's directory, with its '/' turned into '\\'.
TEST_F(LayoutResource, CompanionIsOpenedBesideTheLayout)
{
    // Nothing is written at the root, so a companion looked for by its bare name there would not
    // be found and the load would fail.
    Write("Menus/Sub/Main.bil", BinaryForm().Build());
    CResourceLayout2D* resource =
        LoadLayout("Layout2D:Main", "Menus/Sub/Main", LayoutXml("1.5", "", "Main.bil"));
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetLayout()->GetObjectCount(), 3u);
}

// Objects without a shader of their own get "Shader:System.Shaders.Simple" when it is declared;
// their own one is kept.
TEST_F(LayoutResource, OwnShadersAreKeptAndOthersGetTheDefault)
{
    auto* shaders = new CResourceShader::CLoader();
    manager.AddLoader(shaders);
    // The shaders are only declared, never loaded: the test compares resource pointers, which is
    // why the file name "Unused" is enough.
    const CResourceShader::CParams params;
    for (const char* name : {"Shader:System.Shaders.Simple", "Shader:Own"})
        manager.AddResource(name, shaders->Create(name, "Unused", params));
    // Both pointers are taken before the layout loads, and the shaders must be declared by then
    // too, since the default is looked up in the manager.
    CResourceBase* simple = manager.GetResource("Shader:System.Shaders.Simple");
    CResourceBase* own = manager.GetResource("Shader:Own");

    // Each form gets one object with its own shader and one without. The companion's two come
    // first, so the expected pointers alternate: own, simple, own, simple.
    LW::LayoutFile file(5);
    LW::ObjectRecord withShader;
    withShader.properties = {{"Shader", LW::AssetValue(file.Names(), "Shader:Own")}};
    file.AddObject(15, "BinaryOwn", withShader);
    file.AddObject(15, "BinaryPlain", LW::ObjectRecord{});
    Write("Shaded.bil", file.Build());
    CResourceLayout2D* resource =
        LoadLayout("Layout2D:Shaded", "Shaded",
                   LayoutXml("1.5",
                             "<Object Type=\"Container\" Name=\"XmlOwn\"><Properties>"
                             "<Shader Type=\"Asset\">Shader:Own</Shader></Properties></Object>"
                             "<Object Type=\"Container\" Name=\"XmlPlain\"/>",
                             "Shaded.bil"));
    const CLayout2D* layout = resource->GetLayout();
    ASSERT_EQ(layout->GetObjectCount(), 4u);
    const CResourceBase* expected[] = {own, simple, own, simple};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout->GetObject(i)->GetShader(), expected[i]) << layout->GetObject(i)->GetName();
        EXPECT_EQ(layout->GetObject(i)->GetShaderHelperFactory(), m_Loader->GetShaderHelperFactory());
    }
    // The root, which no file describes, gets the default as well.
    EXPECT_EQ(layout->GetRoot()->GetShader(), simple);

    // The default is looked up anew at each load: once it is gone, a new layout's object has no
    // shader and the load still succeeds. The lines after this read neither simple nor the layout
    // loaded before.
    manager.DeleteResource(simple);
    CResourceLayout2D* bare =
        LoadLayout("Layout2D:Bare", "Bare", LayoutXml("1.5", "<Object Type=\"Container\"/>"));
    EXPECT_EQ(bare->GetLayout()->GetObject(0)->GetShader(), nullptr);
}

// The "Resources" element, at the root or one level below it, declares the layout's children,
// which a recursive request of the layout requests too; deeper ones are not read.
TEST_F(LayoutResource, ResourcesElementBecomesChildrenRequestedWithTheLayout)
{
    // The children are XmlFile resources, so their loader has to be present, along with the list
    // reader, before the descriptors are read.
    manager.AddLoader(new CResourceXmlFile::CLoader());
    InstallResourceListReader(manager);
    auto entry = [](const char* name) {
        return std::string("<XmlFile Name=\"") + name + "\" FileName=\"x\"/>";
    };
    // LayoutXml puts its last argument directly below the root. In "Top" the root element itself
    // is Resources, so the Version and Objects elements sit among the child entries. In "Deep" a
    // Group stands between, one level too far down.
    Write("Below.2dl", LayoutXml("1.8", "", "", "<Resources>" + entry("XmlFile:Below") + "</Resources>"));
    Write("Top.2dl", "<Resources><Version>1.8</Version><Objects/>" + entry("XmlFile:Top") + "</Resources>");
    Write("Deep.2dl",
          LayoutXml("1.8", "", "", "<Group><Resources>" + entry("XmlFile:Deep") + "</Resources></Group>"));
    Write("List.res", "<List><Layout2D Name=\"Layout2D:Below\" FileName=\"Below\"/>"
                      "<Layout2D Name=\"Layout2D:Top\" FileName=\"Top\"/>"
                      "<Layout2D Name=\"Layout2D:Deep\" FileName=\"Deep\"/></List>");
    // The children are made here, from the layout files' own contents and before any layout is
    // loaded, so the ".2dl" files have to be written first.
    manager.LoadDescriptors("List.res", "G");

    for (const auto& [layout, child] : std::vector<std::pair<const char*, const char*>>{
             {"Layout2D:Below", "XmlFile:Below"}, {"Layout2D:Top", "XmlFile:Top"}}) {
        CResourceBase* resource = manager.GetResource(layout);
        ASSERT_NE(resource, nullptr) << layout;
        ASSERT_EQ(resource->GetChildren().size(), 1u) << layout;
        EXPECT_STREQ(resource->GetChildren()[0]->GetName(), child);
        // Only the layout is requested, so a count of 1 on the child can only have come through
        // the parent.
        manager.RequestResource(resource, true, false);
        EXPECT_EQ(manager.GetResource(child)->GetRequestCount(), 1) << child;
    }
    // An element that is too deep adds no child and declares no resource either, which is why the
    // manager is asked as well.
    EXPECT_TRUE(manager.GetResource("Layout2D:Deep")->GetChildren().empty());
    EXPECT_FALSE(manager.HasResource("XmlFile:Deep"));
}

// Files that do not frame a layout fail their load with a logged line and stay unloaded; a
// companion without the magic is left out; XML objects of unknown kinds are skipped.
TEST_F(LayoutResource, FilesThatFrameNoLayoutFailTheirLoad)
{
    struct Case
    {
        const char* name;
        // Null leaves the file unwritten, which is what the Missing case needs.
        const char* xml;
        const char* logged;
    };
    // NoObjects contains a Layout element and DevNoLayout an Objects element, so neither version
    // falls back to the element of the other. In the last two cases the XML is sound and the
    // failure lies in the companion's name.
    const Case cases[] = {
        {"Missing", nullptr, "\"Root\\Missing.2dl\" is not loaded: the file cannot be read as XML"},
        {"NotXml", "<Layout><Version>1.8", "is not loaded: the file cannot be read as XML"},
        {"NoVersion", "<Layout><Objects/></Layout>", "is not loaded: it has no Version element"},
        {"NoObjects", "<Layout><Version>1.8</Version><Layout/></Layout>",
         "is not loaded: it has no Objects element"},
        {"DevNoLayout", "<Layout><Version>Dev</Version><Objects/></Layout>", "it has no Layout element"},
        {"NoCompanion", "<Layout><Version>1.8</Version><Objects BinaryFile=\"Gone.bil\"/></Layout>",
         "its companion \"Root\\Gone.bil\" cannot be opened"},
        {"Escaping", "<Layout><Version>1.8</Version><Objects BinaryFile=\"../Other.bil\"/></Layout>",
         "its companion \"../Other.bil\" lies outside its directory"},
    };
    // The file outside the directory really exists, so the Escaping case fails because of its path
    // and not because nothing is there.
    Write("../Other.bil", BinaryForm().Build());
    for (const Case& c : cases) {
        if (c.xml)
            Write(std::string(c.name) + ".2dl", c.xml);
        CResourceLayout2D* resource = Declare((std::string("Layout2D:") + c.name).c_str(), c.name);
        CaptureLog();
        EXPECT_FALSE(Load(resource)) << c.name;
        const std::string log = TakeLog();
        EXPECT_FALSE(resource->IsLoaded()) << c.name;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    }

    // One file is 44 bytes, longer than the 24-byte header, and differs in the magic alone; the
    // other is too short to hold the magic. Both are passed over, while a file with the right
    // magic and later damage ends the program, as the death test shows.
    Write("Wrong.bil", "BIL?" + std::string(40, '\0'));
    Write("Short.bil", "BI");
    for (const char* companion : {"Wrong.bil", "Short.bil"}) {
        CaptureLog();
        CResourceLayout2D* resource =
            LoadLayout((std::string("Layout2D:") + companion).c_str(), companion,
                       LayoutXml("1.8", "<Object Type=\"Container\" Name=\"Kept\"/>", companion));
        const std::string log = TakeLog();
        ASSERT_TRUE(resource->IsLoaded()) << companion;
        // The object written in the XML survives although the companion is left out.
        EXPECT_EQ(resource->GetLayout()->GetObjectCount(), 1u);
        EXPECT_NE(log.find("is no layout companion; its objects are left out"), std::string::npos) << log;
    }

    CaptureLog();
    // Type names are matched without regard to case, so "container" is read. An object without a
    // Type is treated like an unknown one and logged with an empty type; neither stops the objects
    // after it.
    CResourceLayout2D* skipping = LoadLayout("Layout2D:Skipping", "Skipping",
                                             LayoutXml("1.8", "<Object Type=\"Ticker\" Name=\"Later\"/>"
                                                              "<Object Name=\"Untyped\"/>"
                                                              "<Object Type=\"container\" Name=\"Kept\"/>"));
    const std::string log = TakeLog();
    ASSERT_TRUE(skipping->IsLoaded());
    ASSERT_EQ(skipping->GetLayout()->GetObjectCount(), 1u);
    EXPECT_STREQ(skipping->GetLayout()->GetObject(0)->GetName(), "Kept");
    EXPECT_NE(log.find("the object \"Later\" has the type \"Ticker\", which no loader reads; skipped"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("the object \"Untyped\" has the type \"\""), std::string::npos) << log;
}

// Damaged companions: nothing in them can be passed over, so each is fatal with what is wrong.
TEST_F(LayoutResourceDeathTest, DamagedCompanionsAreFatal)
{
    // In this style each death check starts the test program anew and runs this test again up to
    // the check, so the files and the fixture are rebuilt in the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string good = BinaryForm().Build();
    // Offsets in the file need not be aligned for a 32-bit read, so the bytes are copied instead
    // of read through a cast pointer.
    auto u32At = [](const std::string& bytes, size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    // Takes the bytes by value and returns the changed copy, so the good file stays whole for the
    // next case.
    auto put32 = [](std::string bytes, size_t at, uint32_t value) {
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // The header keeps the offset of the name table at byte 8 and that of the object table at byte
    // 16. Each table begins with its count, so writing at these offsets changes the counts.
    const uint32_t nameOffset = u32At(good, 8);
    const uint32_t objectOffset = u32At(good, 16);
    LW::LayoutFile unknown(5);
    unknown.AddObject(12, "Reserved", LW::ObjectRecord{});
    LW::LayoutFile link(5);
    LW::ObjectRecord linked;
    // Index 40 is far beyond the few names this file has, so the bad index sits in a property's
    // value and not in an object's own name.
    linked.properties = {{"Next", LW::ObjectLinkValue(40)}};
    link.AddObject(15, "Linked", linked);
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Each case damages one thing. Offset 2 falls inside the header and 99999 past the end; size
    // minus 3 leaves no room for a 4-byte count. Counts are checked against the space left before
    // anything is read. The first object's name index is at 5, after the count and one more byte.
    // Cutting the last 3 bytes leaves the tables' starts intact, so that read fails only on
    // reaching the end.
    const Case cases[] = {
        {"header", good.substr(0, 20), "is 20 bytes, shorter than its 24-byte header"},
        {"nameoffset", put32(good, 8, 99999), "the name table at offset 99999 lies outside the file"},
        {"lownameoffset", put32(good, 8, 2), "the name table at offset 2 lies outside the file"},
        {"namecount", put32(good, nameOffset, 0x7FFFFFFF), "2147483647 names cannot fit in the"},
        {"objectoffset", put32(good, 16, static_cast<uint32_t>(good.size()) - 3),
         "the object table at offset .* lies outside the file"},
        {"objectcount", put32(good, objectOffset, 1000000), "1000000 objects cannot fit in the"},
        {"nameindex", put32(good, objectOffset + 5, 77), "Name index 77 is outside the layout's name table"},
        {"kind", unknown.Build(), "object 0 \\(\"Reserved\"\\) has the kind id 12, which no loader reads"},
        {"truncated", good.substr(0, good.size() - 3), "End of file"},
        {"link", link.Build(), "Name index 40 is outside the layout's name table"},
    };
    for (const Case& c : cases) {
        Write(std::string(c.name) + ".bil", c.bytes);
        Write(std::string(c.name) + ".2dl", LayoutXml("1.8", "", std::string(c.name) + ".bil"));
        CResourceLayout2D* resource = Declare((std::string("Layout2D:") + c.name).c_str(), c.name);
        // The load dies in the child process alone, so the loop goes on. The messages are regular
        // expressions: literal parentheses are escaped, and ".*" stands for an offset that depends
        // on the file's size.
        EXPECT_DEATH(Load(resource), c.message) << c.name;
    }
}

namespace
{
// The system volume as packed by the build, with the layout loader and the resource-list reader.
class SystemSampleLayout : public testing::Test
{
protected:
    // Platform, language and archive are in place before the manager exists, because the test
    // loads everything through them.
    void SetUp() override
    {
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::VirtualFileSystem::Mount(&m_Archive, Plinth::VirtualFileSystem::kMountFront);
        m_Manager = std::make_unique<CResourceManager>();
        m_Manager->AddLoader(new CResourceLayout2D::CLoader(nullptr, nullptr));
        InstallResourceListReader(*m_Manager);
    }
    void TearDown() override
    {
        // The manager goes first, while the archive is still mounted and the platform still set.
        // Both of those are members whose addresses were handed out, so they are withdrawn before
        // the fixture is destroyed.
        m_Manager.reset();
        Plinth::VirtualFileSystem::Unmount(&m_Archive);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::Platform::SetPlatform(nullptr);
    }

    // Lists the top-level objects as kind and name, such as "15:Panel 15:Header". The loop
    // condition also covers a null layout, which gives an empty string.
    static std::string Names(const CLayout2D* layout)
    {
        std::string names;
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            const IObject* object = layout->GetObject(static_cast<int>(i));
            names +=
                std::string(i ? " " : "") + std::to_string(object->GetTypeID()) + ":" + object->GetName();
        }
        return names;
    }
    // "(none)" covers both a missing object and a missing property, and cannot be mistaken for a
    // property whose text is empty.
    static std::string Value(const CLayout2D* layout, const char* path, const char* property)
    {
        const IObject* object = layout->FindObject(path);
        const IProperty* found = object ? object->FindProperty(property) : nullptr;
        return found ? PropertyText(*found) : "(none)";
    }

    SizedPlatform m_Platform;
    CVolumePkf_Ios m_Archive{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    std::unique_ptr<CResourceManager> m_Manager;
};
}

TEST_F(SystemSampleLayout, LoadsWithTheSystemGroupToTheExpectedTree)
{
    // The order counts: the group is created, the descriptors fill it, the request marks its
    // resources and the last call loads what was requested.
    m_Manager->CreateGroup("System");
    m_Manager->LoadDescriptors("System/Configs/SystemResources.res", "System");
    m_Manager->RequestGroup("System", true, false);
    m_Manager->LoadSyncRequested();

    auto* sample = m_Manager->GetResource<CResourceLayout2D>("Layout2D:System.Layouts.Sample");
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(sample->IsLoaded());
    // The badge layout is a child through the sample's own Resources element, and must be loaded
    // along with it.
    ASSERT_EQ(sample->GetChildren().size(), 1u);
    EXPECT_STREQ(sample->GetChildren()[0]->GetName(), "Layout2D:System.Layouts.SampleBadge");
    EXPECT_TRUE(sample->GetChildren()[0]->IsLoaded());

    const CLayout2D* layout = sample->GetLayout();
    EXPECT_EQ(Names(layout), "15:Panel 15:Header 3:Badge 4:Text 15:Footer");
    EXPECT_EQ(Value(layout, "root/Panel", "DownLink"), "root/Footer@");
    EXPECT_EQ(Value(layout, "root/Footer", "UpLink"), "root/Panel@");
    EXPECT_EQ(Value(layout, "root/Header", "Caption"), "Sample");
    EXPECT_EQ(Value(layout, "root/Badge", "Scale"), "0.5;0.5");
    EXPECT_EQ(Value(layout, "root/Badge", "FlipX"), "1");
    // The badge is an embedded scene: its own layout has separate objects, which do not appear in
    // the sample's list of five.
    auto* badge = dynamic_cast<const CSceneObject*>(layout->FindObject("root/Badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(Names(badge->GetLayout()), "15:Frame 15:Mark");

    // Both conditions are changed before Clone, since the copy takes its values from the language
    // and screen size then in force; 1080 by 1920 is taller than wide, so it counts as portrait.
    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    m_Platform.width = 1080;
    m_Platform.height = 1920;
    std::unique_ptr<CLayout2D> copy(layout->Clone());
    EXPECT_EQ(Value(copy.get(), "root/Header", "Caption"), "Beispiel");
    EXPECT_EQ(Value(copy.get(), "root/Header", "Offset"), "0;0.4");
    EXPECT_EQ(Value(copy.get(), "root/Panel", "Size"), "1.2;1.8");
    // The copy must carry a filled embedded scene of its own, not just the badge object without
    // its contents.
    auto* copiedBadge = dynamic_cast<const CSceneObject*>(copy->FindObject("root/Badge"));
    ASSERT_NE(copiedBadge, nullptr);
    EXPECT_EQ(Names(copiedBadge->GetLayout()), "15:Frame 15:Mark");
}
