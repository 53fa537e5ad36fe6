// The plane render manager's loading on Mesa: containers queued for the loader's thread and handed over
// once it is idle (they replace the named and listed ones), the flight script asked until it accepts
// them, the effects and Spine animations found through nested containers and updated only while
// running, and the set-up's own script with the manager's handle over the game's scripts.
#include "Src/Render/sh_PlaneRenderManager.h"

#include "PlaneRenderManagerFixture.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SpineRenderObject.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Render/sh_RenderDataNode.h"
#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Spine/ovSpineRuntimeHooks.h"
#include "Framework/SpineFixture.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Thread.h"
#include "Src/Script/GameScriptsRig.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlaneRenderManagerLoadingTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using Skyhaul::PlaneRenderManager;

// Text of one layout object. The properties go in as they are, without escaping, so callers pass
// finished markup such as the result of Asset.
std::string Object(const char* type, const char* name, const std::string& properties = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// Property by which an object refers to another resource under its full name, type and colon
// included, as in "Layout2D:Inner".
std::string Asset(const char* resource)
{
    return std::string("<Asset Type=\"Asset\">") + resource + "</Asset>";
}

// The names of the animated objects, in order.
std::string Names(const std::vector<IRenderObject*>& objects)
{
    // Puts a space between names and none at the ends, so E and F give "E F" and an empty list
    // gives an empty string.
    std::string names;
    for (const IRenderObject* object : objects)
        names += (names.empty() ? "" : " ") + std::string(object->GetName());
    return names;
}

// Besides the fixture's one-sprite layouts: "Inner" (an effect and a sprite), "Nest" (a sprite, a scene
// of Inner, an effect) and "Crew" (a scene of "Pilot", which holds a Spine skeleton of "SpineAnim:Hero").
class PlaneRenderManagerLoading : public PlaneRenderManagerTests::PlaneRenderManagerLayouts
{
protected:
    void SetUp() override
    {
        PlaneRenderManagerLayouts::SetUp();
        // Installed before the skeleton is loaded, since the Spine runtime relies on these hooks
        // while it reads the files.
        Orvane::InstallSpineRuntimeHooks();
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        // The base fixture has already mounted this directory and set "Root" as the resource root,
        // so files written here can be loaded at once.
        m_Dir.WriteFile("Root/Hero.json", SpineTest::kHeroJson);
        m_Dir.WriteFile("Root/Hero.atlas", SpineTest::TwoPageAtlas());
        m_Dir.WriteFile("Root/page1.bmp", SpineTest::Page(255, 0, 0));
        m_Dir.WriteFile("Root/page2.bmp", SpineTest::Page(0, 255, 0));
        auto* spines = static_cast<Orvane::CResourceSpineAnim::CLoader*>(resources->FindLoader("SpineAnim"));
        Orvane::CResourceSpineAnim::CParams spineParams;
        Orvane::CResourceBase* hero = spines->Create("SpineAnim:Hero", "Hero", spineParams);
        resources->AddResource("SpineAnim:Hero", hero);
        hero->Load();
        hero->FinishLoad();
        ASSERT_TRUE(hero->IsLoaded());

        // Inner layouts come before those that refer to them, and the Spine resource before
        // "Pilot", so that every name a layout mentions is already registered when it is loaded.
        AddLayout("Inner", Object("Effect", "E") + Object("Sprite2D", "B"));
        // The order of the three objects matters to the tests: A has index 0, the scene S index 1
        // and F index 2, so a walk in order meets the inner effect E before F.
        AddLayout("Nest", Object("Sprite2D", "A") + Object("Layout2D", "S", Asset("Layout2D:Inner")) +
                              Object("Effect", "F"));
        AddLayout("Pilot", Object("SpineAnim", "P", Asset("SpineAnim:Hero")) + Object("Sprite2D", "Q"));
        AddLayout("Crew", Object("Layout2D", "S", Asset("Layout2D:Pilot")));
    }

    // Writes the layout's file, registers the resource and loads it on the calling thread, so it
    // is ready on return. A failed assertion leaves just this helper; SetUp carries on after it.
    void AddLayout(const char* name, const std::string& objects)
    {
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        m_Dir.WriteFile(std::string("Root/") + name + ".2dl",
                        "<Layout><Version>1.8</Version><Objects>" + objects + "</Objects></Layout>");
        auto* loader = static_cast<Orvane::CResourceLayout2D::CLoader*>(resources->FindLoader("Layout2D"));
        const std::string full = std::string("Layout2D:") + name;
        Orvane::CResourceLayout2D::CParams params;
        Orvane::CResourceBase* resource = loader->Create(full.c_str(), name, params);
        resources->AddResource(full.c_str(), resource);
        resource->Load();
        resource->FinishLoad();
        ASSERT_TRUE(resource->IsLoaded()) << name;
    }

    // Waits for the loader's thread to build what was queued, then hands it over.
    void UpdateOnceLoaded()
    {
        // The wait does not call Update, so the containers are still with the loader when it ends,
        // and the single Update below is what hands them over. Its zero step moves no animation.
        Plinth::WaitUntil([this] { return m_Manager->GetContainerLoader().IsIdle(); });
        m_Manager->Update(0.0f);
    }
};

TEST_F(PlaneRenderManagerLoading, TheLoadersContainersReplaceTheNamedAndListedOnesOnceItIsIdle)
{
    TestSupport::LogCapture log;
    // Made directly and not through the queue, so it is registered at once. It is there to show
    // what the hand-over does to containers that came before.
    ContainerRenderObject* early =
        m_Manager->CreateContainerRenderObject("Layout2D:Cabin", "Early", false, 0.0f, 0.0f, 0.0f, 0);
    ASSERT_NE(early, nullptr);
    // Queued containers cannot be found by name yet, which the script checks itself. The layout
    // that is not loaded is turned down with a log line when it is queued, and the others go on
    // without it.
    Run(R"(
        manager:CreateContainerRenderObject_Queue('Layout2D:Galley', 'Galley', true, 1, 2, 3, 1)
        manager:CreateContainerRenderObject_Queue('Layout2D:Galley', 'GalleyCopy', true, 4, 5, 6, 1)
        manager:CreateContainerRenderObject_Queue('Layout2D:Nest', 'Nest', false, 0, 0, 0, 7)
        manager:CreateContainerRenderObject_Queue('Layout2D:Missing', 'Missing', false, 0, 0, 0, 0)
        assert(manager:GetContainerRenderObject('Galley') == nil)
        manager:StartCreateContainers()
    )");
    EXPECT_TRUE(log.Contains(
        "PlaneRenderManager: CreateContainerRenderObject_Queue: layout \"Layout2D:Missing\" is not loaded"));
    EXPECT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kLoading);

    UpdateOnceLoaded();
    ASSERT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kLoaded);
    EXPECT_EQ(m_Manager->GetContainerRenderObject("Early"), nullptr) << "the loader's names replace them";
    EXPECT_EQ(m_Manager->GetContainerRenderObject("Missing"), nullptr);
    // The container has left the name lookup, yet the pointer taken earlier still leads to its one
    // sprite.
    EXPECT_EQ(early->GetObjectCount(), 1u) << "an earlier container stays alive for its script handles";

    ContainerRenderObject* galley = m_Manager->GetContainerRenderObject("Galley");
    ContainerRenderObject* copy = m_Manager->GetContainerRenderObject("GalleyCopy");
    ContainerRenderObject* nest = m_Manager->GetContainerRenderObject("Nest");
    // Stops the test before any of the three pointers is followed.
    ASSERT_TRUE(galley && copy && nest);
    // The last argument in the script picks the part matrix. Index 1 is the kitchen's, and the
    // container points to that shared matrix itself, so it follows later changes of the kitchen's
    // transform.
    EXPECT_EQ(galley->GetWorldMatrix(),
              PlaneRenderManager::GetPartMatrix(PlaneRenderManager::kKitchenMatrix));
    // Queued from the same layout as "Galley" but at 4, 5, 6, so each container keeps a position
    // of its own.
    EXPECT_EQ(copy->GetPosition3D().x, 4.0f);
    EXPECT_EQ(copy->GetPosition3D().z, 6.0f);
    // Index 7 names no part. The loop compares addresses, so it shows that the container is tied
    // to none of the part matrices, whatever values they hold.
    const Plinth::M4* nestMatrix = nest->GetWorldMatrix();
    for (int32_t part = 0; part < PlaneRenderManager::kPartMatrixCount; ++part)
        EXPECT_NE(nestMatrix, PlaneRenderManager::GetPartMatrix(part)) << "index 7 takes the identity";

    // The inner effect first: the scene stands before the outer one.
    ASSERT_EQ(Names(m_Manager->GetAnimatedObjects()), "E F");
    // The list refers to the container's own objects: its second entry is F, the third object of
    // "Nest" after A and the scene.
    EXPECT_EQ(m_Manager->GetAnimatedObjects()[1], nest->GetObject(2));

    // Scripts see the same names as the C++ lookup after the hand-over.
    Run(R"(
        assert(manager:GetContainerRenderObject('Early') == nil)
        assert(manager:GetContainerRenderObject('Nest') ~= nil)
    )");
}

TEST_F(PlaneRenderManagerLoading, TheFlightScriptIsAskedEveryUpdateUntilItAcceptsTheContainers)
{
    // An empty queue goes through the same states as a full one: the loader is idle at once and
    // the next Update reports the containers as loaded.
    m_Manager->StartCreateContainers();
    UpdateOnceLoaded();
    ASSERT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kLoaded) << "nothing queued";
    // Without a Flight table there is nobody to ask, so the state stays and no error is raised.
    m_Manager->Update(0.0f);
    EXPECT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kLoaded) << "no Flight table yet";

    // Declines the first time and accepts the second. The check of self makes sure the function is
    // called as a method of the Flight table.
    Run(R"(
        Flight = { asked = 0 }
        function Flight:FinishLoadContainerRenderObjects()
            assert(self == Flight)
            self.asked = self.asked + 1
            return self.asked == 2
        end
    )");
    m_Manager->Update(0.0f);
    EXPECT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kLoaded);
    // The second question is answered with true, which moves the state on.
    m_Manager->Update(0.0f);
    EXPECT_EQ(m_Manager->GetLoadingState(), PlaneRenderManager::kAccepted);
    // Once accepted, the script is left alone: a further question would raise the counter to 3 and
    // fail the check below.
    m_Manager->Update(0.0f);
    Run("assert(Flight.asked == 2, Flight.asked)");
}

TEST_F(PlaneRenderManagerLoading, AnimatedObjectsOfNestedContainersAreUpdatedOnlyWhileRunning)
{
    m_Manager->CreateContainerRenderObject("Layout2D:Nest", "Nest", false, 0.0f, 0.0f, 0.0f, 0);
    // The same name again on purpose. The effects of the first container stay in the list, so the
    // two copies give E F E F before the pilot's P.
    m_Manager->CreateContainerRenderObject("Layout2D:Nest", "Nest", false, 1.0f, 0.0f, 0.0f, 0);
    m_Manager->CreateContainerRenderObject("Layout2D:Crew", "Crew", false, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(Names(m_Manager->GetAnimatedObjects()), "E F E F P") << "a copy brings its own";

    // The "Crew" container was made last, so its skeleton, found inside the nested "Pilot" scene,
    // ends the list.
    auto* pilot =
        dynamic_cast<KettleCore::Render::SpineRenderObject*>(m_Manager->GetAnimatedObjects().back());
    ASSERT_NE(pilot, nullptr);
    ASSERT_NE(pilot->GetAnimation(), nullptr);
    ASSERT_NE(pilot->GetAnimation()->SetAnimation("walk", true, 0), nullptr);
    // The manager does not run its animations before Reset, so this quarter of a second is dropped
    // and not made up later.
    m_Manager->Update(0.25f);
    EXPECT_FLOAT_EQ(pilot->GetAnimation()->GetAnimationTime(0), 0.0f) << "not running yet";

    m_Manager->Reset();
    m_Manager->Update(0.25f);
    m_Manager->Update(0.5f);
    // 0.25 and 0.5 after Reset make 0.75; had the first quarter been counted, the sum would be
    // 1.0.
    EXPECT_FLOAT_EQ(pilot->GetAnimation()->GetAnimationTime(0), 0.75f);
}

// In the running game's scene, with the game's tutorial manager.
class PlaneRenderManagerScene : public PlaneRenderManagerTests::PlaneRenderManagerTest
{
protected:
    void SetUp() override
    {
        // The tutorial manager and the flight state have to be in place before the base's SetUp,
        // because the plane manager's Setup there joins the scene together with the tutorial's
        // nodes.
        Skyhaul::TutorialManager::SetInstance(&m_Tutorials);
        // The tutorial manager makes the location's animation node in the flight only.
        Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
        Skyhaul::StateChanger::SetCurrentStateId(kFlightStateId);
        PlaneRenderManagerTest::SetUp();
    }
    void TearDown() override
    {
        Skyhaul::TutorialManager::SetInstance(nullptr);
        PlaneRenderManagerTest::TearDown();
        // The state ids are static, so they are put back for the tests that follow.
        Skyhaul::StateChanger::ResetStates();
    }

    static constexpr int32_t kFlightStateId = 3;

    Orvane::CSceneManager& Scene() { return *m_Render.GetSceneManager(); }

    // Built with the fixture, before SetUp runs, so the scene is there when the base sets the
    // manager up.
    Orvane::CRenderModule m_Render;
    Skyhaul::TutorialManager m_Tutorials;
};

TEST_F(PlaneRenderManagerScene,
       TheSceneDrawsThePlaneThenItsItemsTheTutorialAndTheDraggedItemsUntilTheManagerGoes)
{
    // The fixture's manager was set up with the scene there.
    const uint32_t joined = Scene().GetNodeCount();
    EXPECT_EQ(Scene().GetNodeSlotCount(), joined + 10);
    // Logging materials make these nodes leave their names in the same log as the plane's layers,
    // so one string shows the order across all of them.
    m_Tutorials.GetLocationAnimationNode()->SetMaterial(
        new PlaneRenderManagerTests::LoggingMaterial(m_Drawn));
    m_Tutorials.GetTutorialNode()->SetMaterial(new PlaneRenderManagerTests::LoggingMaterial(m_Drawn));
    // Hidden until a tutorial is active.
    m_Tutorials.GetTutorialNode()->Show();
    // Drawn after the plane in this order, both before and after Reset.
    const std::string after =
        "TransitioningItems TutorialAnimationsRenderNode_Location TutorialNode Draggable";

    // The first frame, before Reset, shows that the other nodes draw on their own while the
    // plane's layers keep out.
    Scene().Render();
    EXPECT_EQ(m_Drawn.Take(), after) << "the plane waits for Reset";
    m_Manager->Reset();
    Scene().Render();
    EXPECT_EQ(m_Drawn.Take(),
              "Background ModelsMiddle MiddlePlane ModelsFront PantryWall_NewRender "
              "PantryCurtain_NewRender SeatsFront_NewRender RequestBubbles_2 RequestBubbles_1 "
              "KitchenPlane Foreground " +
                  after);

    m_Manager.reset();
    EXPECT_EQ(Scene().GetNodeCount(), joined - 4)
        << "the plane's node and layers and the tutorial node leave with it";
    // The location's node does not belong to the plane manager and survives its end; the tutorial
    // manager has to release it, which brings the count down by one more.
    m_Tutorials.ReleaseLocationAnimations();
    EXPECT_EQ(Scene().GetNodeCount(), joined - 5);
    EXPECT_EQ(m_Tutorials.GetLocationAnimationNode(), nullptr);
}

// The manager's set-up over the game's own scripts in a flight environment.
class PlaneRenderManagerSetupScript : public SceneTest::GLSuite, protected TestSupport::GameScriptsRig
{
protected:
    void SetUp() override
    {
        GLSuite::SetUp();
        const Orvane::FunctionMember<void, PlaneRenderManagerSetupScript, const char*,
                                     const Orvane::LuaObject*>
            listener(this, &PlaneRenderManagerSetupScript::OnScriptError);
        SetUpScripts(&m_Platform, &listener);
        m_Scripts->EnterFlightEnvironment();
        // The switch is global and the test changes it through Setup, so TearDown puts the earlier
        // value back.
        m_DrawDummies = KettleCore::Render::GetDrawDummies();
    }
    void TearDown() override
    {
        // The manager goes first, while the script environment that holds its handle is still up.
        m_Manager.reset();
        KettleCore::Render::SetDrawDummies(m_DrawDummies);
        m_Scripts->ClearFlightObjects();
        m_Scripts->LeaveFlightEnvironment();
        m_Scripts->ResumeGlobalEnvironment();
        TearDownScripts();
        // Script errors reach the listener without stopping the test, so they are gathered and
        // checked here; a single one fails the test even if its body passed.
        EXPECT_EQ(m_Errors, std::vector<std::string>{});
    }
    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.emplace_back(message); }

    Plinth::Platform::CNullPlatform m_Platform;
    std::vector<std::string> m_Errors;
    bool m_DrawDummies = false;
    std::unique_ptr<PlaneRenderManager> m_Manager;
};

TEST_F(PlaneRenderManagerSetupScript, InitReceivesAWorkingHandleAndTheDummiesSwitchIsRead)
{
    // Set before Setup, which reads the switch. Eval takes an expression, so the assignment is
    // wrapped in a function that is called on the spot.
    Eval("(function() system = { RenderDummies = true } end)()");
    m_Manager = std::make_unique<PlaneRenderManager>();
    m_Manager->Setup();

    EXPECT_TRUE(KettleCore::Render::GetDrawDummies());
    EXPECT_EQ(m_Scripts->GetFlightObjectNames().count("PlaneRenderManager"), 1u)
        << "the table goes with the flight";
    // Goes through the handle that Init stored in the script's table. The answer "ok" comes back
    // only if the call on the handle raised no error.
    EXPECT_EQ(Eval("(function() PlaneRenderManager.manager:EnableForegroundPlaneRender() return 'ok' end)()"),
              "ok");
    // Confirms on the C++ side that the script's call reached this very manager.
    EXPECT_STREQ(m_Manager->GetActiveNode()->GetName().CStr(), "Foreground");
}
}
}
