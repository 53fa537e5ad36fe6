// Graph and mask objects: following their Asset, the graph's node bounds under the unit factor, the
// mask they hand to hit tests, resources deleted under them, clones, and their method tables.
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovGraphObject.h"
#include "Framework/Layout/ovMaskObject.h"
#include "graphwriter/GraphWriter.h"
#include "maskwriter/MaskWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace LayoutTest;
namespace GW = GraphWriter;

namespace
{
// Each resource here is first written as a real file, then declared to the manager without being
// loaded. A test calls Load itself, so it can look at an object before, during and after the time
// its resource holds data. Make builds the object and binds it to its Asset.
class GraphMaskObjects : public LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        // The typed pointers are kept beside the manager because Declare needs the loader that
        // matches the resource kind.
        m_Graphs = new CResourceGraph::CLoader();
        m_Masks = new CResourceMask::CLoader();
        manager.AddLoader(m_Graphs);
        manager.AddLoader(m_Masks);
    }

    // Graphs/<name>.gra with nodes at the points (8 bytes of user data each, or 4: no positions).
    CResourceGraph* AddGraph(const char* name, const std::vector<Vector2>& points, uint32_t dataSize = 8)
    {
        GW::GraGraph graph;
        // The header's data size and the length of each record must agree, so the same dataSize
        // also cuts the strings below. With 4, half of the 8 bytes of a position are dropped and
        // no full point is left.
        graph.nodeDataSize = dataSize;
        for (const Vector2& point : points)
            graph.nodes.push_back(GW::Position(point.x, point.y).substr(0, dataSize));
        Write(std::string("Graphs/") + name + ".gra", GW::EncodeGra(graph));
        return Declare<CResourceGraph>(m_Graphs, "Graph:", name);
    }
    CResourceMask* AddMask(const char* name, const std::string& text)
    {
        MaskWriter::Mask mask;
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so a bad picture is
        // reported here with its error text and the helper still goes on.
        EXPECT_TRUE(MaskWriter::ParseText(text, false, 1, &mask, &error)) << error;
        Write(std::string("Masks/") + name + ".msk", MaskWriter::Encode(mask));
        return Declare<CResourceMask>(m_Masks, "Mask:", name);
    }
    // Joins kind and name into the resource name, so "Graph:" and "Corridor" give
    // "Graph:Corridor". The cast is unchecked: R has to be the class that the given loader
    // creates. The result is registered but holds no data until Load.
    template <class R> R* Declare(CResourceLoader* loader, const char* kind, const char* name)
    {
        const std::string full = std::string(kind) + name;
        auto* resource = static_cast<R*>(loader->ParseParams(full.c_str(), name, nullptr, false));
        manager.AddResource(full.c_str(), resource);
        return resource;
    }
    // Asset is set before Refresh, because the refresh is where the object takes up the resource.
    // A null asset is accepted and gives an unbound object. The property lookup is not checked, so
    // T must have an Asset property of this type.
    template <class T> std::unique_ptr<T> Make(CResourceBase* asset, CAppContext* context)
    {
        auto object = std::make_unique<T>(context);
        object->SetName("Object");
        object->template FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(asset);
        object->Refresh();
        return object;
    }

    CResourceGraph::CLoader* m_Graphs = nullptr;
    CResourceMask::CLoader* m_Masks = nullptr;
    // As a fixture member it outlives the objects, which are locals of the test bodies.
    std::unique_ptr<CAppContext> m_Context;
};

// The nodes span 1 by 0.5, and a margin of 0.02 on each side makes that 1.04 by 0.54. The offset
// is the middle of the nodes, (0.5, 0.25). Multiplied by 0.5625 for portrait, the width becomes
// 0.585 and the height 0.30375.
TEST_F(GraphMaskObjects, GraphBoundsHoldEveryPositionedNodeWithAMargin)
{
    CResourceGraph* graph = AddGraph("Corridor", {{0.0f, 0.0f}, {1.0f, 0.5f}});
    ASSERT_TRUE(Load(graph));
    const struct
    {
        bool portrait;
        Vector2 size;
        Vector2 offset;
    } cases[] = {
        {false, {1.04f, 0.54f}, {0.5f, 0.25f}},
        // In portrait the aspect factor 1080 / 1920 scales the nodes and the margin alike.
        {true, {0.585f, 0.30375f}, {0.28125f, 0.140625f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        Portrait(c.portrait);
        // The orientation is switched before the context is made. The object of the previous turn
        // has already gone with its scope, so replacing the context leaves no object pointing at
        // the old one.
        m_Context = std::make_unique<CAppContext>();
        const auto object = Make<CGraphObject>(graph, m_Context.get());
        EXPECT_EQ(object->GetResource(), graph);
        EXPECT_EQ(object->GetGraph(), graph->GetGraph());
        EXPECT_TRUE(object->ResourcesAvailable());
        ExpectNear(object->GetBoundsSize(), c.size);
        ExpectNear(object->GetBoundsOffset(), c.offset);
    }
}

// Bounds are asked for again after each change with no Refresh in between, so they have to come
// from the graph's present state. Without loaded data they fall back to the base size and a zero
// offset.
TEST_F(GraphMaskObjects, GraphBoundsFollowTheGraphAsItLoadsAndUnloads)
{
    m_Context = std::make_unique<CAppContext>();
    CResourceGraph* graph = AddGraph("Late", {{-1.0f, -1.0f}, {1.0f, 1.0f}});
    const auto object = Make<CGraphObject>(graph, m_Context.get());
    EXPECT_FALSE(object->ResourcesAvailable());
    ExpectNear(object->GetBoundsSize(), object->GetBaseSize());
    ASSERT_TRUE(Load(graph));
    // The nodes lie 2 apart on both axes, and twice the margin of 0.02 gives 2.04.
    ExpectNear(object->GetBoundsSize(), Vector2{2.04f, 2.04f});
    graph->Unload();
    ExpectNear(object->GetBoundsSize(), object->GetBaseSize());
    ExpectNear(object->GetBoundsOffset(), Vector2{0.0f, 0.0f});

    // Four bytes per node cannot hold two floats. If this node were still placed at (3, 3), the
    // bounds would be centred there and have only the margin as their size.
    CResourceGraph* unplaced = AddGraph("Unplaced", {{3.0f, 3.0f}}, 4);
    ASSERT_TRUE(Load(unplaced));
    object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(unplaced);
    object->SetSize(Vector2{0.3f, 0.2f});
    // Nodes without positions add nothing.
    ExpectNear(object->GetBoundsSize(), Vector2{0.3f, 0.2f});
}

// Binding, requesting and loading are separate steps: the resource is known at once, the request
// only raises a count, and the mask pointer stays null until the data is loaded.
TEST_F(GraphMaskObjects, TheMaskObjectHandsOutTheLoadedMask)
{
    m_Context = std::make_unique<CAppContext>();
    CResourceMask* resource = AddMask("Door", "#.\n.#\n");
    const auto object = Make<CMaskObject>(resource, m_Context.get());
    EXPECT_EQ(object->GetMaskResource(), resource);
    EXPECT_EQ(object->GetMask(), nullptr);
    object->RequestResources();
    EXPECT_EQ(resource->GetRequestCount(), 1);
    ASSERT_TRUE(Load(resource));
    EXPECT_TRUE(object->ResourcesAvailable());
    ASSERT_EQ(object->GetMask(), resource->GetMask());
    EXPECT_EQ(object->GetMask()->GetValue(0, 1, 0), 255);
    // Gives back the one request taken above, so the count returns to 0 before the unload.
    object->ReleaseResources();
    EXPECT_EQ(resource->GetRequestCount(), 0);
    resource->Unload();
    EXPECT_EQ(object->GetMask(), nullptr);
    EXPECT_FALSE(object->ResourcesAvailable());

    // Clone returns a raw pointer that the caller must own. The copy has the name and the bound
    // resource at once, without a Refresh of its own and although the mask is unloaded by now.
    const std::unique_ptr<IObject> copy(object->Clone());
    EXPECT_EQ(static_cast<CMaskObject*>(copy.get())->GetMaskResource(), resource);
    EXPECT_STREQ(copy->GetName(), "Object");
}

TEST_F(GraphMaskObjects, AnAssetOfAnotherKindBindsNothingAndIsReportedOnce)
{
    m_Context = std::make_unique<CAppContext>();
    CResourceGraph* graph = AddGraph("Nav", {{0.0f, 0.0f}});
    // Capture starts after the graph is declared, so the log covers the binding alone. Make
    // refreshes once and the next line refreshes again, which gives a repeated report the chance
    // to show.
    CaptureLog();
    const auto object = Make<CMaskObject>(graph, m_Context.get());
    object->Refresh();
    const std::string log = TakeLog();
    EXPECT_EQ(object->GetMaskResource(), nullptr);
    const std::string line = "the asset \"Graph:Nav\" is no mask";
    // This must be fatal: if the line were missing, find and rfind would both return npos and the
    // comparison below would pass. When the line is there, equal positions mean that it occurs
    // once.
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

// Both resources are loaded and bound before they are deleted, so a stale pointer would still lead
// to real data. The bounds must drop from the node span to the base size.
TEST_F(GraphMaskObjects, AResourceDeletedUnderTheObjectsIsForgotten)
{
    m_Context = std::make_unique<CAppContext>();
    CResourceGraph* graph = AddGraph("Gone", {{0.0f, 0.0f}, {1.0f, 0.0f}});
    CResourceMask* mask = AddMask("Gone", "#\n");
    ASSERT_TRUE(Load(graph));
    ASSERT_TRUE(Load(mask));
    const auto graphObject = Make<CGraphObject>(graph, m_Context.get());
    const auto maskObject = Make<CMaskObject>(mask, m_Context.get());
    manager.DeleteResource(graph);
    manager.DeleteResource(mask);
    EXPECT_EQ(graphObject->GetResource(), nullptr);
    EXPECT_EQ(graphObject->GetGraph(), nullptr);
    ExpectNear(graphObject->GetBoundsSize(), graphObject->GetBaseSize());
    EXPECT_EQ(maskObject->GetMaskResource(), nullptr);
    EXPECT_FALSE(maskObject->ResourcesAvailable());
    // The objects hold no registration, so going now touches nothing that is gone.
}

TEST_F(GraphMaskObjects, TheMethodTablesHoldOnlyGetBaseObject)
{
    m_Context = std::make_unique<CAppContext>();
    // The id is set before the state is created, and both the id and the current state are reset
    // after the inner scope has destroyed it, so later tests start from neutral values.
    LuaState::SetCurrentId(1);
    {
        LuaState state(true);
        // Declared after the state, so they go first.
        const auto graph = Make<CGraphObject>(nullptr, m_Context.get());
        const auto mask = Make<CMaskObject>(nullptr, m_Context.get());
        // Push leaves the wrapped object on the Lua stack, and lua_setglobal pops it, so the stack
        // is level again before the script runs.
        LuaExposed<CGraphObject>::Push(state.m_Interpreter, graph.get());
        lua_setglobal(state.m_Interpreter, "graph");
        LuaExposed<CMaskObject>::Push(state.m_Interpreter, mask.get());
        lua_setglobal(state.m_Interpreter, "mask");
        // The checks are asserts inside the chunk, and a result of 0 means that they held.
        // rawequal ignores any __eq metamethod, so asking twice for the base must give the very
        // same Lua value, not just an equal one.
        EXPECT_EQ(
            state.RunString("for _, pair in ipairs({{graph, 'CGraphObject'}, {mask, 'CMaskObject'}}) do\n"
                            "  local object, name = pair[1], pair[2]\n"
                            "  assert(getmetatable(object).__type == 'Orvane::Layout::' .. name)\n"
                            "  local base = object:GetBaseObject()\n"
                            "  assert(getmetatable(base).__type == 'Orvane::Layout::IObject')\n"
                            "  assert(rawequal(base, object:GetBaseObject()))\n"
                            "end\n",
                            "kinds", 0),
            0);
    }
    LuaState::SetCurrent(nullptr);
    LuaState::SetCurrentId(0);
}
}
