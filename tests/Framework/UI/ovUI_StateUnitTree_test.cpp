// The state unit tree read from small documents, each over a tree that already holds an earlier one:
// nested and initial units among the units to create, units without an ID skipped with what they
// hold, repeated sections and repeated initial units.
#include "Framework/UI/ovUI_StateUnitTree.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using Orvane::UI::StateUnitTree;

// "A(B C) D": A shown with B and C inside it, then D.
std::string StateUnitForest(const std::vector<StateUnitTree::Node>& nodes)
{
    std::string text;
    for (const StateUnitTree::Node& node : nodes) {
        text += (text.empty() ? "" : " ") + node.name;
        if (!node.children.empty())
            text += "(" + StateUnitForest(node.children) + ")";
    }
    return text;
}

TEST(StateUnitTree, LoadReplacesTheTreeWithTheDocumentsUnitsAndShownForest)
{
    const struct
    {
        const char* what;
        const char* xml;
        std::set<std::string> unitsToLoad;
        const char* initialUnits;
        const char* log;
    } cases[] = {
        {"only initial units, all of them created",
         R"(<S><InitialUnits>
            <Unit ID="A"><Unit ID="B"/><Unit ID="C"/></Unit><Unit ID="D"/></InitialUnits></S>)",
         {"A", "B", "C", "D"},
         "A(B C) D",
         ""},
        {"nested units to load, depth first",
         R"(<S><LoadUnits>
            <Unit ID="A"><Unit ID="B"><Unit ID="C"/></Unit></Unit><Unit ID="D"/></LoadUnits></S>)",
         {"A", "B", "C", "D"},
         "",
         ""},
        {"a unit to load without ID takes its nested unit with it",
         R"(<S><LoadUnits>
            <Unit Name="A"><Unit ID="Hidden"/></Unit><Unit ID="B"/></LoadUnits></S>)",
         {"B"},
         "",
         "a \"Unit\" under \"LoadUnits\" has no \"ID\""},
        {"an initial unit without ID takes its nested unit with it",
         R"(<S><InitialUnits>
            <Unit><Unit ID="Hidden"/></Unit><Unit ID="B"/></InitialUnits></S>)",
         {"B"},
         "B",
         "a \"Unit\" under \"InitialUnits\" has no \"ID\""},
        {"a unit in both sections, shown twice",
         R"(<S><LoadUnits><Unit ID="A"/></LoadUnits>
            <InitialUnits><Unit ID="A"/><Unit ID="B"><Unit ID="A"/></Unit></InitialUnits></S>)",
         {"A", "B"},
         "A B(A)",
         ""},
        {"only the first of each section, names compared exactly",
         R"(<S>
            <InitialUnits><Unit ID="A"/><unit ID="Lower"/></InitialUnits>
            <LoadUnits><Unit ID="B"/></LoadUnits><loadunits><Unit ID="Lower"/></loadunits>
            <LoadUnits><Unit ID="Second"/></LoadUnits><InitialUnits><Unit ID="Second"/></InitialUnits>
            </S>)",
         {"A", "B"},
         "A",
         ""},
        {"a document without sections", "<S><Unit ID=\"Loose\"/></S>", {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StateUnitTree tree;
        ASSERT_TRUE(tree.Parse(R"(<S><LoadUnits><Unit ID="Earlier"/></LoadUnits>
            <InitialUnits><Unit ID="Earlier"/></InitialUnits></S>)"));
        TestSupport::LogCapture log;
        ASSERT_TRUE(tree.Parse(c.xml));
        EXPECT_EQ(tree.GetUnitsToLoad(), c.unitsToLoad);
        EXPECT_EQ(StateUnitForest(tree.GetInitialUnits()), c.initialUnits);
        const std::string logged = log.Take();
        if (*c.log)
            EXPECT_NE(logged.find(c.log), std::string::npos) << logged;
        else
            EXPECT_EQ(logged, "");
    }
}
}
