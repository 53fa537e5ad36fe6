// The background loader of container render objects over loaded layouts: building on its thread,
// clones of a repeated layout, names already taken, the hand-over once idle with the text objects
// joining the bus only then, requests after a reset, one request per step, what its destruction
// deletes, and the callers' mistakes it stops on.
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Framework/Layout/LayoutFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

// Named, so that the helpers meet no others of the unity batch.
namespace ContainerRenderObjectLoaderTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Utilities::ContainerRenderObjectLoader;

// What the bus saw, with the thread each call came on.
struct BusCall
{
    Orvane::IEventHandler* handler;
    std::thread::id thread;
};
Orvane::CEventDispatcher* g_Bus = nullptr;
std::vector<BusCall>* g_Added = nullptr;
std::vector<BusCall>* g_Removed = nullptr;

int32_t BusEventId(const char*)
{
    return -1;
}
void BusAdd(Orvane::IEventHandler* handler)
{
    g_Added->push_back({handler, std::this_thread::get_id()});
    g_Bus->AddHandler(handler, true);
}
void BusRemove(Orvane::IEventHandler* handler)
{
    g_Removed->push_back({handler, std::this_thread::get_id()});
    g_Bus->RemoveHandler(handler);
}
constexpr Skyhaul::EventBusHooks kBusHooks{&BusEventId, &BusAdd, &BusRemove};

std::string Object(const char* type, const char* name)
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name +
           "\"><Properties></Properties></Object>";
}

struct Request
{
    const char* layout;
    const char* name;
};

class ContainerRenderObjectLoaders : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        g_Bus = &m_Bus;
        g_Added = &m_Added;
        g_Removed = &m_Removed;
        Skyhaul::SetEventBusHooks(&kBusHooks);
        // A: a sprite and a text; B: a sprite.
        LoadLayout("Layout2D:A", "A",
                   LayoutTest::LayoutXml("1.8", Object("Sprite2D", "S") + Object("Text", "T")));
        LoadLayout("Layout2D:B", "B", LayoutTest::LayoutXml("1.8", Object("Sprite2D", "X")));
    }
    void TearDown() override
    {
        // Clones go before their sources.
        for (auto container = m_Taken.rbegin(); container != m_Taken.rend(); ++container)
            delete *container;
        m_Taken.clear();
        Skyhaul::SetEventBusHooks(nullptr);
        g_Bus = nullptr;
        g_Added = nullptr;
        g_Removed = nullptr;
        LayoutFiles::TearDown();
    }

    static void Queue(ContainerRenderObjectLoader& loader, const std::vector<Request>& requests)
    {
        float x = 0.0f;
        for (const Request& request : requests) {
            x += 1.0f;
            loader.AddRequest(request.layout, request.name, true, nullptr, x, 2.0f * x, 3.0f * x);
        }
    }

    // Waits for the loader's thread to finish the queue, then takes what it built; the test owns it.
    void TakeOnceIdle(ContainerRenderObjectLoader& loader)
    {
        Plinth::WaitUntil([&] { return loader.IsIdle(); });
        loader.TakeResults(m_Names, m_List);
        m_Taken.insert(m_Taken.end(), m_List.begin(), m_List.end());
    }

    // Each built container as its name (or "-" when it is under none) and its children's names, and
    // "clone of <n>" when it shares its children's settings with an earlier container n.
    std::string Describe() const
    {
        std::string text;
        for (size_t i = 0; i < m_List.size(); ++i) {
            const ContainerRenderObject* container = m_List[i];
            const auto named = std::find_if(m_Names.begin(), m_Names.end(),
                                            [&](const auto& entry) { return entry.second == container; });
            text += (text.empty() ? "" : " | ") + (named == m_Names.end() ? std::string("-") : named->first) +
                    ":";
            for (const IRenderObject* child : container->GetChildren())
                text += std::string(" ") + child->GetName();
            for (size_t earlier = 0; earlier < i; ++earlier) {
                if (container->GetObjectCount() > 0 && m_List[earlier]->GetObjectCount() > 0 &&
                    container->GetObject(0)->GetSettings() == m_List[earlier]->GetObject(0)->GetSettings())
                    text += " clone of " + std::to_string(earlier);
            }
        }
        return text + " (" + std::to_string(m_Names.size()) + " names)";
    }

    Orvane::CEventDispatcher m_Bus;
    std::vector<BusCall> m_Added;
    std::vector<BusCall> m_Removed;
    ContainerRenderObjectLoader::NameMap m_Names;
    ContainerRenderObjectLoader::ObjectList m_List;
    std::vector<ContainerRenderObject*> m_Taken;
};

TEST_F(ContainerRenderObjectLoaders, ARepeatedLayoutIsClonedAtItsOwnPositionAndTextsJoinTheBusOnlyWhenTaken)
{
    ContainerRenderObjectLoader loader(manager);
    loader.AddRequest("Layout2D:A", "a1", true, nullptr, 1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(loader.IsIdle());
    loader.AddRequest("Layout2D:A", "a2", false, nullptr, 4.0f, 5.0f, 6.0f);
    loader.AddRequest("Layout2D:B", "b1", true, nullptr, 7.0f, 8.0f, 9.0f);
    loader.Start();
    Plinth::WaitUntil([&] { return loader.IsIdle(); });
    // Everything is built, and nothing has reached the bus the main thread dispatches on.
    EXPECT_TRUE(m_Added.empty());

    loader.TakeResults(m_Names, m_List);
    m_Taken = m_List;
    EXPECT_EQ(Describe(), "a1: S T | a2: S T clone of 0 | b1: X (3 names)");
    ContainerRenderObject* a1 = m_Names.at("a1");
    ContainerRenderObject* a2 = m_Names.at("a2");
    EXPECT_EQ(a1->GetRenderFlags(), KettleCore::Render::RenderObjectSettings::DesignSpace);
    EXPECT_TRUE(a1->IsInCameraSpace());
    // The clone keeps its source's settings and stands at its own request's place.
    EXPECT_TRUE(a2->IsInCameraSpace());
    for (const IRenderObject* object : {static_cast<IRenderObject*>(a2), a2->GetObject(0)}) {
        EXPECT_EQ(object->GetPosition3D().x, 4.0f);
        EXPECT_EQ(object->GetPosition3D().y, 5.0f);
        EXPECT_EQ(object->GetPosition3D().z, 6.0f);
    }
    EXPECT_EQ(a1->GetPosition3D().x, 1.0f);

    // The two texts, in the order they were made, added on this thread with ids of the bus.
    ASSERT_EQ(m_Added.size(), 2u);
    EXPECT_EQ(m_Added[0].handler, dynamic_cast<Orvane::IEventHandler*>(a1->GetObject(1)));
    EXPECT_EQ(m_Added[1].handler, dynamic_cast<Orvane::IEventHandler*>(a2->GetObject(1)));
    for (const BusCall& call : m_Added) {
        EXPECT_EQ(call.thread, std::this_thread::get_id());
        EXPECT_TRUE(call.handler->HasId());
    }
    EXPECT_EQ(m_Bus.GetCount(), 2u);
    loader.Reset();
    loader.Stop();
}

TEST_F(ContainerRenderObjectLoaders, TakenNamesKeepTheirFirstContainer)
{
    const struct
    {
        const char* name;
        std::vector<Request> requests;
        const char* built;
    } cases[] = {
        {"a second request of the layout under the same name is a clone under no name",
         {{"Layout2D:A", "a1"}, {"Layout2D:A", "a1"}},
         "a1: S T | -: S T clone of 0 (1 names)"},
        {"another layout under a taken name builds nothing",
         {{"Layout2D:A", "a1"}, {"Layout2D:B", "a1"}},
         "a1: S T (1 names)"},
        {"a layout built before is cloned even under a name another layout took",
         {{"Layout2D:A", "a1"}, {"Layout2D:B", "b1"}, {"Layout2D:A", "b1"}},
         "a1: S T | b1: X | -: S T clone of 0 (2 names)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerRenderObjectLoader loader(manager);
        Queue(loader, c.requests);
        loader.Start();
        TakeOnceIdle(loader);
        EXPECT_EQ(Describe(), c.built);
        loader.Reset();
        loader.Stop();
    }
}

TEST_F(ContainerRenderObjectLoaders, IdleAtOnceThenWakesForEachRequestAndTakesNewOnesAfterAReset)
{
    ContainerRenderObjectLoader loader(manager);
    loader.Start();
    EXPECT_TRUE(loader.IsIdle());

    // The thread waits between requests; each one wakes it.
    Queue(loader, {{"Layout2D:A", "a1"}});
    TakeOnceIdle(loader);
    EXPECT_EQ(Describe(), "a1: S T (1 names)");
    loader.Reset();

    Queue(loader, {{"Layout2D:B", "b1"}, {"Layout2D:A", "a2"}});
    TakeOnceIdle(loader);
    // The reset forgot the first container: A is built again, not cloned.
    EXPECT_EQ(Describe(), "b1: X | a2: S T (2 names)");
    loader.Reset();
    loader.Stop();
    EXPECT_FALSE(loader.IsRunning());
}

TEST_F(ContainerRenderObjectLoaders, EachStepHandlesOneRequest)
{
    ContainerRenderObjectLoader loader(manager);
    Queue(loader, {{"Layout2D:A", "a1"}, {"Layout2D:B", "b1"}});
    // Steps on this thread: the loader's thread is not started.
    EXPECT_TRUE(loader.Run());
    EXPECT_FALSE(loader.IsIdle());
    loader.Run();
    EXPECT_FALSE(loader.IsIdle());
    loader.Run();
    ASSERT_TRUE(loader.IsIdle());
    loader.TakeResults(m_Names, m_List);
    m_Taken = m_List;
    EXPECT_EQ(Describe(), "a1: S T | b1: X (2 names)");
    loader.Reset();
}

TEST_F(ContainerRenderObjectLoaders, DestructionDeletesOnlyResultsThatWereNotTaken)
{
    const struct
    {
        const char* name;
        bool take;
        size_t textsDeleted;
    } cases[] = {
        {"taken and reset: the caller's", true, 0},
        {"never taken, with a clone under a taken name and a request never processed", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Removed.clear();
        {
            ContainerRenderObjectLoader loader(manager);
            Queue(loader, {{"Layout2D:A", "a1"}, {"Layout2D:A", "a1"}});
            loader.Start();
            Plinth::WaitUntil([&] { return loader.IsIdle(); });
            loader.Stop();
            if (c.take) {
                loader.TakeResults(m_Names, m_List);
                m_Taken.insert(m_Taken.end(), m_List.begin(), m_List.end());
                loader.Reset();
            }
            Queue(loader, {{"Layout2D:B", "b1"}});
        }
        // A text render object leaves the bus as it is deleted.
        EXPECT_EQ(m_Removed.size(), c.textsDeleted);
    }
}

TEST_F(ContainerRenderObjectLoaders, CallersMistakesAreFatal)
{
    // The resource manager's own loader thread runs beside the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Declare("Layout2D:Late", "Late");
    const struct
    {
        const char* name;
        void (*call)(ContainerRenderObjectLoader& loader);
        const char* message;
    } cases[] = {
        {"an unknown layout",
         [](ContainerRenderObjectLoader& loader) {
             loader.AddRequest("Layout2D:None", "n", true, nullptr, 0, 0, 0);
         },
         "Layout Layout2D:None of container render object n is not loaded"},
        {"a layout not loaded",
         [](ContainerRenderObjectLoader& loader) {
             loader.AddRequest("Layout2D:Late", "l", true, nullptr, 0, 0, 0);
         },
         "Layout Layout2D:Late of container render object l is not loaded"},
        {"no object name",
         [](ContainerRenderObjectLoader& loader) {
             loader.AddRequest("Layout2D:A", nullptr, true, nullptr, 0, 0, 0);
         },
         "Container render object requested without a layout or object name"},
        {"results taken while requests wait",
         [](ContainerRenderObjectLoader& loader) {
             loader.AddRequest("Layout2D:A", "a", true, nullptr, 0, 0, 0);
             ContainerRenderObjectLoader::NameMap names;
             ContainerRenderObjectLoader::ObjectList list;
             loader.TakeResults(names, list);
         },
         "Container render objects taken while the loader builds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                ContainerRenderObjectLoader loader(manager);
                c.call(loader);
            },
            c.message);
    }
}
}
}
