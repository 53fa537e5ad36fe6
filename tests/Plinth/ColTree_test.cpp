// Collision trees: what each file version holds, box queries on a small tree, and files whose
// counts or indices do not hold, which leave the tree invalid, or whose magic or length is fatal.
#include "Plinth/ColTree.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "geometrywriter/ColTreeWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using ColTreeWriter::Box;
using ColTreeWriter::kNoChild;
using ColTreeWriter::Node;
using ColTreeWriter::Tree;

// The depth of the walk stack for every tree here except the chains, far more than the two levels
// of SmallTree.
constexpr int32_t kCapacity = 200;

Box MakeBox(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return Box{{x0, y0, z0}, {x1, y1, z1}};
}

// Two leaves under the root: node 1 holds elements 0 and 1 (and element 4, which lies outside
// node 1's box), node 2 holds elements 2, 3 and again 0.
Tree SmallTree()
{
    Tree tree;
    tree.name = "Galley";
    tree.data = "abc";
    tree.elements = {MakeBox(0, 0, 0, 1, 1, 1), MakeBox(2, 0, 0, 3, 1, 1), MakeBox(5, 0, 0, 6, 1, 1),
                     MakeBox(5, 5, 0, 6, 6, 1), MakeBox(10, 0, 0, 11, 1, 1)};
    // Nodes refer to runs of this list, and the list refers to elements. The last two numbers of a
    // node are its first entry and its entry count: {3, 3} means entries 3 to 5, which are
    // elements 2, 3 and 0.
    tree.entries = {0, 1, 4, 2, 3, 0};
    Node root{MakeBox(0, 0, 0, 6, 6, 1), {1, 2}, 0, 0};
    Node left{MakeBox(0, 0, 0, 3, 1, 1), {kNoChild, kNoChild}, 0, 3};
    Node right{MakeBox(5, 0, 0, 6, 6, 1), {kNoChild, kNoChild}, 3, 3};
    tree.nodes = {root, left, right};
    tree.flags = {1, 2, 3};
    return tree;
}

// A chain of `count` nodes, each the only child of the one before.
Tree Chain(uint32_t count)
{
    Tree tree;
    // For a count of 3 the first links are 1, 2 and none, so the tree has exactly as many levels
    // as nodes.
    for (uint32_t i = 0; i < count; ++i)
        tree.nodes.push_back(
            Node{MakeBox(0, 0, 0, 1, 1, 1), {i + 1 < count ? i + 1 : kNoChild, kNoChild}, 0, 0});
    return tree;
}

class ColTreeFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In this style a death test runs the test binary afresh in the child instead of going on
        // from a bare fork, so the child goes through this set-up itself.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        VFS::Mount(&m_Volume, VFS::kMountFront);
    }
    // Runs before the fixture's members are destroyed, so the volume is taken out of the file
    // system while it still exists.
    void TearDown() override { VFS::Unmount(&m_Volume); }

    // Each call writes its bytes under the same name, so the file from the call before is replaced
    // and all log messages name "tree.bct".
    std::unique_ptr<CColTree> Load(const std::string& bytes, int32_t capacity = kCapacity)
    {
        m_Dir.WriteFile("tree.bct", bytes);
        return std::make_unique<CColTree>("tree.bct", capacity);
    }

    // Must stay declared before m_Volume: members are initialised in this order, and the volume is
    // built from the path of this directory.
    TestSupport::TempDir m_Dir;
    CVolumeDir_Ios m_Volume{m_Dir.Path().c_str()};
};

TEST_F(ColTreeFiles, EachVersionReadsItsFields)
{
    struct Case
    {
        uint16_t version;
        const char* name;
        const char* data;
        std::vector<uint8_t> flags;
    };
    // Version 256 brings back neither flags nor name and data, 257 adds the flags, and 258 the
    // name and data. What a version lacks reads as zero or empty; 300 reads like 258.
    const Case cases[] = {
        {256, "", "", {0, 0, 0}},
        {257, "", "", {1, 2, 3}},
        {258, "Galley", "abc", {1, 2, 3}},
        {300, "Galley", "abc", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Tree source = SmallTree();
        source.version = c.version;
        auto tree = Load(ColTreeWriter::Encode(source));
        ASSERT_TRUE(tree->IsValid());
        EXPECT_EQ(tree->GetVersion(), c.version);
        EXPECT_EQ(tree->GetName(), c.name);
        EXPECT_EQ(std::string(tree->GetData().begin(), tree->GetData().end()), c.data);
        EXPECT_EQ(tree->GetElementCount(), 5u);
        EXPECT_EQ(tree->GetEntryCount(), 6u);
        ASSERT_EQ(tree->GetNodeCount(), 3u);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(tree->GetNodeFlags(i), c.flags[i]) << i;
        // Node 2 and element 4 are the last of their lists, so an earlier record read with the
        // wrong size would shift them and show here.
        const CColTree::Node& right = tree->GetNode(2);
        EXPECT_EQ(right.box.min.x, 5.0f);
        EXPECT_EQ(right.box.max.y, 6.0f);
        EXPECT_EQ(right.children[0], CColTree::kNoChild);
        EXPECT_EQ(right.firstEntry, 3u);
        EXPECT_EQ(right.entryCount, 3u);
        EXPECT_EQ(tree->GetElement(4).min.x, 10.0f);
    }
}

TEST_F(ColTreeFiles, AFileWithoutNodesLoadsEmpty)
{
    auto tree = Load(ColTreeWriter::Encode(Tree{}));
    ASSERT_TRUE(tree->IsValid());
    EXPECT_EQ(tree->GetNodeCount(), 0u);
    EXPECT_EQ(tree->GetElementCount(), 0u);
    // Without nodes there is no root to start from, so the query must return before it looks at
    // node 0.
    EXPECT_TRUE(tree->QueryBox({{0, 0, 0}, {1, 1, 1}}).empty());
}

TEST_F(ColTreeFiles, BoxQueriesFindTheOverlappingElementsOfOverlappingNodes)
{
    auto tree = Load(ColTreeWriter::Encode(SmallTree()));
    ASSERT_TRUE(tree->IsValid());
    struct Case
    {
        const char* what;
        CColTree::Box box;
        // Compared as a whole, so order and repeats matter: element 0 sits in both leaves but may
        // appear only once.
        std::vector<uint32_t> hits;
    };
    // Boxes that merely touch count as overlapping: the query from x = 1 to 2 meets the far face
    // of element 0 and the near face of element 1. Elements are tested one by one, so "right half"
    // leaves out element 0 although the right leaf lists it. Element 4 is never reached, because
    // the boxes of the root and of its leaf miss the query.
    const Case cases[] = {
        {"point in element 0", {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, {0}},
        {"box over elements 0 and 1", {{0.5f, 0.2f, 0.2f}, {2.5f, 0.8f, 0.8f}}, {0, 1}},
        {"box touching the faces of 0 and 1", {{1, 0, 0}, {2, 1, 1}}, {0, 1}},
        {"right half", {{4, -1, 0}, {7, 7, 1}}, {2, 3}},
        {"everything, element 0 listed twice", {{-1, -1, -1}, {7, 7, 2}}, {0, 1, 2, 3}},
        {"gap between the leaves", {{4, 0.5f, 0.5f}, {4, 0.5f, 0.5f}}, {}},
        {"above the root", {{0.5f, 0.5f, 2}, {0.5f, 0.5f, 2}}, {}},
        {"element 4 outside its node's box", {{10, 0, 0}, {11, 1, 1}}, {}},
    };
    // Twice over, so each query also shows that the previous one's marks do not hide nodes.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(tree->QueryBox(c.box), c.hits);
        }
    }
}

TEST_F(ColTreeFiles, TreesAsDeepAsTheWalkStackLoadAndDeeperOnesAreRefused)
{
    // Three levels on a stack of 3 is the largest tree that is still accepted. Its nodes have no
    // entries, so the query walks the full depth and finds nothing.
    auto fits = Load(ColTreeWriter::Encode(Chain(3)), 3);
    ASSERT_TRUE(fits->IsValid());
    EXPECT_EQ(fits->QueryBox({{0, 0, 0}, {1, 1, 1}}), std::vector<uint32_t>{});

    TestSupport::LogCapture log;
    // One level more is refused while loading, so a query never starts on a tree deeper than its
    // stack.
    auto deep = Load(ColTreeWriter::Encode(Chain(4)), 3);
    EXPECT_FALSE(deep->IsValid());
    EXPECT_EQ(deep->GetNodeCount(), 0u);
    EXPECT_TRUE(log.Contains("Collision tree \"tree.bct\": 4 levels deep, deeper than the walk's 3"))
        << log.Text();
}

TEST_F(ColTreeFiles, CountsAndIndicesThatDoNotHoldLeaveTheTreeInvalid)
{
    struct Case
    {
        const char* message;
        // Spoils one aspect of a fresh SmallTree before it is encoded. The lambdas capture
        // nothing, so they convert to this plain function pointer.
        void (*damage)(Tree&);
    };
    // Most index rows use the first value out of range, such as element 5 of 5 or node 3 of 3. The
    // range 4294967295 + 3 must be summed in more than 32 bits: wrapped, it would end at 2 and
    // pass the limit of 6. A node may not link itself or an earlier node, which rules out loops in
    // the walk.
    const Case cases[] = {
        {"\": 13 data bytes of 1 bytes do not fit in the 12 bytes left",
         [](Tree& t) {
             t.dataSize = 13;
             t.data.clear();
             t.elements.clear();
             t.entries.clear();
             t.nodes.clear();
         }},
        {"\": 1000 elements of 24 bytes do not fit in the", [](Tree& t) { t.elementCount = 1000; }},
        {"\": 4294967295 entries of 4 bytes do not fit in the", [](Tree& t) { t.entryCount = 0xFFFFFFFFu; }},
        {"\": 4 nodes of 65 bytes do not fit in the 195 bytes left", [](Tree& t) { t.nodeCount = 4; }},
        {"\": entry 2 names element 5 of 5", [](Tree& t) { t.entries[2] = 5; }},
        {"\": node 2 hands out entries 3 to 7 of 6", [](Tree& t) { t.nodes[2].entryCount = 4; }},
        {"\": node 2 hands out entries 4294967295 to 4294967298 of 6",
         [](Tree& t) { t.nodes[2].firstEntry = 0xFFFFFFFFu; }},
        {"\": node 0 links node 3 of 3", [](Tree& t) { t.nodes[0].children[1] = 3; }},
        {"\": node 1 links node 1 of 3", [](Tree& t) { t.nodes[1].children[0] = 1; }},
        {"\": node 2 links node 0 of 3", [](Tree& t) { t.nodes[2].children[1] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Tree source = SmallTree();
        c.damage(source);
        TestSupport::LogCapture log;
        auto tree = Load(ColTreeWriter::Encode(source));
        EXPECT_FALSE(tree->IsValid());
        // Links can be checked only once the nodes are read, yet a refused tree reports no nodes,
        // elements or name, and queries on it find nothing.
        EXPECT_EQ(tree->GetNodeCount(), 0u);
        EXPECT_EQ(tree->GetElementCount(), 0u);
        EXPECT_TRUE(tree->GetName().empty());
        EXPECT_TRUE(tree->QueryBox({{-100, -100, -100}, {100, 100, 100}}).empty());
        const std::string text = log.Text();
        // The closing quote is left out here because each expected message begins with it.
        EXPECT_NE(text.find("Collision tree \"tree.bct"), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(ColTreeFiles, AMissingFileAWrongMagicAndAShortFileAreFatal)
{
    const std::string good = ColTreeWriter::Encode(SmallTree());
    EXPECT_DEATH(CColTree("gone.bct", kCapacity), "Failed to open \"gone.bct\"");
    std::string wrong = good;
    // Index 3 is the last character of the magic, and the message repeats the four characters as
    // read.
    wrong[3] = 'X';
    EXPECT_DEATH(Load(wrong), "Not a BCT file: BCTX");
    // Five bytes hold the magic and one byte more, so the file ends in the middle of what follows.
    // The pattern leaves the directory open, since its path is a temporary one.
    EXPECT_DEATH(Load(good.substr(0, 5)), "End of file on \"IosDir\\(.*\\)://\"");
}
}
