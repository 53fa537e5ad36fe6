// The layout helper over a loaded layout with a scene and a container: grading and colour of whole
// layouts, the link chain with its circles, autoplay through scenes and containers, substitute
// batches, and the method table driven by a small Lua fixture.
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/sh_RenderBatch.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/EffectFixture.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/SpineFixture.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LayoutHelperTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::RenderBatch;
using KettleCore::Utilities::LayoutHelper;
using Orvane::Layout::CContainerObject;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::CSceneObject;
using Orvane::Layout::IObject;
using Orvane::Layout::Transform2D;

// The order is shared with the setters of the grading test: index 0 goes with hue, 1 with
// saturation, 2 with brightness and 3 with contrast. Moving an entry here without moving its
// setter makes that test look at the wrong property.
const char* const kGrading[] = {"ShaderParameter_Float1", "ShaderParameter_Float2", "ShaderParameter_Float3",
                                "ShaderParameter_Float4"};

// Builds one object element in which the four grading properties are present and start at 0. An
// object written without them, such as B, has no place to store a grading value, which the tests
// use as their counterexample.
std::string Graded(const char* type, const char* name, const std::string& extra = "")
{
    std::string properties = extra;
    for (const char* property : kGrading)
        properties += std::string("<") + property + " Type=\"float\">0</" + property + ">";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// Board: graded sprite A, sprite B without grading, the scene S over Inner (graded sprite X) and the
// container K, which holds a graded clone of A.
class LayoutHelperTest : public LuaScriptsOn<LayoutTest::LayoutFiles>
{
protected:
    // The name given here is the chunk name of the scripts that Run and Fail execute, so it turns
    // up in expected messages as [string "LayoutHelper"].
    LayoutHelperTest() : LuaScriptsOn("LayoutHelper") {}

    void SetUp() override
    {
        LuaScriptsOn::SetUp();
        // Inner comes before Board because the scene S names it as its asset; S can then find a
        // loaded layout when Board is read.
        LoadLayout("Layout2D:Inner", "Inner", LayoutTest::LayoutXml("1.8", Graded("Sprite2D", "X")));
        const std::string objects = Graded("Sprite2D", "A") + "<Object Type=\"Sprite2D\" Name=\"B\"/>" +
                                    "<Object Type=\"Layout2D\" Name=\"S\"><Properties><Asset Type=\"Asset\">"
                                    "Layout2D:Inner</Asset></Properties></Object>" +
                                    "<Object Type=\"Container\" Name=\"K\"/>";
        m_Board = LoadLayout("Layout2D:Board", "Board", LayoutTest::LayoutXml("1.8", objects))->GetLayout();
        // The cast relies on S being a Layout2D object. Inner is taken through S rather than from
        // the load above, so the tests look at the very layout that the helper reaches through the
        // scene.
        m_Inner = static_cast<CSceneObject*>(Find("root/S"))->GetLayout();
        ASSERT_NE(m_Inner, nullptr);
        // The clone sits below K and not in the object list of the board. It carries the same
        // grading properties as A, so a value missing from it shows that the walk stopped at the
        // container, not that the property was absent.
        m_InContainer = Find("root/A")->Clone();
        static_cast<CContainerObject*>(Find("root/K"))->AddChild(m_InContainer);
    }

    IObject* Find(const char* path) const { return m_Board->FindObject(path); }
    IObject* X() const { return m_Inner->GetObject(0); }

    CLayout2D* m_Board = nullptr;
    CLayout2D* m_Inner = nullptr;
    IObject* m_InContainer = nullptr;
};

// Sets one quantity at a time on the whole board and compares all four on A, on X and on the clone
// in K. A setter that wrote to a neighbouring property would fail on the other three comparisons.
TEST_F(LayoutHelperTest, GradingClampsAndReachesScenesButNotContainers)
{
    using Setter = void (*)(CLayout2D*, float);
    const Setter setters[] = {&LayoutHelper::SetLayoutHue, &LayoutHelper::SetLayoutSaturation,
                              &LayoutHelper::SetLayoutBrightness, &LayoutHelper::SetLayoutContrast};
    // Values are held to the range -1 to 1: 5 is stored as 1 and -7 as -1, while -0.25 and the
    // limit 1 pass unchanged. These numbers are exact in binary, so the comparisons below need no
    // tolerance.
    const struct
    {
        float value;
        float stored;
    } values[] = {{5.0f, 1.0f}, {-0.25f, -0.25f}, {-7.0f, -1.0f}, {1.0f, 1.0f}};
    for (int quantity = 0; quantity < 4; ++quantity) {
        for (const auto& v : values) {
            SCOPED_TRACE(testing::Message() << kGrading[quantity] << " " << v.value);
            setters[quantity](m_Board, v.value);
            for (int other = 0; other < 4; ++other) {
                // For quantity 2 and the value 5, Float3 must read 1 and Float1, Float2 and Float4
                // must read 0.
                const float expected = other == quantity ? v.stored : 0.0f;
                EXPECT_EQ(Find("root/A")->GetFloatPropertyValue(kGrading[other]), expected)
                    << kGrading[other];
                EXPECT_EQ(X()->GetFloatPropertyValue(kGrading[other]), expected) << kGrading[other];
                // The expected value is 0 even for the quantity just set, because the layout
                // setters do not enter containers.
                EXPECT_EQ(m_InContainer->GetFloatPropertyValue(kGrading[other]), 0.0f);
            }
            // Back to 0 before the next round. Otherwise the last value, 1, would still be stored
            // when the next quantity expects the other three to be 0.
            setters[quantity](m_Board, 0.0f);
        }
    }
    EXPECT_FALSE(Find("root/B")->HasProperty(kGrading[0])) << "an object without the property gets none";

    // The single-object setter does reach the clone and clamps in the same way, 3 becoming 1. So
    // the zeros above come from the layout walk and not from the object itself.
    LayoutHelper::SetObjectContrast(m_InContainer, 3.0f);
    EXPECT_EQ(m_InContainer->GetFloatPropertyValue(kGrading[3]), 1.0f);
}

TEST_F(LayoutHelperTest, LayoutColourReachesEveryObjectOfTheSceneTreeAndMarksItChanged)
{
    const RGBA colour{10, 20, 30, 40};
    // Flags of the objects that were just loaded may already be set. With them cleared on A, S and
    // X, the changed flag found there afterwards must come from the colour call.
    for (IObject* object : {Find("root/A"), Find("root/S"), X()})
        object->SetFlags(0);
    LayoutHelper::SetLayoutColor(m_Board, colour);
    // The list holds plain sprites, the scene object and the container themselves, and X behind
    // the scene. Objects without grading properties, like B, take the colour too.
    for (IObject* object : {Find("root/A"), Find("root/B"), Find("root/S"), Find("root/K"), X()}) {
        SCOPED_TRACE(object->GetFullPath());
        const RGBA stored = object->GetEffectiveColor();
        EXPECT_TRUE(stored.r == 10 && stored.g == 20 && stored.b == 30 && stored.a == 40);
        EXPECT_TRUE(object->GetFlags() & IObject::kFlagChanged);
    }
}

// Dummies A, B, C and D of one layout, linked only through the helper.
class LinkChainTest : public testing::Test
{
protected:
    // Each test starts with four unlinked objects in a fresh layout, so the links it reads are the
    // ones it made itself.
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C", "D"}) {
            auto* object = new Orvane::Layout::CDummyObject(nullptr);
            object->SetName(name);
            m_Layout.AddObject(object, false);
        }
    }

    IObject* Get(const char* name) const
    {
        return m_Layout.FindObject((std::string("root/") + name).c_str());
    }

    // "path>name" of a link; the name is "-" for a link without object.
    static std::string Link(const Orvane::Layout::CGenericProperty<Orvane::Layout::ObjectLink>* property)
    {
        // A link stores its target twice, as a path and as a pointer. Printing both, as in
        // "root/B>B", makes a comparison fail when one half was updated and the other was not; a
        // cleared link reads ">-".
        const Orvane::Layout::ObjectLink link = property->GetEffectiveValue();
        return std::string(link.path.CStr()) + ">" + (link.object ? link.object->GetName() : "-");
    }
    std::string Up(const char* name) const { return Link(Get(name)->GetUpLink()); }
    std::string Down(const char* name) const { return Link(Get(name)->GetDownLink()); }

    // Names the objects after the head in down-link order. The head itself is not part of the
    // result, so a lone object or the tail of a chain gives an empty list.
    std::vector<std::string> Chain(const char* head) const
    {
        std::vector<std::string> names;
        for (const IObject* object : LayoutHelper::GetDownLinkChain(Get(head)))
            names.push_back(object->GetName());
        return names;
    }

    CLayout2D m_Layout{nullptr};
};

TEST_F(LinkChainTest, InsertingAndRemovingKeepsTheChainDoublyLinked)
{
    // C is linked first and B second, both below A. The second call has to put B between them,
    // turning A>C into A>B>C, and this takes four link changes: down of A, up and down of B, and
    // up of C.
    LayoutHelper::InsertDownLink(Get("A"), Get("C"));
    LayoutHelper::InsertDownLink(Get("A"), Get("B"));
    EXPECT_EQ(Down("A"), "root/B>B");
    EXPECT_EQ(Up("B"), "root/A>A");
    EXPECT_EQ(Down("B"), "root/C>C");
    EXPECT_EQ(Up("C"), "root/B>B");
    EXPECT_EQ(Chain("A"), (std::vector<std::string>{"B", "C"}));

    // The links are written as the layout resolves them, so a clone keeps the chain.
    std::unique_ptr<CLayout2D> clone(m_Layout.Clone());
    // The object found through the cloned link must be the B of the clone. A pointer copied as it
    // stands would still lead into m_Layout.
    IObject* clonedA = clone->FindObject("root/A");
    EXPECT_EQ(clonedA->GetDownLink()->GetEffectiveValue().object, clone->FindObject("root/B"));

    // Taking out the middle joins its neighbours to each other: A now points down to C and C up to
    // A. B is left with stale links, so its own links do not tell whether it is still in a chain.
    LayoutHelper::RemoveFromLinkChain(Get("B"));
    EXPECT_EQ(Down("A"), "root/C>C");
    EXPECT_EQ(Up("C"), "root/A>A");
    EXPECT_EQ(Up("B"), "root/A>A") << "the removed object keeps its own links";
    EXPECT_EQ(Down("B"), "root/C>C");

    // The tail: only an up-link, which loses its down-link.
    LayoutHelper::RemoveFromLinkChain(Get("C"));
    // Both halves of the link of A are emptied, not just the pointer.
    EXPECT_EQ(Down("A"), ">-");
    EXPECT_EQ(Up("C"), "root/A>A");

    // A new head: only a down-link, which loses its up-link.
    LayoutHelper::InsertDownLink(Get("D"), Get("A"));
    // At this point A has no down-link, so D>A is a chain of two and removing D leaves A with no
    // links at all.
    EXPECT_EQ(Up("A"), "root/D>D");
    LayoutHelper::RemoveFromLinkChain(Get("D"));
    EXPECT_EQ(Up("A"), ">-");
    EXPECT_EQ(Down("D"), "root/A>A");
}

// The head of a longer chain: the next object becomes the head and the rest of the chain stays.
TEST_F(LinkChainTest, RemovingTheHeadOfAChainLeavesTheRestLinked)
{
    // Built from head to tail, with each insertion at the current end, so the chain is A>B>C
    // before the head is removed.
    LayoutHelper::InsertDownLink(Get("A"), Get("B"));
    LayoutHelper::InsertDownLink(Get("B"), Get("C"));
    LayoutHelper::RemoveFromLinkChain(Get("A"));
    EXPECT_EQ(Up("B"), ">-");
    EXPECT_EQ(Down("B"), "root/C>C");
    EXPECT_EQ(Up("C"), "root/B>B");
    EXPECT_EQ(Chain("B"), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Down("A"), "root/B>B") << "the removed object keeps its own links";
}

TEST_F(LinkChainTest, ADownLinkBackToTheChainEndsItWithALoggedError)
{
    // The two cases differ in where the circle closes: at the head that the walk was started from,
    // or at an object that the walk itself collected. A check against the head alone would miss
    // the second one and never end.
    const struct
    {
        const char* backTo;
        const char* logged;
    } cases[] = {{"A", "comes back to \"root/A\""}, {"B", "comes back to \"root/B\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backTo);
        // Both cases run on the same layout, so the second one inserts over links left by the
        // first. The link of C is therefore written last, after the chain has been put together
        // again.
        LayoutHelper::InsertDownLink(Get("A"), Get("B"));
        LayoutHelper::InsertDownLink(Get("B"), Get("C"));
        // The link is set straight on the property, which leaves the up-link of the target alone
        // and produces a circle on purpose. Path and object are given together, as a complete link
        // needs both.
        Get("C")->GetDownLink()->SetEffectiveValue({CString(Get(c.backTo)->GetFullPath()), Get(c.backTo)});
        // Capturing starts after the links are made, so the text holds what the walk logs and
        // nothing from building the chain.
        TestSupport::LogCapture log;
        // The walk keeps what it collected up to the circle: B and C appear once each, and the
        // object it comes back to is not added again.
        EXPECT_EQ(Chain("A"), (std::vector<std::string>{"B", "C"}));
        EXPECT_TRUE(log.Contains(std::string("LayoutHelper: the DownLink chain of \"root/A\" ") + c.logged))
            << log.Text();
    }
    // An empty link opens the circle left by the last case, and the same objects then form an
    // ordinary chain ending at C.
    Get("C")->GetDownLink()->SetEffectiveValue({});
    TestSupport::LogCapture log;
    EXPECT_EQ(Chain("A"), (std::vector<std::string>{"B", "C"}));
    EXPECT_TRUE(Chain("C").empty());
    EXPECT_EQ(log.Text(), "") << "a chain without a circle logs nothing";
}

TEST_F(LayoutHelperTest, AutoplayStopReachesEffectsAndSpinesInContainersOfScenes)
{
    // Inner gains a container holding an effect and a Spine object.
    auto* holder = new CContainerObject(nullptr);
    // The way from S to the two objects crosses both kinds of nesting: the scene S, its layout
    // Inner, the container Holder and then the children.
    holder->SetName("Holder");
    auto* effect = new Orvane::Layout::CEffectObject(nullptr);
    auto* spine = new Orvane::Layout::CSpineAnimObject(nullptr);
    holder->AddChild(effect);
    holder->AddChild(spine);
    m_Inner->AddObject(holder, true);
    auto* boardSpine = new Orvane::Layout::CSpineAnimObject(nullptr);
    // This one lies in the board beside S, not below it, and serves as the control for the calls
    // that start at S or at the holder.
    m_Board->AddObject(boardSpine, true);

    LayoutHelper::SetAutoplayStop(Find("root/S"));
    EXPECT_TRUE(effect->GetBoolPropertyValue("AutoplayStop"));
    EXPECT_TRUE(spine->GetBoolPropertyValue("AutoplayStop"));
    EXPECT_FALSE(boardSpine->GetBoolPropertyValue("AutoplayStop")) << "outside the tree";
    EXPECT_FALSE(X()->HasProperty("AutoplayStop")) << "other kinds are skipped";

    LayoutHelper::SetAutoplayStop(boardSpine);
    EXPECT_TRUE(boardSpine->GetBoolPropertyValue("AutoplayStop")) << "the object itself is included";
    // Clearing starts at the container this time, so it takes the flag from its two children and
    // leaves the one on boardSpine set.
    LayoutHelper::ClearAutoplayStop(holder);
    EXPECT_FALSE(effect->GetBoolPropertyValue("AutoplayStop"));
    EXPECT_FALSE(spine->GetBoolPropertyValue("AutoplayStop"));
    EXPECT_TRUE(boardSpine->GetBoolPropertyValue("AutoplayStop"));

    // Nothing to stop here; the walk passes the objects without emitter or animation.
    LayoutHelper::StopAnimations(Find("root/S"));
    // A null object is accepted and does nothing.
    LayoutHelper::StopAnimations(nullptr);
}

// A playing effect of "Line" inside a container.
class StopEffectTest : public EffectTest::EffectResources
{
protected:
    void SetUp() override
    {
        EffectResources::SetUp();
        Orvane::CResourceEffect* line = AddLoadedLine();
        ASSERT_TRUE(line->IsLoaded());
        m_Effect = new Orvane::Layout::CEffectObject(&m_Context);
        m_Effect->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(line);
        static_cast<Orvane::Layout::CStringProperty*>(m_Effect->FindProperty("EmitterName"))
            ->SetValue("Line");
        // Refresh follows the asset and the emitter name, since the object needs both to be set
        // before it can have the emitter that the test asks for.
        m_Effect->Refresh();
        m_Holder.AddChild(m_Effect);
    }
    void TearDown() override
    {
        // The effect was given the address of m_Context and uses the loaded resource, so it leaves
        // the container before the base class tears down its part.
        m_Holder.RemoveChild(m_Effect, true);
        EffectResources::TearDown();
    }

    Orvane::CAppContext m_Context;
    CContainerObject m_Holder{nullptr};
    Orvane::Layout::CEffectObject* m_Effect = nullptr;
};

TEST_F(StopEffectTest, StoppingAContainerKillsTheEmittersBelowIt)
{
    // The pointer is taken before the stop and read after it, so stopping must leave the emitter
    // in place and merely make it inactive.
    Orvane::CEffectEmitter* emitter = m_Effect->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    m_Effect->EmitterStart();
    m_Effect->Update(0.15f);
    // Without this check an emitter that never started would pass the test.
    ASSERT_TRUE(emitter->IsActive());
    LayoutHelper::StopAnimations(&m_Holder);
    EXPECT_FALSE(emitter->IsActive());
}

// A Spine object of the hero skeleton walking, inside a container.
class StopSpineTest : public SpineTest::SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(loader);
        // Pages, skeleton and atlas have to be on disk before Load is called further down.
        // FinishLoad then completes the resource, and IsLoaded is asked only after both steps.
        WritePages("SpineAnims");
        m_Dir.WriteFile("SpineAnims/Hero.json", SpineTest::kHeroJson);
        m_Dir.WriteFile("SpineAnims/Hero.atlas", SpineTest::TwoPageAtlas());
        auto* hero = static_cast<Orvane::CResourceSpineAnim*>(
            loader->ParseParams("SpineAnim:Hero", "Hero", nullptr, false));
        m_Shader->Manager().AddResource("SpineAnim:Hero", hero);
        hero->Load();
        hero->FinishLoad();
        ASSERT_TRUE(hero->IsLoaded());
        m_Spine = new Orvane::Layout::CSpineAnimObject(&m_Context);
        m_Spine->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(hero);
        static_cast<Orvane::Layout::CStringProperty*>(m_Spine->FindProperty("AnimationName"))
            ->SetValue("walk");
        // As with the effect, asset and animation name are set first and Refresh then picks them
        // up.
        m_Spine->Refresh();
        m_Holder.AddChild(m_Spine);
    }
    void TearDown() override
    {
        m_Holder.RemoveChild(m_Spine, true);
        SpineScene::TearDown();
    }

    Orvane::CAppContext m_Context;
    CContainerObject m_Holder{nullptr};
    Orvane::Layout::CSpineAnimObject* m_Spine = nullptr;
};

TEST_F(StopSpineTest, StoppingAContainerPutsItsSpinesInTheSetupPoseWithoutTracks)
{
    Orvane::CSpineAnimation* animation = m_Spine->GetAnimation();
    ASSERT_NE(animation, nullptr);
    m_Spine->AnimationPlay(true);
    m_Spine->Update(1.0f);
    // A reference and not a copy: the rotation is read once while walking and again after the
    // stop, from the same bone.
    const Spine::Bone& body = animation->FindSlot("torso")->bone;
    ASSERT_GT(body.rotation, 1.0f) << "walking turns the body";
    // The stop must do two things, and each has its own check: track 0 no longer plays, and the
    // bone returns from its walking angle to 0. Clearing the track alone would leave the body
    // turned.
    LayoutHelper::StopAnimations(&m_Holder);
    EXPECT_FALSE(animation->IsPlaying(0));
    EXPECT_EQ(body.rotation, 0.0f);
}

TEST(LayoutHelperLayouts, CreatedLayoutsHaveTheirSizeAndTakeClones)
{
    // The caller owns the created layout, hence the unique_ptr. Its root exists from the start and
    // carries the size but is not counted as an object.
    std::unique_ptr<CLayout2D> layout(LayoutHelper::CreateLayout2D(2.0f, 0.5f));
    const Vector2 size = layout->GetRoot()->GetBaseSize();
    EXPECT_FLOAT_EQ(size.x, 2.0f);
    EXPECT_FLOAT_EQ(size.y, 0.5f);
    EXPECT_EQ(layout->GetObjectCount(), 0u);

    Orvane::Layout::CDummyObject original(nullptr);
    original.SetName("D");
    // The original lives on the stack and stays with the test; the layout receives a separate
    // object, which is returned and can be found under the copied name.
    IObject* clone = LayoutHelper::CloneAddToLayout(layout.get(), &original);
    ASSERT_EQ(layout->GetObjectCount(), 1u);
    EXPECT_EQ(layout->GetObject(0), clone);
    EXPECT_NE(clone, &original);
    EXPECT_EQ(layout->FindObject("root/D"), clone);
}

// Leaves with their batches under containers, as batch building leaves them.
class SubstituteTest : public testing::Test
{
protected:
    IRenderObject* Leaf(RenderBatch* batch)
    {
        // The fixture keeps ownership and hands out plain pointers. They stay valid when the
        // vector grows, because growth moves the unique_ptrs and not the objects they point to.
        m_Leaves.push_back(std::make_unique<IRenderObject>());
        if (batch)
            m_Leaves.back()->SetRenderBatch(batch);
        return m_Leaves.back().get();
    }

    // Declared before the leaves, so the batches are destroyed after the render objects that refer
    // to them.
    RenderBatch m_Target, m_B1, m_B2, m_B3, m_Single;
    std::vector<std::unique_ptr<IRenderObject>> m_Leaves;
};

TEST_F(SubstituteTest, LeavesOfNestedContainersAreSubstitutedInOrderAndCleared)
{
    IRenderObject* target = Leaf(&m_Target);
    ContainerRenderObject source;
    ContainerRenderObject nested;
    source.AddObject("one", Leaf(&m_B1), false);
    // A leaf without a batch in the middle must be passed over without ending the walk or leaving
    // a null entry.
    source.AddObject("none", Leaf(nullptr), false);
    nested.AddObject("three", Leaf(&m_B3), false);
    source.AddObject("nested", &nested, false);
    source.AddObject("two", Leaf(&m_B2), false);

    LayoutHelper::RenderSubstitute(target, &source);
    // The nested container is opened at its own position, so B3 comes between B1 and B2 although
    // "two" is a direct child of the source.
    EXPECT_EQ(m_Target.GetChildren(), (std::vector<RenderBatch*>{&m_B1, &m_B3, &m_B2}));
    // The source may also be a single leaf. A further call appends to what is there: three
    // children become four.
    LayoutHelper::RenderSubstitute(target, Leaf(&m_Single));
    EXPECT_EQ(m_Target.GetChildren().back(), &m_Single);
    EXPECT_EQ(m_Target.GetChildren().size(), 4u);

    LayoutHelper::ClearSubstitutions(target);
    EXPECT_TRUE(m_Target.GetChildren().empty());

    // Without a batch on either side nothing changes.
    IRenderObject* unbatched = Leaf(nullptr);
    // Three cases in turn: a target without a batch, clearing such a target, and a source without
    // a batch.
    LayoutHelper::RenderSubstitute(unbatched, Leaf(&m_Single));
    LayoutHelper::ClearSubstitutions(unbatched);
    LayoutHelper::RenderSubstitute(target, unbatched);
    EXPECT_TRUE(m_Target.GetChildren().empty());
    EXPECT_TRUE(m_Single.GetChildren().empty());
}

// The script table: a fixture table that keeps what SetCpp hands it, and render objects over the
// board.
class LayoutHelperScriptTest : public LayoutHelperTest
{
protected:
    void SetUp() override
    {
        LayoutHelperTest::SetUp();
        // Render objects follow the order of the board, so index 0 stands for A and index 1 for B,
        // which is how the script gets RA and RB.
        m_Root = std::make_unique<ContainerRenderObject>(m_Board, Transform2D(),
                                                         Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0, false);
        SetGlobal("board", m_Board);
        SetGlobal("root", m_Root.get());
        Run("A = board:FindObject('root/A')\n"
            "RA, RB = root:GetObject(0), root:GetObject(1)\n"
            "LayoutHelper = {}\n"
            "function LayoutHelper:SetCpp(cpp) self.cpp = cpp end\n");
        // Publishing calls SetCpp on the global LayoutHelper table, so that table and its function
        // must exist by now. The script below then reads back the object it was handed as h.
        m_Helper.PublishToScript(0);
        Run("h = LayoutHelper.cpp\n");
    }
    void TearDown() override
    {
        // The render objects were built over m_Board, so they go before the base class tears down.
        m_Root.reset();
        LayoutHelperTest::TearDown();
    }

    std::unique_ptr<ContainerRenderObject> m_Root;
    LayoutHelper m_Helper;
};

TEST_F(LayoutHelperScriptTest, TheMethodTableReachesTheOperationsUnderItsOwnNames)
{
    // Besides the names, the script checks clamping (5 gives 1, 2 gives 1) and ownership: clones
    // and copies are new objects, and the delete functions accept nil. Grading the container root
    // by 0.5 leaves the property of A at 0, so that value does not get written into the layout.
    Run(R"(
        assert(getmetatable(h).__type == 'KettleCore::Utilities::LayoutHelper')
        -- The grading functions read their own arguments, so a dot and a colon both work.
        h.SetLayoutBrightness(board, 5)
        assert(A:GetFloatPropertyValue('ShaderParameter_Float3') == 1)
        h:SetLayoutBrightness(board, -0.25)
        assert(A:GetFloatPropertyValue('ShaderParameter_Float3') == -0.25)
        h:SetObjectHue(A, 2)
        assert(A:GetFloatPropertyValue('ShaderParameter_Float1') == 1)
        h:SetContainerSaturation(root, 0.5)
        h.SetIRenderObjectContrast(RA, 0.5)
        assert(A:GetFloatPropertyValue('ShaderParameter_Float2') == 0)

        local layout = h:CreateLayout2D(2, 1)
        local clone = h:CloneAddToLayout(layout, A)
        assert(layout:GetObjectCount() == 1 and clone:GetName() == 'A' and clone ~= A)
        local copy = h:CloneLayout2D(board)
        assert(copy:GetObjectCount() == board:GetObjectCount() and copy ~= board)
        h:DeleteLayout2D(copy)
        h:DeleteLayout2D(layout)
        h:DeleteLayout2D(nil)

        local c = h:CreateContainterRenderObject()
        h:AddToContainterRenderObject(c, RA)
        assert(c:GetObjectCount() == 1 and c:FindObject('root/A') == RA)
        h:DeleteContainterRenderObject(c)
        h:DeleteContainterRenderObject(nil)
        assert(RA:GetName() == 'A', 'the container did not own its children')
    )");
}

// Only a child entered under its name can be taken out by it.
TEST_F(LayoutHelperScriptTest, DuplicatesAreAppendedWithoutTheirName)
{
    ContainerRenderObject container;
    SetGlobal("c", &container);
    Run("h:AddToContainterRenderObjectAllowDuplicates(c, RA)\n"
        "h:AddToContainterRenderObjectAllowDuplicates(c, RA)\n");
    // Neither of the two entries is known by this name, so the removal finds nothing and the count
    // stays at 2.
    container.RemoveObject("root/A");
    EXPECT_EQ(container.GetObjectCount(), 2u);
    Run("h:AddToContainterRenderObject(c, RA)");
    EXPECT_EQ(container.GetObjectCount(), 3u);
    // Now there is one entry under the name. It goes and the two unnamed ones stay, taking the
    // count from 3 back to 2.
    container.RemoveObject("root/A");
    EXPECT_EQ(container.GetObjectCount(), 2u);
}

TEST_F(LayoutHelperScriptTest, SubstitutesFromScriptsAndArgumentsOfTheWrongClass)
{
    RenderBatch first, second;
    // The objects get batches by hand, as no batch building runs in this test.
    m_Root->GetObject(0)->SetRenderBatch(&first);
    m_Root->GetObject(1)->SetRenderBatch(&second);
    Run("h:RenderSubstitute(RA, RB)");
    EXPECT_EQ(first.GetChildren(), std::vector<RenderBatch*>{&second});
    Run("h:ClearSubstitutions(RA)");
    EXPECT_TRUE(first.GetChildren().empty());

    // The wrong class is reported as parameter 1 for the dot call here and for the colon call that
    // follows, so h is not counted among the parameters.
    EXPECT_EQ(Fail("h.SetLayoutHue(A, 1)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"Orvane::Layout::CLayout2D\"");
    EXPECT_EQ(Fail("h:SetContainerHue(board, 1)"), "Lua parameter mismatch: parameter number 1, expected of "
                                                   "type \"KettleCore::Render::ContainerRenderObject\"");
    // Deleting accepts nil, so its message says so, and it arrives as a C++ exception with the
    // script position in front, unlike the two grading messages.
    EXPECT_EQ(Fail("h:DeleteLayout2D(A)"),
              "[string \"LayoutHelper\"]:1: C++ exception: Lua parameter mismatch: parameter number 1, "
              "expected of type \"Orvane::Layout::CLayout2D\" or nil");
    // A, B, S and K are still there: the rejected call did not delete the sprite it was given.
    EXPECT_EQ(m_Board->GetObjectCount(), 4u);
}

TEST_F(LayoutHelperScriptTest, ATableWithoutSetCppIsAScriptError)
{
    Run("LayoutHelper = {}");
    // Errors are counted from here, so earlier entries do not matter.
    const size_t before = m_Errors.size();
    m_Helper.PublishToScript(0);
    // The failed call inside PublishToScript ends up in the recorded errors exactly once and does
    // not throw into the test.
    ASSERT_EQ(m_Errors.size(), before + 1);
    EXPECT_NE(m_Errors.back().find("attempt to call a nil value"), std::string::npos) << m_Errors.back();

    // Without the table there is nothing to hand over.
    Run("LayoutHelper = nil");
    // A missing table is a quiet case, unlike a table without the function: the count stays at the
    // one error from before.
    m_Helper.PublishToScript(0);
    EXPECT_EQ(m_Errors.size(), before + 1);
}
}
}
