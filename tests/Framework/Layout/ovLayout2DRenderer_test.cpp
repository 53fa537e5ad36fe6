// Layout rendering: the walk from the root in child order, the type mask of the optional kinds,
// custom renderers, invisible subtrees, and renderer collections that own their renderers.
#include "Framework/Layout/ovLayout2DRenderer.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovContainerRenderer.h"
#include "Framework/Layout/ovDebugObjectRenderer.h"
#include "Framework/Layout/ovEffectRenderer.h"
#include "Framework/Layout/ovGraphRenderer.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovMaskRenderer.h"
#include "Framework/Layout/ovObjectRendererCollection.h"
#include "Framework/Layout/ovSceneRenderer.h"
#include "Framework/Layout/ovSpineAnimRenderer.h"
#include "Framework/Layout/ovTextRenderer.h"

#include <memory>
#include <string>

using namespace LayoutTest;

namespace
{
class LayoutRendering : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_Ctx = Context();
        m_Scene = std::make_unique<CLayout2D>(m_Ctx);
        m_Renderer = std::make_unique<CLayout2DRenderer>(m_Scene.get());
    }

    TestObject* Add(const char* name, int32_t type, CContainerObject* into = nullptr)
    {
        auto* object = new TestObject(type, m_Ctx, name);
        if (into)
            into->AddChild(object);
        else
            m_Scene->AddObject(object, true);
        return object;
    }
    // A recording renderer for each kind that has no renderer yet, and for the debug kinds.
    void RecordEveryKind(CObjectRendererCollection& collection)
    {
        for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16})
            collection.Register(type, new RecordingRenderer(log));
    }
    std::string Draw(uint32_t mask)
    {
        m_Renderer->SetTypeMask(mask);
        m_Renderer->Render();
        return log.Take();
    }

    CAppContext* m_Ctx = nullptr;
    std::unique_ptr<CLayout2D> m_Scene;
    std::unique_ptr<CLayout2DRenderer> m_Renderer;
    Log log;
};
}

TEST_F(LayoutRendering, CollectionStartsWithTheSceneEffectDebugAndContainerRenderers)
{
    CObjectRendererCollection collection;
    EXPECT_NE(dynamic_cast<CGraphRenderer*>(collection.Find(5)), nullptr);
    EXPECT_NE(dynamic_cast<CEffectRenderer*>(collection.Find(6)), nullptr);
    EXPECT_NE(dynamic_cast<CMaskRenderer*>(collection.Find(8)), nullptr);
    EXPECT_NE(dynamic_cast<CSpineAnimRenderer*>(collection.Find(9)), nullptr);
    for (int32_t type : {7, 10, 11})
        EXPECT_NE(dynamic_cast<CDebugObjectRenderer*>(collection.Find(type)), nullptr) << type;
    EXPECT_NE(collection.Find(7), collection.Find(10));
    auto* containers = dynamic_cast<CContainerRenderer*>(collection.Find(15));
    ASSERT_NE(containers, nullptr);
    EXPECT_EQ(containers->GetRendererCollection(), &collection);
    auto* scenes = dynamic_cast<CSceneRenderer*>(collection.Find(3));
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->GetDelegate(), containers);
    EXPECT_NE(dynamic_cast<CTextRenderer*>(collection.Find(4)), nullptr);
    for (int32_t type : {12, 13, 14, 17, 99, -1})
        EXPECT_EQ(collection.Find(type), nullptr) << type;
}

TEST_F(LayoutRendering, MaskChoosesTheOptionalKindsInChildOrder)
{
    RecordEveryKind(*m_Renderer->GetRendererCollection());
    const std::pair<const char*, int32_t> objects[] = {
        {"dummy", 0}, {"sprite", 1}, {"anim", 2}, {"text", 4},    {"graph", 5},   {"effect", 6}, {"sound", 7},
        {"mask", 8},  {"spine", 9},  {"ten", 10}, {"eleven", 11}, {"twelve", 12}, {"user", 16},
    };
    for (const auto& [name, type] : objects)
        Add(name, type);
    auto* group = new CContainerObject(m_Ctx);
    group->SetName("group");
    m_Scene->AddObject(group, true);
    Add("inner-dummy", 0, group);
    Add("inner-sprite", 1, group);

    EXPECT_EQ(Draw(0), "sprite anim text effect spine user inner-sprite");
    EXPECT_EQ(Draw(63), "dummy sprite anim text graph effect sound mask spine ten eleven user inner-dummy "
                        "inner-sprite");
    EXPECT_EQ(Draw(IObjectRenderer::kMaskDummy),
              "dummy sprite anim text effect spine user inner-dummy inner-sprite");
    EXPECT_EQ(Draw(IObjectRenderer::kMaskSound | IObjectRenderer::kMaskType11),
              "sprite anim text effect sound spine eleven user inner-sprite");
    EXPECT_EQ(Draw(IObjectRenderer::kMaskGraph | IObjectRenderer::kMaskMask | IObjectRenderer::kMaskType10),
              "sprite anim text graph effect mask spine ten user inner-sprite");
}

TEST_F(LayoutRendering, CustomRendererDrawsOnlyWhatTheMaskLets)
{
    RecordEveryKind(*m_Renderer->GetRendererCollection());
    RecordingRenderer custom(log, "custom:");
    Add("sprite", 1)->SetCustomRenderer(&custom);
    Add("dummy", 0)->SetCustomRenderer(&custom);
    Add("text", 4);
    EXPECT_EQ(Draw(0), "custom:sprite text");
    EXPECT_EQ(Draw(63), "custom:sprite custom:dummy text");
}

TEST_F(LayoutRendering, InvisibleObjectsHideTheirSubtrees)
{
    RecordEveryKind(*m_Renderer->GetRendererCollection());
    Add("a", 1);
    auto* group = new CContainerObject(m_Ctx);
    m_Scene->AddObject(group, true);
    Add("in-group", 1, group);
    TestObject* hidden = Add("hidden", 1);
    Add("b", 1);

    hidden->SetVisible(false);
    group->SetVisible(false);
    EXPECT_EQ(Draw(63), "a b");
    group->SetVisible(true);
    EXPECT_EQ(Draw(63), "a in-group b");
    m_Scene->GetRoot()->SetVisible(false);
    EXPECT_EQ(Draw(63), "");
}

TEST_F(LayoutRendering, RendererWithoutLayoutDrawsNothingAndSetLayoutTakesEffect)
{
    RecordEveryKind(*m_Renderer->GetRendererCollection());
    Add("first", 1);
    CLayout2D other(m_Ctx);
    other.AddObject(new TestObject(1, m_Ctx, "second"), true);

    m_Renderer->SetLayout(nullptr);
    EXPECT_EQ(Draw(63), "");
    m_Renderer->SetLayout(&other);
    EXPECT_EQ(Draw(63), "second");
    m_Renderer->SetLayout(m_Scene.get());
    EXPECT_EQ(Draw(63), "first");
}

TEST_F(LayoutRendering, RegisterReplacesOnlyThatCollectionsRenderer)
{
    // Before the renderer, which sets them when it goes.
    bool firstDeleted = false;
    bool otherDeleted = false;
    bool replacementDeleted = false;
    CLayout2DRenderer second(m_Scene.get());
    m_Renderer->GetRendererCollection()->Register(4, new RecordingRenderer(log, "first:", &firstDeleted));
    second.GetRendererCollection()->Register(4, new RecordingRenderer(log, "other:", &otherDeleted));
    Add("text", 4);

    m_Renderer->GetRendererCollection()->Register(4, new RecordingRenderer(log, "new:", &replacementDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(otherDeleted);
    EXPECT_EQ(Draw(63), "new:text");
    second.Render();
    EXPECT_EQ(log.Take(), "other:text");

    m_Renderer.reset();
    EXPECT_TRUE(replacementDeleted);
    EXPECT_FALSE(otherDeleted);
}

TEST_F(LayoutRendering, ARendererRegisteredTwiceIsDeletedOnce)
{
    bool deleted = false;
    {
        CObjectRendererCollection collection;
        auto* shared = new RecordingRenderer(log, "", &deleted);
        collection.Register(1, shared);
        collection.Register(40, shared);
        // Registered again where it is: kept, not deleted under the collection.
        collection.Register(1, shared);
        EXPECT_EQ(collection.Find(1), shared);
        EXPECT_EQ(collection.Find(40), shared);
        // Replaced in one place: still registered in the other.
        collection.Register(1, nullptr);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(collection.Find(1), nullptr);
        EXPECT_EQ(collection.Find(41), nullptr);
    }
    EXPECT_TRUE(deleted);
}

// The layout renderer asks its collection for the container renderer at every frame, so a
// replacement is used rather than the deleted one.
TEST_F(LayoutRendering, ReplacedContainerRendererIsTheOneUsed)
{
    Add("a", 1);
    m_Renderer->GetRendererCollection()->Register(IObject::TypeContainer,
                                                  new RecordingRenderer(log, "walk:"));
    EXPECT_EQ(Draw(63), "walk:root");
}

TEST_F(LayoutRendering, ObjectRendererDrawsItsStoredObjectWithItsMask)
{
    CObjectRendererCollection& collection = *m_Renderer->GetRendererCollection();
    RecordEveryKind(collection);
    Add("dummy", 0);
    Add("sprite", 1);
    IObjectRenderer* containers = collection.Find(IObject::TypeContainer);
    containers->SetObject(m_Scene->GetRoot());
    containers->SetTypeMask(0);
    containers->Render();
    EXPECT_EQ(log.Take(), "sprite");
    containers->SetObject(nullptr);
    containers->Render();
    EXPECT_EQ(log.Take(), "");
}
