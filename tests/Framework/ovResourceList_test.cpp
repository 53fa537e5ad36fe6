// Resource lists: how ".res" files turn into registered resources (paths from directories and kind
// folders, conditions, load-on-demand, refused paths), declaration counting, nested lists read at once,
// files that cannot be read, and the "ResourceList" kind that lists what a file names.
#include "Framework/Resources/Buffer/ovResourceBuffer.h"
#include "Framework/Resources/Json/ovResourceJsonFile.h"
#include "Framework/Resources/ResourceList/ovResourceDescriptorList.h"
#include "Framework/Resources/ResourceList/ovResourceListReader.h"
#include "Framework/Resources/Xml/ovResourceXmlFile.h"
#include "ResourceFileFixture.h"
#include "ResourceTestKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace Orvane;
using namespace ResourceTest;

namespace
{
// Shared fixture: the base supplies the manager, the file writing and the log capture, and SetUp
// adds the loaders these tests need. Tests that reuse resource names across cases build their own
// manager instead, because declarations pile up in a shared one.
class ResourceListReader : public ResourceFiles
{
protected:
    void SetUp() override
    {
        // This override hides the base SetUp, so the base one has to be called by hand, before
        // anything is added to the manager.
        ResourceFiles::SetUp();
        manager.AddLoader(new TestLoader());
        // The list loader is given the manager because a loaded list looks up the names in its
        // file among that manager's registered resources.
        manager.AddLoader(new CResourceDescriptorList::Loader(&manager));
        manager.AddLoader(new CResourceBuffer::CLoader());
        // LoadDescriptors depends on this installed reader to turn a ".res" file into resources,
        // so a test that makes its own manager and calls LoadDescriptors installs it again there.
        InstallResourceListReader(manager);
    }

    // Writes a list whose root element holds the body.
    void WriteList(const std::string& relativePath, const std::string& body)
    {
        Write(relativePath, "<Resources>" + body + "</Resources>");
    }

    // "name=path", with " lazy" for load-on-demand resources.
    static std::string Describe(const CResourceBase* r)
    {
        // Puts name, path and laziness into one string, so a single vector comparison checks all
        // three together with the order.
        return std::string(r->GetName()) + "=" + r->GetPath().CStr() + (r->IsLoadOnDemand() ? " lazy" : "");
    }
    static std::vector<std::string> Describe(const std::vector<CResourceBase*>& list)
    {
        std::vector<std::string> out;
        for (const CResourceBase* r : list)
            out.push_back(Describe(r));
        return out;
    }

    // Reads the list through the manager into group "G" and describes the group: each resource after
    // its descendants.
    std::vector<std::string> LoadIntoGroup(const char* fileName)
    {
        manager.LoadDescriptors(fileName, "G");
        const std::vector<CResourceBase*>* group = manager.GetGroupResources("G");
        // A missing group becomes a marker string instead of a null dereference, so the caller's
        // comparison fails with readable output.
        return group != nullptr ? Describe(*group) : std::vector<std::string>{"<no group>"};
    }
};

// One list body and what reading it must give. The declared strings use the Describe format and
// must match the whole group in order, so an extra resource fails the case as surely as a missing
// one.
struct ListCase
{
    const char* label;
    const char* body;
    std::vector<std::string> declared;
    // Names that must not be registered at all. The group comparison alone would miss a resource
    // that was registered but left out of the group.
    std::vector<const char*> absent;
};

// A path is the root, the open directories, the kind folder "Tests\" unless the explicit flag is
// on, the file name and ".tst". The flag starts on, each accepted Directory sets it, and leaving
// the Directory does not restore it. So in the nesting case "A", then "B/", then "a" gives
// Root\A\B/Tests\a.tst, and T:c after both directories still gets Tests\. A refused Directory
// leaves the flag alone, which is why T:d stays at Root\d.tst. Only a ".." that is a whole path
// part climbs, so "..a" is an ordinary name.
const ListCase kListCases[] = {
    {"top-level entry: no kind folder", R"(<TestKind Name="T:a" FileName="a"/>)", {"T:a=Root\\a.tst"}, {}},
    {"directory without separator gets one, and the kind folder",
     R"(<Directory Path="Sub"><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Sub\\Tests\\a.tst"},
     {}},
    {"explicit directory leaves the folder out",
     R"(<Directory Path="Sub" ExplicitDir="True"><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Sub\\a.tst"},
     {}},
    {"ExplicitDir is true only for the exact text",
     R"(<Directory Path="Sub" ExplicitDir="true"><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Sub\\Tests\\a.tst"},
     {}},
    {"the explicit flag outlives its directory",
     R"(<Directory Path="Sub" ExplicitDir="True"><TestKind Name="T:a" FileName="a"/></Directory>
        <TestKind Name="T:b" FileName="b"/>)",
     {"T:a=Root\\Sub\\a.tst", "T:b=Root\\b.tst"},
     {}},
    {"a plain directory turns the folder on for later siblings",
     R"(<TestKind Name="T:a" FileName="a"/><Directory Path="Sub"/><TestKind Name="T:b" FileName="b"/>)",
     {"T:a=Root\\a.tst", "T:b=Root\\Tests\\b.tst"},
     {}},
    {"a path ending in '/' gets no separator",
     R"(<Directory Path="Sub/"><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Sub/Tests\\a.tst"},
     {}},
    {"a path ending in '\\' gets no separator",
     R"(<Directory Path="Sub\"><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Sub\\Tests\\a.tst"},
     {}},
    {"an empty path adds nothing, not even a separator",
     R"(<Directory Path=""><TestKind Name="T:a" FileName="a"/></Directory>)",
     {"T:a=Root\\Tests\\a.tst"},
     {}},
    {"directories nest, and the outer one comes back after the inner",
     R"(<Directory Path="A"><Directory Path="B/"><TestKind Name="T:a" FileName="a"/></Directory>
        <TestKind Name="T:b" FileName="b"/></Directory><TestKind Name="T:c" FileName="sub/c"/>)",
     {"T:a=Root\\A\\B/Tests\\a.tst", "T:b=Root\\A\\Tests\\b.tst", "T:c=Root\\Tests\\sub/c.tst"},
     {}},
    {"a condition without attributes is transparent",
     R"(<Condition><TestKind Name="T:a" FileName="a"/></Condition>)",
     {"T:a=Root\\a.tst"},
     {}},
    {"a condition naming a condition skips its content",
     R"(<Condition Debug="True"><TestKind Name="T:a" FileName="a"/></Condition>
        <TestKind Name="T:b" FileName="b"/>)",
     {"T:b=Root\\b.tst"},
     {"T:a"}},
    {"an unknown kind is skipped with everything inside it",
     R"(<Mystery Name="M:x" FileName="x"><TestKind Name="T:a" FileName="a"/></Mystery>)",
     {},
     {"M:x", "T:a"}},
    {"kind names ignore letter case", R"(<tESTkIND Name="T:a" FileName="a"/>)", {"T:a=Root\\a.tst"}, {}},
    {"entries without Name or FileName are skipped",
     R"(<TestKind FileName="a"/><TestKind Name="T:b"/><TestKind Name="T:c" FileName="c"/>)",
     {"T:c=Root\\c.tst"},
     {"T:b"}},
    {"Load is false only for the exact text False",
     R"(<TestKind Name="T:a" FileName="a" Load="False"/><TestKind Name="T:b" FileName="b" Load="false"/>
        <TestKind Name="T:c" FileName="c" Load="True"/>)",
     {"T:a=Root\\a.tst lazy", "T:b=Root\\b.tst", "T:c=Root\\c.tst"},
     {}},
    {"children of an entry are not read",
     R"(<TestKind Name="T:a" FileName="a"><TestKind Name="T:b" FileName="b"/></TestKind>)",
     {"T:a=Root\\a.tst"},
     {"T:b"}},
    {"an entry repeated in one file is declared once",
     R"(<TestKind Name="T:a" FileName="a"/><TestKind Name="t:A" FileName="other"/>)",
     {"T:a=Root\\a.tst"},
     {}},
    {"file names that leave the root are refused",
     R"(<TestKind Name="T:up" FileName="../x"/><TestKind Name="T:abs" FileName="/etc/passwd"/>
        <TestKind Name="T:back" FileName="\x"/><TestKind Name="T:deep" FileName="a\..\..\b"/>
        <TestKind Name="T:drive" FileName="C:x"/><TestKind Name="T:ok" FileName="..a"/>)",
     {"T:ok=Root\\..a.tst"},
     {"T:up", "T:abs", "T:back", "T:deep", "T:drive"}},
    {"directories that leave the root are refused with their content",
     R"(<Directory Path=".."><TestKind Name="T:a" FileName="a"/></Directory>
        <Directory Path="/etc"><TestKind Name="T:b" FileName="b"/></Directory>
        <Directory Path="x/../.."><TestKind Name="T:c" FileName="c"/></Directory>
        <TestKind Name="T:d" FileName="d"/>)",
     {"T:d=Root\\d.tst"},
     {"T:a", "T:b", "T:c"}},
};

TEST_F(ResourceListReader, EntriesGetTheirPathsFromDirectoriesAndKindFolders)
{
    for (const ListCase& c : kListCases) {
        SCOPED_TRACE(c.label);
        // A fresh manager per case, because most cases declare T:a. With a shared one a later T:a
        // would only add a declaration to the first and keep its path, and the absent checks would
        // find leftovers.
        auto owner = std::make_unique<CResourceManager>();
        CResourceManager& m = *owner;
        m.SetRootPath("Root\\");
        m.AddLoader(new TestLoader());
        InstallResourceListReader(m);
        WriteList("case.res", c.body);
        m.LoadDescriptors("case.res", "G");
        const std::vector<CResourceBase*>* group = m.GetGroupResources("G");
        // The group must exist even when the list declares nothing, as in the unknown kind case,
        // where the expected vector is empty. Only a list that cannot be read makes no group.
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Describe(*group), c.declared);
        for (const char* name : c.absent)
            EXPECT_FALSE(m.HasResource(name)) << name;
    }
}

// Refusing an entry must not be silent. The list holds one entry for each reason: an unknown kind,
// a file name that climbs out of the root, an absolute directory and a missing FileName. The
// messages quote the offending text so that the entry can be found in its list.
TEST_F(ResourceListReader, RefusedAndUnknownEntriesAreReported)
{
    WriteList("bad.res", R"(<Mystery Name="M:x" FileName="x"/><TestKind Name="T:up" FileName="../x"/>
                            <Directory Path="/etc"/><TestKind Name="T:n"/>)");
    CaptureLog();
    // A null group is allowed: the entries are read without being put in a group.
    manager.LoadDescriptors("bad.res", nullptr);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("no loader of kind \"Mystery\""), std::string::npos) << log;
    EXPECT_NE(log.find("FileName \"../x\" of \"T:up\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("Directory Path \"/etc\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("without FileName"), std::string::npos) << log;
}

// An opening Condition tag, and whether the entry placed inside it should be read. The test adds
// the closing tag itself.
struct ConditionCase
{
    const char* condition;
    bool read;
};

// The attribute names select the conditions and their values are ignored, so an empty value still
// counts. Names match without regard to case, they combine as a logical and, and a name that was
// never set counts as false. With Set true and Clear false, naming both therefore skips the
// content.
TEST_F(ResourceListReader, ConditionsReadTheirContentOnlyWhenEveryNamedConditionIsTrue)
{
    const ConditionCase cases[] = {
        {"<Condition>", true},
        {"<Condition Set=\"\">", true},
        {"<Condition sET=\"x\">", true},
        {"<Condition Set=\"\" Clear=\"\">", false},
        {"<Condition Clear=\"\">", false},
        {"<Condition Unknown=\"\">", false},
    };
    int index = 0;
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.condition);
        // The manager is shared by the loop, so each case uses its own resource name. Otherwise
        // the first case's resource would make HasResource true for the cases that must be
        // skipped.
        const std::string name = "T:c" + std::to_string(index++);
        WriteList("cond.res",
                  std::string(c.condition) + "<TestKind Name=\"" + name + "\" FileName=\"c\"/></Condition>");
        // Conditions belong to the reader, not to the manager, so they are set again on each new
        // reader. The same goes for the root path.
        CResourceListReader reader(&manager);
        reader.SetRootPath("Root\\");
        reader.SetCondition("Set", true);
        reader.SetCondition("Clear", false);
        std::vector<CResourceBase*> out;
        // Skipping a condition's content is not a failure: the read still returns true, and only
        // the output and the registration tell the cases apart.
        EXPECT_TRUE(reader.ReadFile("cond.res", nullptr, -1, &out));
        EXPECT_EQ(out.size(), c.read ? 1u : 0u);
        EXPECT_EQ(manager.HasResource(name.c_str()), c.read);
    }
}

// A start element to look for, how deep to look, and the names expected in order. Depth 0 looks at
// the document's root element only, each further level adds one, and -1 sets no limit.
struct StartCase
{
    const char* start;
    int32_t depth;
    std::vector<std::string> names;
};

// Every matching element within the depth is read, not just the first. In start.res the root is
// Top, so Resources elements sit at depths 1, 2 and 3, holding T:a, T:b and T:c, and each step in
// depth adds one name.
TEST_F(ResourceListReader, StartElementIsSearchedWithinTheGivenDepth)
{
    Write("start.res", R"(<Top>
        <Resources><TestKind Name="T:a" FileName="a"/></Resources>
        <Group>
          <Resources><TestKind Name="T:b" FileName="b"/></Resources>
          <Deeper><Resources><TestKind Name="T:c" FileName="c"/></Resources></Deeper>
        </Group>
      </Top>)");
    // Here the root itself matches, and the search does not go on inside a match. The inner
    // Resources sits in Group, which is an unknown kind when read as content, so T:b is never
    // declared.
    Write("nested-start.res", R"(<Resources><TestKind Name="T:a" FileName="a"/>
        <Group><Resources><TestKind Name="T:b" FileName="b"/></Resources></Group></Resources>)");
    // Pairs a file with its case so that both documents run through one loop. The "resources" row
    // shows that start element names are case sensitive, unlike kind names.
    const struct
    {
        const char* file;
        StartCase c;
    } cases[] = {
        {"start.res", {"Resources", 0, {}}},
        {"start.res", {"Resources", 1, {"T:a"}}},
        {"start.res", {"Resources", 2, {"T:a", "T:b"}}},
        {"start.res", {"Resources", 3, {"T:a", "T:b", "T:c"}}},
        {"start.res", {"Resources", -1, {"T:a", "T:b", "T:c"}}},
        {"start.res", {"resources", -1, {}}},
        {"nested-start.res", {"Resources", -1, {"T:a"}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.file) + " " + entry.c.start + " " + std::to_string(entry.c.depth));
        CResourceManager m;
        m.SetRootPath("Root\\");
        m.AddLoader(new TestLoader());
        CResourceListReader reader(&m);
        reader.SetRootPath("Root\\");
        std::vector<CResourceBase*> out;
        // Finding no start element still counts as success with nothing declared, as the depth 0
        // and lower-case rows show. False is for files that cannot be read.
        ASSERT_TRUE(reader.ReadFile(entry.file, entry.c.start, entry.c.depth, &out));
        std::vector<std::string> names;
        for (CResourceBase* r : out)
            names.push_back(r->GetName());
        EXPECT_EQ(names, entry.c.names);
    }
}

// Attribute text pasted into the first and the second declaration of one resource, and whether the
// resource ends up loaded on demand.
struct RedeclareCase
{
    const char* first;
    const char* second;
    bool lazy;
};

// Two lists name the same resource. The later one adds to the count and can turn load-on-demand
// off but not on: a lazy first and a plain second give a plain resource, and so does the reverse
// order.
TEST_F(ResourceListReader, RedeclaredResourceCountsOneMoreDeclarationAndIsLazyOnlyWhenBothSaySo)
{
    const RedeclareCase cases[] = {
        {"Load=\"False\"", "Load=\"False\"", true},
        {"Load=\"False\"", "", false},
        {"", "Load=\"False\"", false},
        {"", "", false},
    };
    for (const RedeclareCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        CResourceManager m;
        m.SetRootPath("Root\\");
        m.AddLoader(new TestLoader());
        InstallResourceListReader(m);
        WriteList("one.res", std::string("<TestKind Name=\"T:a\" FileName=\"a\" ") + c.first + "/>");
        // The name differs in case and the file name is another one. The entry must still find the
        // existing resource, and the first path, Root\a.tst, must stay.
        WriteList("two.res", std::string("<TestKind Name=\"t:A\" FileName=\"elsewhere\" ") + c.second + "/>");
        m.LoadDescriptors("one.res", nullptr);
        m.LoadDescriptors("two.res", nullptr);
        CResourceBase* r = m.GetResource("T:a");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetDescriptorCount(), 2u);
        EXPECT_EQ(r->IsLoadOnDemand(), c.lazy);
        EXPECT_STREQ(r->GetPath().CStr(), "Root\\a.tst");
        // Each unload takes back one declaration: the count goes from 2 to 1 and the resource
        // stays, then to 0 and it is deleted.
        m.UnloadDescriptors("one.res");
        EXPECT_TRUE(m.HasResource("T:a"));
        m.UnloadDescriptors("two.res");
        EXPECT_FALSE(m.HasResource("T:a"));
    }
}

// Duplicates are judged by name within one file, ignoring case and directory. T:a stands twice in
// main.res and once in Inner.res, which makes 2 and not 3, while T:x stands twice in Inner.res and
// counts 1. Unloading main.res must also take back what Inner.res declared, or T:a and T:x would
// be left behind.
TEST_F(ResourceListReader, EntryRepeatedInOneListCountsOnceSoUnloadingTheListDeletesIt)
{
    WriteList("main.res", R"(<TestKind Name="T:a" FileName="a"/><Directory Path="D">
        <TestKind Name="T:A" FileName="a"/></Directory><ResourceList Name="ResourceList:Inner" FileName="Inner"/>)");
    WriteList("Inner.res", R"(<TestKind Name="T:x" FileName="x"/><TestKind Name="T:x" FileName="x"/>
                              <TestKind Name="T:a" FileName="a"/>)");
    manager.LoadDescriptors("main.res", nullptr);
    EXPECT_EQ(manager.GetResource("T:x")->GetDescriptorCount(), 1u);
    // Named by main.res and, as a child, by Inner.res.
    EXPECT_EQ(manager.GetResource("T:a")->GetDescriptorCount(), 2u);
    // The children are the distinct resources of the nested file, T:x and T:a, although T:a was
    // already declared by the parent list.
    EXPECT_EQ(manager.GetResource("ResourceList:Inner")->GetChildren().size(), 2u);
    manager.UnloadDescriptors("main.res");
    for (const char* name : {"T:a", "T:x", "ResourceList:Inner"})
        EXPECT_FALSE(manager.HasResource(name)) << name;
}

// Without a counting mode, a reader registers what is new and merely returns what already exists.
// Reading one file twice therefore leaves the count at 1, whereas kModeCount adds a declaration
// for a resource that is already there.
TEST_F(ResourceListReader, PlainModeReturnsRegisteredResourcesWithoutCounting)
{
    WriteList("one.res", R"(<TestKind Name="T:a" FileName="a"/>)");
    CResourceListReader first(&manager);
    first.SetRootPath("Root\\");
    std::vector<CResourceBase*> out;
    ASSERT_TRUE(first.ReadFile("one.res", nullptr, -1, &out));
    // The same vector goes into both reads and must still end up with one entry, so the second
    // read may not add the resource again.
    ASSERT_TRUE(first.ReadFile("one.res", nullptr, -1, &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetDescriptorCount(), 1u);

    CResourceListReader counting(&manager);
    counting.SetRootPath("Root\\");
    counting.SetCountingMode(CResourceListReader::kModeCount);
    // The output vector is optional. With null the resources are still registered and counted.
    ASSERT_TRUE(counting.ReadFile("one.res", nullptr, -1, nullptr));
    EXPECT_EQ(out[0]->GetDescriptorCount(), 2u);
}

// The nested file is read while its entry is being declared, so its resources come before the
// entry in the group and T:after comes last. The directory "Lists" locates Inner.res but is not a
// prefix for what that file declares: T:x is Root\x.tst, not Root\Lists\x.tst.
TEST_F(ResourceListReader, NestedListIsReadAtOnceWithPathsOfItsOwn)
{
    WriteList("main.res", R"(<Directory Path="Lists" ExplicitDir="True">
        <ResourceList Name="ResourceList:Inner" FileName="Inner"/></Directory>
        <TestKind Name="T:after" FileName="after"/>)");
    WriteList("Lists/Inner.res", R"(<TestKind Name="T:x" FileName="x"/>
        <Directory Path="D"><TestKind Name="T:y" FileName="y" Load="False"/></Directory>)");
    EXPECT_EQ(
        LoadIntoGroup("main.res"),
        (std::vector<std::string>{"T:x=Root\\x.tst", "T:y=Root\\D\\Tests\\y.tst lazy",
                                  "ResourceList:Inner=Root\\Lists\\Inner.res", "T:after=Root\\after.tst"}));
    CResourceBase* inner = manager.GetResource("ResourceList:Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Describe(inner->GetChildren()),
              (std::vector<std::string>{"T:x=Root\\x.tst", "T:y=Root\\D\\Tests\\y.tst lazy"}));

    // Requested with the list, recursively: the lazy child only when forced.
    manager.RequestResource(inner, true, false);
    EXPECT_EQ(manager.GetResource("T:x")->GetRequestCount(), 1);
    EXPECT_EQ(manager.GetResource("T:y")->GetRequestCount(), 0);
    manager.RequestResource(inner, true, true);
    EXPECT_EQ(manager.GetResource("T:y")->GetRequestCount(), 1);
}

// The flag is checked in both directions. The parent has it off inside "Sub", yet T:x gets no
// Tests folder, so the nested file starts with it on. Inner.res ends with it on, yet T:after still
// gets the folder, so the parent's value survives.
TEST_F(ResourceListReader, NestedFileNeitherInheritsNorChangesTheParentsExplicitFlag)
{
    WriteList("main.res", R"(<Directory Path="Sub"><ResourceList Name="ResourceList:Inner" FileName="Inner"/>
        <TestKind Name="T:after" FileName="after"/></Directory>)");
    WriteList("Sub/Inner.res", R"(<TestKind Name="T:x" FileName="x"/>
        <Directory Path="E" ExplicitDir="True"><TestKind Name="T:e" FileName="e"/></Directory>)");
    EXPECT_EQ(LoadIntoGroup("main.res"), (std::vector<std::string>{"T:x=Root\\x.tst", "T:e=Root\\E\\e.tst",
                                                                   "ResourceList:Inner=Root\\Sub\\Inner.res",
                                                                   "T:after=Root\\Sub\\Tests\\after.tst"}));
}

// A repeated load counts through the nesting, so list and content stay in step: both go to 2, and
// one unload brings both back to 1. If only the outer entry were counted, the first unload would
// delete T:x while its list was still declared.
TEST_F(ResourceListReader, ReadingAListAgainCountsItsNestedResourcesToo)
{
    WriteList("main.res", R"(<ResourceList Name="ResourceList:Inner" FileName="Inner"/>)");
    WriteList("Inner.res", R"(<TestKind Name="T:x" FileName="x"/>)");
    manager.LoadDescriptors("main.res", nullptr);
    manager.LoadDescriptors("main.res", nullptr);
    EXPECT_EQ(manager.GetResource("ResourceList:Inner")->GetDescriptorCount(), 2u);
    EXPECT_EQ(manager.GetResource("T:x")->GetDescriptorCount(), 2u);
    manager.UnloadDescriptors("main.res");
    ASSERT_TRUE(manager.HasResource("ResourceList:Inner"));
    EXPECT_EQ(manager.GetResource("ResourceList:Inner")->GetDescriptorCount(), 1u);
    EXPECT_EQ(manager.GetResource("T:x")->GetDescriptorCount(), 1u);
}

// An entry is refused when it names a list that is being read at that moment, directly (Inner in
// Inner) or through another list (A in B in A). Only that entry is dropped and its siblings are
// still read. Accepting it would make a cycle of children, and reading or unloading would not end.
TEST_F(ResourceListReader, NestedListsThatNameTheirOwnersAreRefused)
{
    // Inner names itself; A and B name each other.
    WriteList("main.res", R"(<ResourceList Name="ResourceList:Inner" FileName="Inner"/>
                             <ResourceList Name="ResourceList:A" FileName="A"/>)");
    WriteList("Inner.res", R"(<ResourceList Name="ResourceList:Inner" FileName="Inner"/>
                              <TestKind Name="T:x" FileName="x"/>)");
    WriteList("A.res", R"(<ResourceList Name="ResourceList:B" FileName="B"/>)");
    WriteList("B.res",
              R"(<ResourceList Name="ResourceList:A" FileName="A"/><TestKind Name="T:y" FileName="y"/>)");
    CaptureLog();
    manager.LoadDescriptors("main.res", "G");
    const std::string log = TakeLog();
    EXPECT_NE(log.find("\"ResourceList:Inner\" is declared inside its own list"), std::string::npos) << log;
    EXPECT_EQ(Describe(manager.GetResource("ResourceList:Inner")->GetChildren()),
              (std::vector<std::string>{"T:x=Root\\x.tst"}));
    EXPECT_EQ(Describe(manager.GetResource("ResourceList:B")->GetChildren()),
              (std::vector<std::string>{"T:y=Root\\y.tst"}));
    // Count 1 shows that the refused entries added no declaration. An extra one would keep the
    // resource alive after the unload below.
    for (const char* name : {"ResourceList:Inner", "T:x", "ResourceList:A", "ResourceList:B", "T:y"})
        EXPECT_EQ(manager.GetResource(name)->GetDescriptorCount(), 1u) << name;
    manager.UnloadDescriptors("main.res");
    for (const char* name : {"ResourceList:Inner", "T:x", "ResourceList:A", "ResourceList:B", "T:y"})
        EXPECT_FALSE(manager.HasResource(name)) << name;
}

// Each file Li.res names only L(i+1), so the nesting depth grows by one per file. If the limit
// were 8, the files L0 to L7 would be read, L8 would be registered without its file being read,
// and L9 would never be registered.
TEST_F(ResourceListReader, ChainOfNestedListsStopsAtTheNestingLimit)
{
    // The chain is longer than the limit, so the files past it do exist. The reading can then only
    // stop because of the limit, not because a file is missing.
    const int kChain = int(CResourceListReader::kMaxNesting) + 4;
    WriteList("main.res", R"(<ResourceList Name="ResourceList:L0" FileName="L0"/>)");
    for (int i = 0; i < kChain; ++i)
        WriteList("L" + std::to_string(i) + ".res", "<ResourceList Name=\"ResourceList:L" +
                                                        std::to_string(i + 1) + "\" FileName=\"L" +
                                                        std::to_string(i + 1) + "\"/>");
    CaptureLog();
    manager.LoadDescriptors("main.res", nullptr);
    const std::string log = TakeLog();
    const std::string last = "ResourceList:L" + std::to_string(CResourceListReader::kMaxNesting);
    const std::string beyond = "ResourceList:L" + std::to_string(CResourceListReader::kMaxNesting + 1);
    EXPECT_TRUE(manager.HasResource(last.c_str()));
    EXPECT_TRUE(manager.GetResource(last.c_str())->GetChildren().empty());
    EXPECT_FALSE(manager.HasResource(beyond.c_str()));
    EXPECT_NE(log.find("nested too deep"), std::string::npos) << log;
    // Unloading has to go down the whole chain: the first and the deepest registered list must
    // both be gone.
    manager.UnloadDescriptors("main.res");
    EXPECT_FALSE(manager.HasResource("ResourceList:L0"));
    EXPECT_FALSE(manager.HasResource(last.c_str()));
}

// A nested list that fails does not fail its parent. The entry stays registered and in the group,
// just without children, and reading goes on with T:a.
TEST_F(ResourceListReader, NestedListThatCannotBeReadLeavesItsEntryWithoutChildren)
{
    WriteList("main.res", R"(<ResourceList Name="ResourceList:Missing" FileName="Missing"/>
                             <TestKind Name="T:a" FileName="a"/>)");
    CaptureLog();
    EXPECT_EQ(LoadIntoGroup("main.res"),
              (std::vector<std::string>{"ResourceList:Missing=Root\\Missing.res", "T:a=Root\\a.tst"}));
    EXPECT_NE(TakeLog().find("No such file: Root\\Missing.res"), std::string::npos);
    EXPECT_TRUE(manager.GetResource("ResourceList:Missing")->GetChildren().empty());
}

// File text that cannot be read as a list. It is written as it stands, without the Resources
// element that WriteList would add.
struct BrokenCase
{
    const char* label;
    const char* text;
};

// The document has to parse as a whole before any entry is declared. In the unclosed root case the
// T:a entry is complete and comes before the error, yet it must not be registered. A file with
// only a comment fails too, as it has no root element.
TEST_F(ResourceListReader, ListsThatCannotBeReadFailWithAMessage)
{
    const BrokenCase cases[] = {
        {"empty file", ""},
        {"only a comment", "<!-- nothing here -->"},
        {"unclosed root", R"(<Resources><TestKind Name="T:a" FileName="a"/>)"},
        {"not XML", "Name=T:a FileName=a"},
        {"mismatched tags", R"(<Resources><TestKind Name="T:a" FileName="a"></Resources>)"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.label);
        Write("broken.res", c.text);
        std::vector<CResourceBase*> declared;
        CaptureLog();
        EXPECT_FALSE(ReadResourceList(manager, "broken.res", declared));
        // The message must give the full path including the root, since that is what tells a user
        // which file is broken.
        EXPECT_NE(TakeLog().find("Root\\broken.res"), std::string::npos);
        EXPECT_TRUE(declared.empty());
        EXPECT_FALSE(manager.HasResource("T:a"));
    }
}

TEST_F(ResourceListReader, MissingListChangesNothing)
{
    std::vector<CResourceBase*> declared;
    CaptureLog();
    EXPECT_FALSE(ReadResourceList(manager, "nowhere.res", declared));
    manager.LoadDescriptors("nowhere.res", "G");
    EXPECT_NE(TakeLog().find("No such file: Root\\nowhere.res"), std::string::npos);
    EXPECT_TRUE(declared.empty());
    // Nothing was recorded for the file, and no group was made for it.
    EXPECT_FALSE(manager.HasGroup("G"));
    // Unloading a file that was never read must do nothing and not fail.
    manager.UnloadDescriptors("nowhere.res");
}

// Runs the whole way from list to usable data for three kinds: declare, request, load in the
// background, then read the content.
TEST_F(ResourceListReader, DeclaredKindsLoadOnTheBackgroundLoaderAndFinish)
{
    manager.AddLoader(new CResourceXmlFile::CLoader());
    manager.AddLoader(new ResourceJsonFile::Loader());
    // The explicit directory leaves out the kind folders, so the files can lie directly in Data.
    // The buffer's name is used with its own extension, while "settings" becomes settings.xml.z
    // because of Zipped and "table" becomes table.json.
    WriteList("kinds.res", R"(<Directory Path="Data" ExplicitDir="True">
        <Buffer Name="Buffer:Data.Blob" FileName="blob.bin"/>
        <XmlFile Name="XmlFile:Data.Settings" FileName="settings" Zipped="True"/>
        <JsonFile Name="JsonFile:Data.Table" FileName="table"/></Directory>)");
    Write("Data/blob.bin", "blob");
    Write("Data/settings.xml.z", ZFile("<Settings Volume=\"3\"/>"));
    Write("Data/table.json", R"({"rows": 2})");
    manager.LoadDescriptors("kinds.res", "G");
    // Declaring loads nothing. The group must be requested first, because LoadAsyncRequested
    // starts only what has been requested.
    manager.RequestGroup("G", true, false);
    manager.LoadAsyncRequested();
    ASSERT_TRUE(ResourceTest::UpdateUntilLoaded(manager));
    auto* blob = manager.GetResource<CResourceBuffer>("Buffer:Data.Blob");
    auto* settings = manager.GetResource<CResourceXmlFile>("XmlFile:Data.Settings");
    auto* table = manager.GetResource<ResourceJsonFile>("JsonFile:Data.Table");
    ASSERT_TRUE(blob && settings && table);
    ASSERT_TRUE(blob->IsLoaded() && settings->IsLoaded() && table->IsLoaded());
    // Read as a zero-ended string, so this also needs a zero byte right after the four bytes of
    // the blob.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->GetData())), "blob");
    EXPECT_EQ(settings->GetDocument()->FirstChildElement("Settings")->IntAttribute("Volume"), 3);
    // The text {"rows": 2} has 11 characters, so the size counts the text without a terminating
    // zero.
    EXPECT_EQ(table->GetSize(), 11u);
}

// Adds nothing to the fixture. It only gives the tests of the list resource a suite name of their
// own with the same setup.
class ResourceListResource : public ResourceListReader
{
};

// Declaring a list reads its file for the children, while loading the list resource fills GetList
// by looking up names. The two differ: the lookup ignores conditions and kinds, drops names that
// are not registered and keeps duplicates. T:never and the nameless entry drop out, and the
// Mystery element adds T:x a second time.
TEST_F(ResourceListResource, LoadedListHoldsTheRegisteredNamesInFileOrder)
{
    WriteList("other.res", R"(<TestKind Name="T:other" FileName="o"/>)");
    WriteList("main.res", R"(<ResourceList Name="ResourceList:Inner" FileName="Inner"/>)");
    WriteList("Inner.res", R"(<TestKind Name="T:x" FileName="x"/>
        <Directory Path="D"><TestKind Name="T:y" FileName="y"/></Directory>
        <Condition Debug="True"><TestKind Name="T:other" FileName="o"/><TestKind Name="T:never" FileName="n"/>
        </Condition><TestKind FileName="nameless"/><Mystery Name="T:x" FileName="again"/>)");
    // Registers T:other from elsewhere, because the Condition keeps Inner.res from declaring it.
    // Without this the loaded list would hold three entries instead of four.
    manager.LoadDescriptors("other.res", nullptr);
    manager.LoadDescriptors("main.res", nullptr);
    auto* list = manager.GetResource<CResourceDescriptorList>("ResourceList:Inner");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(list->GetList(), nullptr);
    EXPECT_EQ(list->GetMemorySize(), 0u);

    manager.RequestResource(list, false, false);
    manager.LoadSyncRequested();
    ASSERT_TRUE(list->IsLoaded());
    ASSERT_NE(list->GetList(), nullptr);
    // Names in Condition blocks count too, but only when registered; any element with a Name does.
    EXPECT_EQ(Describe(*list->GetList()),
              (std::vector<std::string>{"T:x=Root\\x.tst", "T:y=Root\\D\\Tests\\y.tst", "T:other=Root\\o.tst",
                                        "T:x=Root\\x.tst"}));
    // The size comes from the vector's capacity, not its length, at 8 bytes per pointer. Four
    // entries need at least 4 * 8 = 32 bytes, and the vector may have reserved more.
    EXPECT_EQ(list->GetMemorySize(), list->GetList()->capacity() * 8);
    EXPECT_GE(list->GetMemorySize(), 32u);

    // Dropping the only request makes the list unused, and only then does UnloadUnused free it.
    // The resource stays declared and goes back to the state checked before loading.
    manager.ReleaseResource(list, false, false);
    manager.UnloadUnused();
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(list->GetList(), nullptr);
    EXPECT_EQ(list->GetMemorySize(), 0u);
}

// The loader is looked up in lower case to show that kind names ignore case here too.
TEST_F(ResourceListResource, LoaderMakesListsWithTheResExtensionAndNoFolder)
{
    auto* loader = static_cast<CResourceDescriptorList::Loader*>(manager.FindLoader("resourcelist"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetManager(), &manager);
    EXPECT_EQ(loader->GetChildListStart("x"), nullptr);
    EXPECT_EQ(loader->GetChildListMode("x"), -1);
    // The caller owns the resource that ParseParams returns, so the unique_ptr deletes it at the
    // end of the test.
    std::unique_ptr<CResourceBase> r(loader->ParseParams("ResourceList:X", "Lists\\X", nullptr, false));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetPath().CStr(), "Root\\Lists\\X.res");
    EXPECT_STREQ(r->GetTypeName().CStr(), "ResourceList");
    EXPECT_TRUE(r->HasChildren());
    EXPECT_FALSE(r->GetParams()->explicitDir);
}

// Load returns false in both cases, so the difference shows only after FinishLoad. A missing file
// leaves the resource not loaded, while a file that exists but does not parse leaves it loaded
// with an empty list. Code that uses the list therefore cannot take a loaded state as proof that
// the file was good.
TEST_F(ResourceListResource, FileThatCannotBeReadLoadsNothingAndBrokenFileGivesAnEmptyList)
{
    auto* loader = manager.FindLoader("ResourceList");
    std::unique_ptr<CResourceBase> missing(loader->ParseParams("ResourceList:M", "Missing", nullptr, true));
    CaptureLog();
    EXPECT_FALSE(missing->Load());
    missing->FinishLoad();
    EXPECT_NE(TakeLog().find("No such file: Root\\Missing.res"), std::string::npos);
    EXPECT_FALSE(missing->IsLoaded());

    Write("Broken.res", R"(<Resources><TestKind Name="T:a" FileName="a">)");
    std::unique_ptr<CResourceBase> broken(loader->ParseParams("ResourceList:B", "Broken", nullptr, true));
    CaptureLog();
    EXPECT_FALSE(broken->Load());
    broken->FinishLoad();
    EXPECT_NE(TakeLog().find("does not parse"), std::string::npos);
    ASSERT_TRUE(broken->IsLoaded());
    // The list must be empty although a T:a element comes before the error, so nothing is kept
    // from a half-parsed file.
    EXPECT_TRUE(static_cast<CResourceDescriptorList*>(broken.get())->GetList()->empty());
}
}
