// Layout scene: the name index, ids and order of the root's children, clones and their links,
// engine events, parent objects, and objects that leave the scene while others still refer to them.
#include "Framework/Layout/ovLayout2D.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Plinth/Language.h"

#include <memory>
#include <string>

using namespace LayoutTest;

namespace
{
class LayoutScene : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_OldLanguage = Plinth::Language::GetCurrent();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Ctx = Context();
        m_Scene = std::make_unique<CLayout2D>(m_Ctx);
    }
    void TearDown() override
    {
        m_Scene.reset();
        Plinth::Language::SetCurrent(m_OldLanguage);
        ScreenFixture::TearDown();
    }

    TestObject* Make(const char* name, int32_t type = IObject::TypeSprite)
    {
        return new TestObject(type, m_Ctx, name, &log);
    }
    TestObject* Add(const char* name, CLayout2D* scene = nullptr)
    {
        TestObject* object = Make(name);
        (scene ? scene : m_Scene.get())->AddObject(object, true);
        return object;
    }
    static void LinkUp(IObject& from, const char* path)
    {
        from.GetUpLink()->SetEffectiveValue(ObjectLink{CString(path), nullptr});
    }
    static ObjectLink Up(const IObject& object) { return object.GetUpLink()->GetEffectiveValue(); }
    static ObjectLink Down(const IObject& object) { return object.GetDownLink()->GetEffectiveValue(); }

    CAppContext* m_Ctx = nullptr;
    std::unique_ptr<CLayout2D> m_Scene;
    Log log;
    int32_t m_OldLanguage = 0;
};
}

TEST_F(LayoutScene, FindObjectIgnoresCaseAndReadsAtMostTheFirst255Bytes)
{
    TestObject* button = Add("Button");
    EXPECT_STREQ(button->GetFullPath(), "root/Button");
    EXPECT_EQ(m_Scene->FindObject("ROOT/BUTTON"), button);
    EXPECT_EQ(m_Scene->FindObject("root/button"), button);
    EXPECT_EQ(m_Scene->FindObject("root/Button2"), nullptr);
    EXPECT_EQ(m_Scene->FindObject("Button"), nullptr);
    EXPECT_EQ(m_Scene->FindObject(nullptr), nullptr);

    // A path of exactly 255 bytes is found also through a longer query; a longer path never is.
    const std::string name255(255 - 5, 'n');
    TestObject* longest = Add(name255.c_str());
    EXPECT_EQ(m_Scene->FindObject(("root/" + name255).c_str()), longest);
    EXPECT_EQ(m_Scene->FindObject(("ROOT/" + name255 + "-and-more").c_str()), longest);
    const std::string name256(256 - 5, 'm');
    Add(name256.c_str());
    EXPECT_EQ(m_Scene->FindObject(("root/" + name256).c_str()), nullptr);
}

TEST_F(LayoutScene, ManyObjectsShareBucketsAndStayFindable)
{
    std::vector<TestObject*> objects;
    for (int i = 0; i < 500; ++i)
        objects.push_back(Add(("Item" + std::to_string(i)).c_str()));
    for (int i = 0; i < 500; i += 3)
        m_Scene->RemoveObject(objects[i], true);
    for (int i = 0; i < 500; ++i) {
        const std::string path = "ROOT/ITEM" + std::to_string(i);
        EXPECT_EQ(m_Scene->FindObject(path.c_str()), i % 3 == 0 ? nullptr : objects[i]) << path;
    }
    EXPECT_EQ(m_Scene->GetObjectCount(), 333u);
}

TEST_F(LayoutScene, IdsCountFromOneAndSwappedObjectsTakeTheirPositions)
{
    TestObject* a = Add("A");
    TestObject* b = Add("B");
    TestObject* c = Add("C");
    EXPECT_EQ(a->GetId(), 1);
    EXPECT_EQ(b->GetId(), 2);
    EXPECT_EQ(c->GetId(), 3);

    m_Scene->SwapObjects(a, b);
    EXPECT_EQ(m_Scene->GetObject(0), b);
    EXPECT_EQ(m_Scene->GetObject(1), a);
    EXPECT_EQ(b->GetId(), 0);
    EXPECT_EQ(a->GetId(), 1);

    m_Scene->SwapObjects(c, b);
    EXPECT_EQ(m_Scene->GetObjectIndex(c), 0);
    EXPECT_EQ(m_Scene->GetObjectIndex(a), 1);
    EXPECT_EQ(m_Scene->GetObjectIndex(b), 2);
    EXPECT_EQ(c->GetId(), 0);
    EXPECT_EQ(b->GetId(), 2);
    for (const char* path : {"root/A", "root/B", "root/C"})
        EXPECT_NE(m_Scene->FindObject(path), nullptr) << path;
    EXPECT_EQ(m_Scene->GetObjectCount(), 3u);
}

TEST_F(LayoutScene, AddObjectOfAnObjectInAContainerLeavesItThere)
{
    auto* group = new CContainerObject(m_Ctx);
    group->SetName("Group");
    m_Scene->AddObject(group, true);
    TestObject* item = Make("Item");
    group->AddChild(item);
    m_Scene->AddObject(item, true);

    EXPECT_EQ(item->GetParent(), group);
    EXPECT_EQ(m_Scene->GetObjectCount(), 1u);
    EXPECT_EQ(m_Scene->FindObject("root/group/item"), item);
    EXPECT_EQ(item->GetId(), 2);

    // InsertObject always puts it among the root's children.
    m_Scene->InsertObject(item, 0, true);
    EXPECT_EQ(group->GetChildCount(), 0u);
    EXPECT_EQ(m_Scene->GetObject(0), item);
    EXPECT_EQ(m_Scene->FindObject("root/Item"), item);
}

TEST_F(LayoutScene, ClonesLinkIntoThemselvesAndEmptyLinksThatNameNothing)
{
    auto* templ = new CLayout2D(m_Ctx);
    TestObject* a = Add("A", templ);
    TestObject* b = Add("B", templ);
    TestObject* c = Add("C", templ);
    LinkUp(*a, "root/B");
    LinkUp(*b, "root/Nowhere");
    auto* group = new CContainerObject(m_Ctx);
    group->SetName("Group");
    templ->AddObject(group, true);
    auto* nested = Make("Nested");
    group->AddChild(nested);
    templ->ResolveLinks();
    // Unresolved in the template: the clone resolves it against its own objects.
    c->GetDownLink()->SetEffectiveValue(ObjectLink{CString("root/A"), nullptr});
    nested->GetUpLink()->SetEffectiveValue(ObjectLink{CString("root/C"), c});
    ASSERT_EQ(Up(*a).object, b);
    EXPECT_EQ(Up(*b).object, nullptr);
    EXPECT_TRUE(Up(*b).path.IsEmpty());

    std::unique_ptr<CLayout2D> copy(templ->Clone());
    delete templ;

    IObject* copyA = copy->FindObject("root/A");
    IObject* copyB = copy->FindObject("root/B");
    IObject* copyC = copy->FindObject("root/C");
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyB, nullptr);
    ASSERT_NE(copyC, nullptr);
    EXPECT_EQ(Up(*copyA).object, copyB);
    EXPECT_STREQ(Up(*copyA).path.CStr(), "root/B");
    EXPECT_EQ(Down(*copyC).object, copyA);
    EXPECT_EQ(Up(*copyB).object, nullptr);
    // A link below a nested container pointed into the template too.
    auto* copyGroup = dynamic_cast<CContainerObject*>(copy->FindObject("root/Group"));
    ASSERT_NE(copyGroup, nullptr);
    ASSERT_EQ(copyGroup->GetChildCount(), 1u);
    EXPECT_EQ(Up(*copyGroup->GetObject(0)).object, copyC);
    EXPECT_STREQ(Up(*copyGroup->GetObject(0)).object->GetName(), "C");
}

TEST_F(LayoutScene, CloningAnEmptySceneCopiesTheRootsProperties)
{
    auto* angle = static_cast<CGenericProperty<float>*>(m_Scene->GetRoot()->FindProperty("Angle"));
    angle->SetEffectiveValue(0.25f);
    m_Scene->GetRoot()->GetProperties()->Add(new CGenericProperty<int>("Extra", 4));

    std::unique_ptr<CLayout2D> copy(m_Scene->Clone());
    EXPECT_EQ(copy->GetObjectCount(), 0u);
    EXPECT_STREQ(copy->GetRoot()->GetName(), "root");
    EXPECT_EQ(copy->GetRoot()->GetFloatPropertyValue("Angle"), 0.25f);
    EXPECT_EQ(copy->GetRoot()->GetIntPropertyValue("Extra"), 4);
    EXPECT_NEAR(copy->GetRoot()->GetWorldTransform()->angle, 0.25f, 1e-6f);
}

TEST_F(LayoutScene, LanguageChangeReappliesLanguageSetsAndRefreshesTheTree)
{
    CEventDispatcher dispatcher;
    dispatcher.AddHandler(m_Ctx, true);
    m_Scene->SetEventDispatcher(&dispatcher);

    TestObject* label = Add("Label");
    auto* german = new PropertyReplacement(m_Ctx);
    german->SetKind(PropertyReplacement::kLanguageKind);
    german->SetConditionForKind();
    german->SetLanguage(Plinth::Language::GetLocaleTag(Plinth::Language::LANG_DE));
    german->AddEntry(label->FindProperty("Offset"),
                     new CGenericProperty<Vector2>("Offset", Vector2{0.5f, 0}));
    label->GetProperties()->GetConditions().push_back(german);

    std::unique_ptr<CLayout2D> copy(m_Scene->Clone());
    IObject* copyLabel = copy->FindObject("root/Label");
    ASSERT_NE(copyLabel, nullptr);
    ExpectNear(copyLabel->GetWorldTransform()->position, {0, 0});

    Plinth::Language::SetCurrent(Plinth::Language::LANG_DE);
    dispatcher.SendEvent(CEvent(EventLanguageChanged));
    ExpectNear(copyLabel->GetWorldTransform()->position, {0.5f, 0});
    // The template was never applied; it follows the event all the same.
    ExpectNear(label->GetWorldTransform()->position, {0.5f, 0});
    EXPECT_EQ(log.Take(), "invalidate:Label invalidate:Label");

    Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
    dispatcher.SendEvent(CEvent(EventLanguageChanged));
    ExpectNear(copyLabel->GetWorldTransform()->position, {0, 0});

    copy.reset();
    m_Scene.reset();
    dispatcher.RemoveHandler(m_Ctx);
    EXPECT_EQ(dispatcher.GetCount(), 0u);
}

TEST_F(LayoutScene, OnlyViewChangesReachTheScene)
{
    Add("A");
    for (uint32_t type = 0; type < kEngineEventCount; ++type)
        EXPECT_EQ(m_Scene->AcceptsEvent(type), type >= 3 && type <= 6) << type;
    CEventDispatcher dispatcher;
    m_Scene->SetEventDispatcher(&dispatcher);
    dispatcher.SendEvent(CEvent(EventSoundStatusChanged));
    EXPECT_EQ(log.Take(), "");
    dispatcher.SendEvent(CEvent(EventViewportChanged));
    EXPECT_EQ(log.Take(), "invalidate:A");
    m_Scene->SetEventDispatcher(nullptr);
    EXPECT_FALSE(m_Scene->HasId());
}

TEST_F(LayoutScene, AnIndexedObjectDeletedBehindTheScenesLeavesIndexAndLinks)
{
    TestObject* target = Add("Target");
    TestObject* holder = Add("Holder");
    LinkUp(*holder, "root/Target");
    holder->GetDownLink()->SetEffectiveValue(ObjectLink{CString("root/Target"), nullptr});
    m_Scene->ResolveLinks();
    ASSERT_EQ(Up(*holder).object, target);
    ASSERT_EQ(Down(*holder).object, target);

    m_Scene->GetRoot()->RemoveChild(target, true);
    EXPECT_EQ(m_Scene->FindObject("root/Target"), nullptr);
    EXPECT_EQ(Up(*holder).object, nullptr);
    EXPECT_STREQ(Up(*holder).path.CStr(), "root/Target");
    // Resolving again empties what names nothing any more.
    m_Scene->ResolveLinks();
    EXPECT_TRUE(Down(*holder).path.IsEmpty());
}

TEST_F(LayoutScene, RemoveObjectHandsOverOrDeletes)
{
    TestObject* kept = Add("Kept");
    TestObject* gone = Add("Gone");
    TestObject* holder = Add("Holder");
    LinkUp(*holder, "root/Kept");
    m_Scene->ResolveLinks();

    m_Scene->RemoveObject(kept, false);
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_EQ(m_Scene->FindObject("root/Kept"), nullptr);
    EXPECT_EQ(Up(*holder).object, nullptr);
    m_Scene->RemoveObject(gone, true);
    EXPECT_EQ(m_Scene->FindObject("root/Gone"), nullptr);
    EXPECT_EQ(m_Scene->GetObjectCount(), 1u);

    // An object without a container is deleted when asked (the leak check would see it otherwise).
    m_Scene->AddObject(kept, false);
    m_Scene->RemoveObject(kept, false);
    m_Scene->RemoveObject(kept, true);

    // The caller's own object, deleted after the scene, reaches into nothing.
    TestObject* outlives = Add("Outlives");
    m_Scene->GetRoot()->RemoveChild(outlives, false);
    m_Scene.reset();
    delete outlives;
}

// Entered in a second scene, an object leaves the first one's index and links, so neither scene
// keeps a pointer the other's deletions could leave dangling.
TEST_F(LayoutScene, AnObjectIsFindableInOneSceneAtATime)
{
    TestObject* shared = Add("Shared");
    TestObject* holder = Add("Holder");
    LinkUp(*holder, "root/Shared");
    m_Scene->ResolveLinks();
    {
        CLayout2D other(m_Ctx);
        other.AddObject(shared, false);
        EXPECT_EQ(shared->GetParent(), m_Scene->GetRoot());
        EXPECT_EQ(other.FindObject("root/Shared"), shared);
        EXPECT_EQ(m_Scene->FindObject("root/Shared"), nullptr);
        EXPECT_EQ(Up(*holder).object, nullptr);
    }
    m_Scene->RemoveObject(shared, true);
    EXPECT_EQ(m_Scene->GetObjectCount(), 1u);
}

TEST_F(LayoutScene, ParentObjectGrowsThePathsButLookupsStayAtTheRoot)
{
    CContainerObject holder(m_Ctx);
    holder.SetName("Holder");
    static_cast<CGenericProperty<Vector2>*>(holder.FindProperty("Offset"))->SetEffectiveValue(Vector2{1, 0});
    holder.Refresh();
    TestObject* a = Add("A");
    TestObject* b = Add("B");
    m_Scene->SetParentObject(&holder);
    m_Scene->GetRoot()->Refresh();
    EXPECT_EQ(m_Scene->GetParentObject(), &holder);
    EXPECT_STREQ(a->GetFullPath(), "Holder/root/A");
    ExpectNear(a->GetWorldTransform()->position, {1, 0});
    EXPECT_EQ(m_Scene->FindObject("root/A"), a);

    m_Scene->SwapObjects(a, b);
    EXPECT_EQ(m_Scene->FindObject("root/A"), a);
    EXPECT_EQ(m_Scene->FindObject("root/B"), b);
    EXPECT_EQ(m_Scene->FindObject("Holder/root/A"), nullptr);
    m_Scene->SetParentObject(nullptr);
}

TEST_F(LayoutScene, UpdateReachesEveryObject)
{
    Add("A");
    auto* group = new CContainerObject(m_Ctx);
    m_Scene->AddObject(group, false);
    group->AddChild(Make("B"));
    m_Scene->Update(0.016f);
    EXPECT_EQ(log.Take(), "update:A update:B");
}

using LayoutSceneDeathTest = LayoutScene;

TEST_F(LayoutSceneDeathTest, PositionsOutsideTheRootAreFatal)
{
    Add("A");
    auto* group = new CContainerObject(m_Ctx);
    m_Scene->AddObject(group, false);
    TestObject* nested = Make("Nested");
    group->AddChild(nested);
    EXPECT_DEATH(m_Scene->GetObject(2), "Child 2 of container \"root\" asked for, it has 2");
    EXPECT_DEATH(m_Scene->GetObject(-1), "Object -1 of a layout asked for, it has 2");
    EXPECT_DEATH(m_Scene->SwapObjects(m_Scene->GetObject(0), nested),
                 "SwapObjects needs two objects directly in the root of the layout");
}
