// Scene objects over real layout resources: the clone built once when conditions are applied,
// released on unload and rebuilt on reload, the listener moving with the Asset property, copies
// building their own clones, a layout embedding itself cut at the cycle, a followed resource
// deleted first, and the scene renderer drawing the clone's root.
#include "Framework/Layout/ovSceneObject.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovSceneRenderer.h"
#include "layoutwriter/LayoutWriter.h"

#include <memory>
#include <string>

using namespace LayoutTest;
namespace LW = LayoutWriter;

namespace
{
// Counts its clones: each embedding of a layout that holds one clones it once.
int g_Clones = 0;

class CountingObject : public TestObject
{
public:
    explicit CountingObject(CAppContext* context) : TestObject(kType, context) {}
    IObject* Clone() const override
    {
        ++g_Clones;
        auto* copy = new CountingObject(GetContext());
        copy->CopyBaseFrom(*this);
        copy->SetName(GetName());
        copy->Refresh();
        return copy;
    }
    static constexpr int32_t kType = 20;
};

const char* const kInner = R"(<Layout><Version>1.8</Version><Objects>
    <Object Type="Container" Name="Box"/><Object Type="Counter" Name="Probe"/></Objects></Layout>)";

std::string Embedding(const char* asset, const char* name = "Embed")
{
    return LayoutXml("1.8", std::string("<Object Type=\"Layout2D\" Name=\"") + name +
                                "\"><Properties><Asset Type=\"Asset\">" + asset +
                                "</Asset></Properties></Object>");
}

class SceneObjects : public LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        g_Clones = 0;
        m_Loader->GetObjectLoaders()->Register(
            new CGenericObjectLoader<CountingObject>(CountingObject::kType), CountingObject::kType,
            "Counter");
    }

    static CSceneObject* Scene(const CResourceLayout2D* resource, int index = 0)
    {
        return dynamic_cast<CSceneObject*>(resource->GetLayout()->GetObject(index));
    }
    static std::string ChildNames(const CLayout2D* layout)
    {
        if (!layout)
            return "(none)";
        std::string names;
        for (size_t i = 0; i < layout->GetObjectCount(); ++i)
            names += std::string(i ? " " : "") + layout->GetObject(static_cast<int>(i))->GetName();
        return names;
    }
};
}

// The embedded layout is loaded first: the template's scene object builds its clone once, when its
// conditions are applied; later refreshes keep it. In a binary companion the same.
TEST_F(SceneObjects, CloneIsBuiltOnceWhenTheResourceIsAlreadyLoaded)
{
    CResourceLayout2D* inner = LoadLayout("Layout2D:Inner", "Inner", kInner);
    ASSERT_TRUE(inner->IsLoaded());
    EXPECT_EQ(g_Clones, 0);

    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", Embedding("Layout2D:Inner"));
    CSceneObject* scene = Scene(outer);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetResource(), inner);
    EXPECT_EQ(ChildNames(scene->GetLayout()), "Box Probe");
    EXPECT_EQ(g_Clones, 1);
    EXPECT_EQ(scene->GetLayout()->GetParentObject(), scene);
    EXPECT_STREQ(scene->GetLayout()->GetObject(0)->GetFullPath(), "root/Embed/root/Box");
    EXPECT_TRUE(scene->ResourcesAvailable());
    EXPECT_GT(scene->GetMemorySize(), scene->GetLayout()->GetMemorySize());
    CLayout2D* clone = scene->GetLayout();
    scene->Refresh();
    EXPECT_EQ(scene->GetLayout(), clone);
    EXPECT_EQ(g_Clones, 1);

    LW::LayoutFile file(8);
    LW::ObjectRecord record;
    record.typeData = LW::AssetValue(file.Names(), "Layout2D:Inner").bytes;
    file.AddObject(3, "Embed", record);
    Write("Binary.bil", file.Build());
    CResourceLayout2D* binary = LoadLayout("Layout2D:Binary", "Binary", LayoutXml("1.8", "", "Binary.bil"));
    EXPECT_EQ(ChildNames(Scene(binary)->GetLayout()), "Box Probe");
    EXPECT_EQ(g_Clones, 2);

    // A copy of the layout builds its own clone, once.
    std::unique_ptr<CLayout2D> copy(outer->GetLayout()->Clone());
    auto* copied = dynamic_cast<CSceneObject*>(copy->GetObject(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(ChildNames(copied->GetLayout()), "Box Probe");
    EXPECT_NE(copied->GetLayout(), clone);
    EXPECT_EQ(g_Clones, 3);

    inner->Request(false, false);
    EXPECT_EQ(inner->GetRequestCount(), 1);
    copied->RequestResources();
    EXPECT_EQ(inner->GetRequestCount(), 2);
    copied->ReleaseResources();
    EXPECT_EQ(inner->GetRequestCount(), 1);
}

// Unloading the embedded layout destroys every clone of it; loading it again builds fresh ones.
TEST_F(SceneObjects, UnloadDestroysTheCloneAndReloadRebuildsIt)
{
    Write("Inner.2dl", kInner);
    CResourceLayout2D* inner = Declare("Layout2D:Inner", "Inner");
    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", Embedding("Layout2D:Inner"));
    CSceneObject* scene = Scene(outer);
    EXPECT_EQ(scene->GetLayout(), nullptr) << "not loaded yet";
    EXPECT_FALSE(scene->ResourcesAvailable());

    Load(inner);
    ASSERT_NE(scene->GetLayout(), nullptr);
    EXPECT_EQ(g_Clones, 1);
    inner->Unload();
    EXPECT_EQ(scene->GetLayout(), nullptr);
    Load(inner);
    EXPECT_EQ(ChildNames(scene->GetLayout()), "Box Probe");
    EXPECT_EQ(g_Clones, 2);
}

// Pointing Asset at another layout and refreshing moves the listener: the old layout's unload no
// longer touches the clone, the new one's does.
TEST_F(SceneObjects, AssetChangeMovesTheListener)
{
    CResourceLayout2D* inner = LoadLayout("Layout2D:Inner", "Inner", kInner);
    CResourceLayout2D* other = LoadLayout(
        "Layout2D:Other", "Other", LayoutXml("1.8", "<Object Type=\"Container\" Name=\"Elsewhere\"/>"));
    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", Embedding("Layout2D:Inner"));
    CSceneObject* scene = Scene(outer);
    ASSERT_EQ(ChildNames(scene->GetLayout()), "Box Probe");

    scene->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(other);
    scene->Refresh();
    EXPECT_EQ(scene->GetResource(), other);
    EXPECT_EQ(ChildNames(scene->GetLayout()), "Elsewhere");
    inner->Unload();
    EXPECT_EQ(ChildNames(scene->GetLayout()), "Elsewhere");
    other->Unload();
    EXPECT_EQ(scene->GetLayout(), nullptr);

    // An asset that is no layout embeds nothing.
    CaptureLog();
    scene->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(manager.GetResource("Layout2D:Outer"));
    scene->Refresh();
    scene->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(nullptr);
    scene->Refresh();
    EXPECT_EQ(scene->GetResource(), nullptr);
    EXPECT_EQ(scene->GetLayout(), nullptr);
    TakeLog();
}

// A layout that embeds itself gets one level: the copy inside follows nothing, and nothing waits
// on the resource's listener lock.
TEST_F(SceneObjects, LayoutEmbeddingItselfIsCutAtTheCycle)
{
    CaptureLog();
    Write("Loop.2dl", Embedding("Layout2D:Loop", "Self"));
    CResourceLayout2D* loop = Declare("Layout2D:Loop", "Loop");
    Load(loop);
    CSceneObject* scene = Scene(loop);
    ASSERT_NE(scene->GetLayout(), nullptr);
    auto* inside = dynamic_cast<CSceneObject*>(scene->GetLayout()->GetObject(0));
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->GetResource(), nullptr);
    EXPECT_EQ(inside->GetLayout(), nullptr);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("the layout \"Layout2D:Loop\" would embed itself"), std::string::npos) << log;

    loop->Unload();
    Load(loop);
    ASSERT_NE(Scene(loop)->GetLayout(), nullptr);
}

// The followed layout deleted before the embedding one: the scene object forgets it.
TEST_F(SceneObjects, FollowedLayoutDeletedFirstIsForgotten)
{
    CResourceLayout2D* inner = LoadLayout("Layout2D:Inner", "Inner", kInner);
    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", Embedding("Layout2D:Inner"));
    CSceneObject* scene = Scene(outer);
    ASSERT_NE(scene->GetLayout(), nullptr);
    manager.DeleteResource(inner);
    EXPECT_EQ(scene->GetResource(), nullptr);
    EXPECT_EQ(scene->GetLayout(), nullptr);
    outer->Unload();
}

TEST_F(SceneObjects, RendererDrawsTheCloneRootThroughItsDelegate)
{
    LoadLayout("Layout2D:Inner", "Inner", kInner);
    CResourceLayout2D* outer = LoadLayout("Layout2D:Outer", "Outer", Embedding("Layout2D:Inner"));
    Log log;
    RecordingRenderer delegate(log);
    CSceneRenderer renderer;
    renderer.Render(Scene(outer), 0);
    EXPECT_EQ(log.Take(), "") << "no delegate";
    renderer.SetDelegate(&delegate);
    renderer.Render(Scene(outer), 0);
    EXPECT_EQ(log.Take(), "root");
    renderer.Render(outer->GetLayout()->GetRoot(), 0);
    renderer.Render(nullptr, 0);
    CSceneObject empty(nullptr);
    renderer.Render(&empty, 0);
    EXPECT_EQ(log.Take(), "");
}
