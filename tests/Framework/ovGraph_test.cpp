// Navigation graphs: both file formats with their link rules, the ".gra" to ".agr" fallback, the
// files read as empty graphs, the damaged files refused, and the Graph resource kind.
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Graph/ovGraph.h"
#include "Framework/Resources/Graph/ovResourceGraph.h"
#include "ResourceFileFixture.h"
#include "graphwriter/GraphWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvane;
namespace GW = GraphWriter;

namespace
{
// Each node's links by index, as "n: l l; n: l".
std::string Lists(const CGraph& graph)
{
    // Every node gets its number and a colon, even with no links, so "0: 0; 1:" would mean that
    // node 1 has none. The numbers after the colon are link indices, not neighbouring nodes.
    std::string text;
    for (size_t i = 0; i < graph.GetNodeCount(); ++i) {
        text += (i ? "; " : "") + std::to_string(i) + ":";
        for (uint32_t link : graph.GetNode(i).GetLinks())
            text += " " + std::to_string(link);
    }
    return text;
}

// Each link as "first-second/direction".
std::string Links(const CGraph& graph)
{
    // The links come in index order, so the text also fixes the order in which the loader numbers
    // them. The last figure is the loader's direction value, not the byte in the file.
    std::string text;
    for (size_t i = 0; i < graph.GetLinkCount(); ++i) {
        const CGraph::CLink& link = graph.GetLink(i);
        text += (i ? " " : "") + std::to_string(link.GetFirst()) + "-" + std::to_string(link.GetSecond()) +
                "/" + std::to_string(link.GetDirection());
    }
    return text;
}

// Three positioned nodes and five links, the fifth with the direction byte 0x00.
GW::GraGraph Triangle()
{
    GW::GraGraph graph;
    graph.skip = 3;
    graph.nodeDataSize = 12;
    graph.linkDataSize = 2;
    graph.nodes = {GW::Position(0, 0, 12), GW::Position(1, 0.5f, 12), GW::Position(-2, 4, 12)};
    // The direction bytes turn into loader values as follows: kForward gives 0, kBackward 1, and
    // both 0x17 and 0x00 give 2. Link 3 joins node 1 to itself.
    graph.links = {{0, 1, GW::kForward, "ab"},
                   {1, 2, GW::kBackward, "cd"},
                   {2, 0, 0x17, "ef"},
                   {1, 1, GW::kForward, "gh"},
                   {0, 2, 0x00, "ij"}};
    return graph;
}

// Version 1 stores links with their node. Node 0 links to node 2, which comes later in the file,
// and node 1 is given neither links nor user data.
GW::AgrGraph ThreeNodesVersion1()
{
    GW::AgrGraph graph;
    graph.version = 1;
    graph.block1 = "first";
    graph.block2 = "second block";
    graph.nodes.resize(3);
    graph.nodes[0].userData = GW::Position(5, 6);
    graph.nodes[0].links = {{0, 2, "to two"}};
    graph.nodes[2].links = {{0, 1, "back"}};
    return graph;
}

class Graphs : public ResourceTest::ResourceFiles
{
protected:
    // Write takes names below Root while Load needs them with it, so Path adds the prefix that Put
    // leaves out; both end at the same file.
    std::string Path(const std::string& name) { return "Root/Graphs/" + name; }
    void Put(const std::string& name, const std::string& bytes) { Write("Graphs/" + name, bytes); }
    // The triangle read into the graph, so that a later load shows what it leaves.
    void Filled(CGraph& graph)
    {
        Put("Filled.gra", GW::EncodeGra(Triangle()));
        ASSERT_TRUE(graph.Load(Path("Filled.gra").c_str()));
        ASSERT_EQ(graph.GetNodeCount(), 3u);
    }
};

TEST_F(Graphs, AGraphFileGivesItsNodesLinksDirectionsAndUserData)
{
    Put("Tri.gra", GW::EncodeGra(Triangle()));
    CGraph graph;
    ASSERT_TRUE(graph.Load(Path("Tri.gra").c_str()));
    ASSERT_EQ(graph.GetNodeCount(), 3u);
    EXPECT_EQ(Links(graph), "0-1/0 1-2/1 2-0/2 1-1/0 0-2/2");
    // Each link stands in the lists of both its ends: node 0 has link 0 as its first node and link
    // 2 as its second. Five links make ten entries, the 10 in the memory sum below, which comes to
    // 156 + 240 + 210 = 606 bytes.
    EXPECT_EQ(Lists(graph), "0: 0 2 4; 1: 0 1 3 3; 2: 1 2 4") << "a link to its own node is listed twice";
    Vector2 position{};
    ASSERT_TRUE(graph.GetNode(1).GetPosition(position)) << "the skipped bytes come before the user data";
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 0.5f);
    EXPECT_EQ(graph.GetNode(1).GetUserData().GetSize(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(graph.GetLink(2).GetUserData().GetData()), 2), "ef");
    EXPECT_EQ(graph.GetHeaderBlock1().GetSize(), 0u);
    // Nodes: 3 x (40 + 12) + 24 x 10 link entries; links: 5 x (40 + 2).
    EXPECT_EQ(graph.GetMemorySize(), 3u * 52 + 24u * 10 + 5u * 42);
}

TEST_F(Graphs, AnAStarFileOfVersion1ListsLinksPerNodeAndMayPointForward)
{
    Put("Nav.agr", GW::EncodeAgr(ThreeNodesVersion1()));
    CGraph graph;
    ASSERT_TRUE(graph.Load(Path("Nav.agr").c_str()));
    ASSERT_EQ(graph.GetNodeCount(), 3u);
    // Links are numbered in the order the nodes list them: node 0's becomes link 0 and node 2's
    // link 1. Node 1 still lists link 1, although the file gives it none, because it is that
    // link's second end.
    EXPECT_EQ(Links(graph), "0-2/0 2-1/0");
    EXPECT_EQ(Lists(graph), "0: 0; 1: 1; 2: 0 1");
    EXPECT_EQ(graph.GetNode(0).GetUserData().GetSize(), 20u);
    EXPECT_EQ(graph.GetLink(0).GetUserData().GetSize(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(graph.GetHeaderBlock2().GetData()), 12),
              "second block");
    Vector2 position{};
    ASSERT_TRUE(graph.GetNode(0).GetPosition(position));
    EXPECT_FLOAT_EQ(position.y, 6.0f);
}

TEST_F(Graphs, AnAStarFileOfVersion2HasItsLinksAfterTheSecondBlock)
{
    GW::AgrGraph file;
    file.block1 = "";
    file.block2 = "b";
    file.nodes.resize(2);
    file.links = {{1, 0, "x"}, {0, 1, "y"}};
    Put("Two.agr", GW::EncodeAgr(file));
    CGraph graph;
    ASSERT_TRUE(graph.LoadAStarFile(Path("Two.agr").c_str()));
    // The links keep the file's order, so 1-0 is link 0. The A* links written here name no
    // direction, and the loader reports 0 for them.
    EXPECT_EQ(Links(graph), "1-0/0 0-1/0");
    EXPECT_EQ(Lists(graph), "0: 0 1; 1: 0 1");
    EXPECT_EQ(graph.GetHeaderBlock1().GetData(), nullptr) << "an empty block holds no memory";
    EXPECT_EQ(graph.GetHeaderBlock2().GetSize(), 1u);
}

TEST_F(Graphs, AGraphPathWithoutItsFileReadsTheAStarFileOfThatName)
{
    Put("Level1.agr", GW::EncodeAgr(ThreeNodesVersion1()));
    CGraph graph;
    // The upper-case extension still counts as a graph path and leads to the ".agr" file.
    ASSERT_TRUE(graph.Load(Path("Level1.GRA").c_str()));
    EXPECT_EQ(graph.GetNodeCount(), 3u);

    Put("Both.gra", GW::EncodeGra(Triangle()));
    Put("Both.agr", GW::EncodeAgr(ThreeNodesVersion1()));
    ASSERT_TRUE(graph.Load(Path("Both.gra").c_str()));
    EXPECT_EQ(graph.GetLinkCount(), 5u) << "the graph file wins";

    CaptureLog();
    EXPECT_FALSE(graph.Load(Path("None.gra").c_str()));
    // The message names the ".agr" path because that is the file tried last. The failed load also
    // drops the triangle read before, so the graph ends with no nodes.
    EXPECT_NE(TakeLog().find("No such file: Root/Graphs/None.agr"), std::string::npos);
    EXPECT_EQ(graph.GetNodeCount(), 0u);
    CaptureLog();
    EXPECT_FALSE(graph.Load(Path("Both.txt").c_str()));
    EXPECT_NE(TakeLog().find("neither"), std::string::npos);
}

TEST_F(Graphs, ForeignMagicsAndVersionsGiveAnEmptyGraph)
{
    GW::AgrGraph version3 = ThreeNodesVersion1();
    version3.version = 3;
    std::string swapped = GW::EncodeGra(Triangle());
    // Only the first eight bytes of a valid graph file change, so it is the magic alone that makes
    // the loader give an empty graph.
    swapped.replace(0, 8, "A* graph");
    // The text case is 48 + 40 = 88 bytes, longer than the 64-byte header, so it is not refused as
    // too short. Unlike damage, a foreign magic or version counts as a successful load of nothing.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Other.gra", "Not a graph at all, though long enough to be one" + std::string(40, ' ')},
        {"Swapped.gra", swapped},
        {"Version3.agr", GW::EncodeAgr(version3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.bytes);
        CGraph graph;
        Filled(graph);
        EXPECT_TRUE(graph.Load(Path(c.name).c_str()));
        EXPECT_EQ(graph.GetNodeCount(), 0u);
        EXPECT_EQ(graph.GetLinkCount(), 0u);
    }
}

TEST_F(Graphs, UserDataOfSizeZeroHoldsNoMemory)
{
    GW::GraGraph bare;
    bare.nodeDataSize = 0;
    bare.nodes = {"", ""};
    bare.links = {{0, 1, GW::kForward, ""}};
    Put("Bare.gra", GW::EncodeGra(bare));
    CGraph graph;
    ASSERT_TRUE(graph.Load(Path("Bare.gra").c_str()));
    EXPECT_EQ(graph.GetNode(0).GetUserData().GetData(), nullptr);
    EXPECT_EQ(graph.GetLink(0).GetUserData().GetData(), nullptr);
    Vector2 position{};
    EXPECT_FALSE(graph.GetNode(0).GetPosition(position));
}

TEST_F(Graphs, DamagedFilesAreRefusedWithTheirReasonAndLeaveTheGraphEmpty)
{
    GW::GraGraph badLink = Triangle();
    badLink.links[4].second = 3;
    GW::AgrGraph badVersion1 = ThreeNodesVersion1();
    // This is the second link in file order, after node 0's, so the message calls it link 1
    // although it is the first of its node.
    badVersion1.nodes[2].links[0].second = 7;
    GW::AgrGraph badVersion2;
    badVersion2.nodes.resize(2);
    badVersion2.links = {{0, 2, ""}};
    const std::string triangle = GW::EncodeGra(Triangle());
    const std::string version1 = GW::EncodeAgr(ThreeNodesVersion1());
    std::string longBlock = version1;
    // The changed byte follows the header and makes block 1 claim more bytes than the file has.
    longBlock[GW::kAgrHeaderSize + 1] = '\x50';
    // The reason is looked for as a part of the logged message. "Nodes.gra" keeps 80 - 64 = 16
    // bytes after the header, where three nodes need at least 3 x 12 = 36; "Links.gra" lacks just
    // its last byte; the count cases claim far more nodes than the bytes after their headers can
    // hold.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"Link.gra", GW::EncodeGra(badLink), "link 4 joins the nodes 0 and 3 of 3"},
        {"Link1.agr", GW::EncodeAgr(badVersion1), "link 1 joins the nodes 2 and 7 of 3"},
        {"Link2.agr", GW::EncodeAgr(badVersion2), "link 0 joins the nodes 0 and 2 of 2"},
        {"Tiny.gra", "Grap", "shorter than its magic"},
        {"Header.gra", triangle.substr(0, 40), "shorter than its 64-byte header"},
        {"Header.agr", version1.substr(0, 30), "shorter than its 36-byte header"},
        {"Nodes.gra", triangle.substr(0, 80), "runs past its end"},
        {"Links.gra", triangle.substr(0, triangle.size() - 1), "runs past its end"},
        {"Count.gra", GW::GraHeader(1000, 0, 0, 0, 0, 64, 64), "1000 nodes and 0 links are more than"},
        {"Offset.agr", GW::AgrHeader(500, 2, 0, 0), "data offset 500 lies past its end"},
        {"Block.agr", longBlock, "ends inside header block 1"},
        {"Cut1.agr", version1.substr(0, version1.size() - 4), "ends inside a node's links"},
        {"Count.agr", GW::AgrHeader(36, 2, 70000, 0) + std::string(8, '\0'), "70000 nodes are more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.bytes);
        CGraph graph;
        Filled(graph);
        // Capturing starts after Filled, so the log holds only what the load under test reports.
        CaptureLog();
        EXPECT_FALSE(graph.Load(Path(c.name).c_str()));
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(graph.GetNodeCount(), 0u);
        EXPECT_EQ(graph.GetLinkCount(), 0u);
    }
}

TEST_F(Graphs, TheTextFormNamesNodesByPositionAndLinksByIndex)
{
    GW::GraGraph parsed;
    std::string error;
    // A link without a direction word is forward, 0 in the loader, while "both" gives 2. The line
    // that starts with a semicolon is a comment and adds nothing.
    ASSERT_TRUE(
        GW::ParseText("; a corridor\nnode 0 0\nnode 1 0.5\nlink 0 1\nlink 1 0 both\n", &parsed, &error))
        << error;
    Put("Text.gra", GW::EncodeGra(parsed));
    CGraph graph;
    ASSERT_TRUE(graph.Load(Path("Text.gra").c_str()));
    EXPECT_EQ(Links(graph), "0-1/0 1-0/2");
    // One node leaves 0 as the only valid index. This error names no line, unlike the one for a
    // node with a missing coordinate.
    EXPECT_FALSE(GW::ParseText("node 0 0\nlink 0 1\n", &parsed, &error));
    EXPECT_EQ(error, "a link joins the nodes 0 and 1 of 1");
    EXPECT_FALSE(GW::ParseText("node 0\n", &parsed, &error));
    EXPECT_EQ(error, "line 1: a node takes X and Y");
}

class GraphResource : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        loader = new CResourceGraph::CLoader();
        manager.AddLoader(loader);
    }
    CResourceGraph* Add(const char* fileName)
    {
        const std::string name = std::string("Graph:") + fileName;
        auto* resource = static_cast<CResourceGraph*>(
            loader->ParseParams(name.c_str(), fileName, Element("<Graph/>"), false));
        manager.AddResource(name.c_str(), resource);
        return resource;
    }
    static void Load(CResourceBase* resource)
    {
        // Both calls are made, in this order, before a test reads IsLoaded. No result is returned,
        // so a failed load shows only there and in the log.
        resource->Load();
        resource->FinishLoad();
    }

    CResourceGraph::CLoader* loader = nullptr;
};

TEST_F(GraphResource, LoadsTheGraphOfItsFolderOrTheAStarFileBesideIt)
{
    Write("Graphs/Cabin.gra", GW::EncodeGra(Triangle()));
    Write("Graphs/Level1.agr", GW::EncodeAgr(ThreeNodesVersion1()));
    CResourceGraph* cabin = Add("Cabin");
    // The path has backslashes though the file was written with forward slashes, and the folder
    // and extension are added to the bare name that Add was given.
    EXPECT_STREQ(cabin->GetPath().CStr(), "Root\\Graphs\\Cabin.gra");
    EXPECT_STREQ(cabin->GetTypeName().CStr(), "Graph");
    Load(cabin);
    ASSERT_TRUE(cabin->IsLoaded());
    EXPECT_EQ(cabin->GetMemorySize(), cabin->GetGraph()->GetMemorySize());
    EXPECT_GT(cabin->GetMemorySize(), 0u);
    // Level1 exists only as ".agr"; its two links show that this file was read.
    CResourceGraph* level = Add("Level1");
    Load(level);
    ASSERT_TRUE(level->IsLoaded());
    EXPECT_EQ(level->GetGraph()->GetLinkCount(), 2u);
    cabin->Unload();
    EXPECT_EQ(cabin->GetGraph(), nullptr);
    EXPECT_EQ(cabin->GetMemorySize(), 0u);
}

TEST_F(GraphResource, AForeignFileLoadsEmptyWhileMissingAndDamagedOnesLeaveItUnloaded)
{
    // 64 bytes fill the ".gra" header exactly, so the file is long enough and is turned away only
    // by its magic.
    Write("Graphs/Foreign.gra", std::string(64, 'x'));
    CResourceGraph* foreign = Add("Foreign");
    Load(foreign);
    ASSERT_TRUE(foreign->IsLoaded());
    EXPECT_EQ(foreign->GetGraph()->GetNodeCount(), 0u);

    GW::GraGraph broken = Triangle();
    broken.links[0].first = 9;
    Write("Graphs/Broken.gra", GW::EncodeGra(broken));
    for (const char* name : {"Missing", "Broken"}) {
        SCOPED_TRACE(name);
        CResourceGraph* resource = Add(name);
        CaptureLog();
        Load(resource);
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_NE(TakeLog().find(name), std::string::npos);
    }
}

TEST(GraphResourceKind, TheAssetModuleRegistersIt)
{
    CAssetModule module("");
    module.Init();
    // The lookup ignores case: the kind calls itself "Graph".
    CResourceLoader* loader = module.GetResourceManager()->FindLoader("graph");
    // A null loader and one of another type both give null here, and the assertion ends the test
    // before the pointer is used.
    ASSERT_NE(dynamic_cast<CResourceGraph::CLoader*>(loader), nullptr);
    EXPECT_STREQ(loader->GetFolder().CStr(), "Graphs\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".gra");
    module.Shutdown();
}
}
