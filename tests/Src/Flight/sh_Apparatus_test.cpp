// The galley apparatus: placement in the roots' rotated frames, grading and colour of its layouts, the
// sound group of the sound objects in its containers, what it writes into its controller and the
// controller's Init and Terminate, its method table; and the apparatus manager creating, refreshing,
// grouping and destroying its apparatus through a registry script.
#include "Src/Flight/sh_Apparatus.h"

#include "Core/Render/RenderObject/sh_ContainerRenderObject.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Core/Utilities/Input/sh_ActiveZone.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Src/Flight/sh_ControllerRegistry.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_ItemStatusTable.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ApparatusTests
{
namespace
{
using KettleCore::Render::ContainerRenderObject;
using KettleCore::Render::IRenderObject;
using KettleCore::Render::SoundRenderObject;
using KettleCore::Utilities::LayoutHelper;
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;
using Skyhaul::Apparatus;

// Allows for float rounding in the sine and cosine of the rotated offsets; values that are merely
// stored or clamped are compared exactly.
constexpr float kTolerance = 1e-5f;
constexpr float kHalfPi = 1.57079632679f;
// The order is hue, saturation, brightness, contrast. GradingIsClampedIntoEveryLayoutsObjects
// picks the property belonging to a setter by its index here.
const char* const kGrading[] = {"ShaderParameter_Float1", "ShaderParameter_Float2", "ShaderParameter_Float3",
                                "ShaderParameter_Float4"};

// Layouts with one graded dummy object, and sound objects under stand-alone containers, all of which
// outlive the apparatus except what it is given.
class ApparatusFixture : public LuaScriptFixture
{
protected:
    ApparatusFixture() : LuaScriptFixture("apparatus") {}

    void SetUp() override
    {
        LuaScriptFixture::SetUp();
        m_Apparatus = std::make_unique<Apparatus>();
    }

    // The apparatus goes first, because its containers refer to render objects that the fixture
    // keeps. The render objects go before the layout sound objects they were built from, and the
    // Lua state goes last, after everything a script may have been handed.
    void TearDown() override
    {
        m_Apparatus.reset();
        m_Children.clear();
        m_SoundObjects.clear();
        LuaScriptFixture::TearDown();
    }

    // Owned by the apparatus.
    CLayout2D* AddLayout(Apparatus& apparatus, float width = 1.0f, float height = 1.0f)
    {
        CLayout2D* layout = LayoutHelper::CreateLayout2D(width, height);
        auto* body = new Orvane::Layout::CDummyObject(nullptr);
        body->SetName("Body");
        // All four values start at 0, so a test can tell the one a setter wrote from the three it
        // must leave alone.
        for (const char* name : kGrading)
            body->GetProperties()->Add(new Orvane::Layout::CGenericProperty<float>(name, 0.0f));
        layout->AddObject(body, true);
        // From here on the apparatus owns the layout; the returned pointer is only for looking
        // into it and is valid as long as the apparatus lives.
        apparatus.AddApparatusLayout2D(layout);
        return layout;
    }
    CLayout2D* AddLayout(float width = 1.0f, float height = 1.0f)
    {
        return AddLayout(*m_Apparatus, width, height);
    }

    // Builds the pair of objects a sound needs. The render object receives a raw pointer to the
    // layout object, so the fixture keeps both and releases the render object first.
    SoundRenderObject* MakeSound()
    {
        m_SoundObjects.push_back(std::make_unique<Orvane::Layout::CSoundObject>(nullptr));
        auto* sound = new SoundRenderObject(m_SoundObjects.back().get(), Orvane::Layout::Transform2D(),
                                            Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0, false);
        m_Children.emplace_back(sound);
        return sound;
    }
    // A container that does not own its children, kept by the fixture; typeId 3 makes it stand for a scene.
    ContainerRenderObject* MakeNested(int32_t typeId)
    {
        auto* container = new ContainerRenderObject();
        container->GetSettings()->typeId = typeId;
        m_Children.emplace_back(container);
        return container;
    }

    // Index 0 is the dummy that AddLayout put in, the only object in such a layout.
    static IObject* Body(CLayout2D* layout) { return layout->GetObject(0); }

    std::vector<std::unique_ptr<Orvane::Layout::CSoundObject>> m_SoundObjects;
    std::vector<std::unique_ptr<IRenderObject>> m_Children;
    // Declared last and therefore destroyed first, the same order TearDown follows explicitly.
    std::unique_ptr<Apparatus> m_Apparatus;
};

// A root stores its offset in its own turned frame, so SetAngle has to re-express the offset for
// the layout to stay in place. Turning (-1.5, 0.25) by a quarter turn stores (0.25, 1.5); turning
// back to 0 must restore the original pair.
TEST_F(ApparatusFixture, TurningEveryRootAndTurningItBackMovesNoRoot)
{
    const struct
    {
        float angle;
        float x;
        float y;
    } cases[] = {{0.7f, 0.3f, -0.2f}, {kHalfPi, -1.5f, 0.25f}, {-2.0f, 0.0f, 0.8f}};
    CLayout2D* first = AddLayout();
    CLayout2D* second = AddLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // The offset is set while the roots stand at angle 0, which each round ensures by turning
        // them back at its end.
        m_Apparatus->SetOffset(c.x, c.y);
        m_Apparatus->SetAngle(c.angle);
        for (CLayout2D* layout : {first, second}) {
            IObject* root = layout->GetRoot();
            EXPECT_FLOAT_EQ(root->GetEffectiveAngle(), c.angle);
            const Vector2 offset = root->GetOffset();
            // The given offset rotated by minus the angle: x cos + y sin for the first coordinate,
            // -x sin + y cos for the second.
            EXPECT_NEAR(offset.x, c.x * std::cos(c.angle) + c.y * std::sin(c.angle), kTolerance);
            EXPECT_NEAR(offset.y, -c.x * std::sin(c.angle) + c.y * std::cos(c.angle), kTolerance);
            // The pivot position is checked beside the offset to show that the new value reached
            // the root's placement and was not just written down.
            EXPECT_NEAR(root->GetPivotPosition()->x, offset.x, kTolerance) << "the root is refreshed";
            EXPECT_NEAR(root->GetPivotPosition()->y, offset.y, kTolerance) << "the root is refreshed";
        }
        m_Apparatus->SetAngle(0.0f);
        for (CLayout2D* layout : {first, second}) {
            EXPECT_FLOAT_EQ(layout->GetRoot()->GetEffectiveAngle(), 0.0f);
            EXPECT_NEAR(layout->GetRoot()->GetOffset().x, c.x, kTolerance);
            EXPECT_NEAR(layout->GetRoot()->GetOffset().y, c.y, kTolerance);
        }
    }
}

// One call to SetOffset stores different pairs in roots with different angles. At a quarter turn
// (1, 0) becomes (0, -1) and (0, 0.5) becomes (0.5, 0); at a half turn both signs flip. The
// upright root takes the pair unchanged.
TEST_F(ApparatusFixture, AnOffsetIsStoredInTheRotatedFrameOfEachRoot)
{
    CLayout2D* turned = AddLayout();
    CLayout2D* upright = AddLayout();
    const struct
    {
        float angle;
        float x;
        float y;
        Vector2 stored;
    } cases[] = {
        {kHalfPi, 1.0f, 0.0f, {0.0f, -1.0f}},
        {kHalfPi, 0.0f, 0.5f, {0.5f, 0.0f}},
        {2.0f * kHalfPi, 0.5f, 0.25f, {-0.5f, -0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // Turns this root directly instead of through the apparatus, which would turn both.
        // SetOffset therefore has to read the angle from each root separately.
        turned->GetRoot()->SetAngle(c.angle);
        m_Apparatus->SetOffset(c.x, c.y);
        EXPECT_NEAR(turned->GetRoot()->GetOffset().x, c.stored.x, kTolerance);
        EXPECT_NEAR(turned->GetRoot()->GetOffset().y, c.stored.y, kTolerance);
        EXPECT_NEAR(turned->GetRoot()->GetPivotPosition()->x, c.stored.x, kTolerance) << "refreshed";
        EXPECT_NEAR(turned->GetRoot()->GetPivotPosition()->y, c.stored.y, kTolerance) << "refreshed";
        EXPECT_NEAR(upright->GetRoot()->GetOffset().x, c.x, kTolerance);
        EXPECT_NEAR(upright->GetRoot()->GetOffset().y, c.y, kTolerance);
        EXPECT_FLOAT_EQ(turned->GetRoot()->GetEffectiveAngle(), c.angle) << "the angle stays";
    }
}

// Placement is kept in the layouts and not in the apparatus, so values set before there is a
// layout are lost and the getters answer 0. With several layouts the first one answers.
TEST_F(ApparatusFixture, GettersReadTheFirstLayoutAndAnswerZeroWithoutLayouts)
{
    using Getter = float (Apparatus::*)() const;
    // Pairs each getter with the value it must return once the layouts exist; the same table
    // serves the earlier check for zero.
    const struct
    {
        const char* name;
        Getter getter;
        float value;
    } getters[] = {
        {"GetPivotOffsetX", &Apparatus::GetPivotOffsetX, 0.1f},
        {"GetPivotOffsetY", &Apparatus::GetPivotOffsetY, -0.2f},
        {"GetOffsetX", &Apparatus::GetOffsetX, 0.3f},
        {"GetOffsetY", &Apparatus::GetOffsetY, 0.4f},
        {"GetSizeX", &Apparatus::GetSizeX, 2.0f},
        {"GetSizeY", &Apparatus::GetSizeY, 0.5f},
    };
    // Nothing to place, grade or tint: the calls change nothing the getters could see.
    m_Apparatus->SetPivotOffset(0.1f, -0.2f);
    m_Apparatus->SetOffset(0.3f, 0.4f);
    m_Apparatus->SetAngle(1.0f);
    m_Apparatus->SetHue(0.5f);
    m_Apparatus->SetColor(1, 2, 3, 4);
    m_Apparatus->SetShaderValueFloat(1, 0.5f);
    m_Apparatus->AssignSoundGroup();
    for (const auto& g : getters)
        EXPECT_EQ((m_Apparatus.get()->*g.getter)(), 0.0f) << g.name;

    CLayout2D* first = AddLayout(2.0f, 0.5f);
    // Differs from the first layout in size and angle, so reading the wrong one would show: its
    // size is 3 by 3, and its root stores the offset as (0.4, -0.3).
    CLayout2D* second = AddLayout(3.0f, 3.0f);
    second->GetRoot()->SetAngle(kHalfPi);
    m_Apparatus->SetOffset(0.3f, 0.4f);
    m_Apparatus->SetPivotOffset(0.1f, -0.2f);
    for (const auto& g : getters)
        EXPECT_NEAR((m_Apparatus.get()->*g.getter)(), g.value, kTolerance) << g.name;
    // Unlike the offset, the pivot is not rotated: this root is turned a quarter and still stores
    // 0.1 and -0.2 as given.
    EXPECT_NEAR(second->GetRoot()->GetPivotOffset().x, 0.1f, kTolerance) << "every root takes the pivot";
    EXPECT_NEAR(second->GetRoot()->GetPivotOffset().y, -0.2f, kTolerance);
    EXPECT_NEAR(first->GetRoot()->GetPivotPosition()->x, 0.3f, kTolerance) << "refreshed";
}

TEST_F(ApparatusFixture, GradingIsClampedIntoEveryLayoutsObjects)
{
    using Setter = void (Apparatus::*)(float);
    const struct
    {
        Setter setter;
        // An index into kGrading, naming the one property the setter may write.
        int property;
        float value;
        float stored;
    } cases[] = {
        {&Apparatus::SetHue, 0, 2.5f, 1.0f},
        {&Apparatus::SetSaturation, 1, -0.25f, -0.25f},
        {&Apparatus::SetBrightness, 2, 0.75f, 0.75f},
        {&Apparatus::SetContrast, 3, -7.0f, -1.0f},
    };
    CLayout2D* layouts[] = {AddLayout(), AddLayout()};
    // Each round ends by setting its property back to 0, because the next one expects 0 in every
    // property but its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(kGrading[c.property]);
        (m_Apparatus.get()->*c.setter)(c.value);
        // All four properties are read in both layouts, so a setter that writes to a neighbouring
        // property or stops after the first layout is noticed.
        for (CLayout2D* layout : layouts)
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(Body(layout)->GetFloatPropertyValue(kGrading[other]),
                          other == c.property ? c.stored : 0.0f)
                    << kGrading[other];
        (m_Apparatus.get()->*c.setter)(0.0f);
    }
}

// The search has to descend through scenes as well as containers, to any depth built here: deep
// lies two containers below the first one. It must also go on to the second container after
// finishing the first.
TEST_F(ApparatusFixture, SoundObjectsOfEveryContainerTreeTakeThePlanePart)
{
    // First container: a sound, a scene holding a sound, a container holding a container with a sound.
    auto* first = new ContainerRenderObject();
    SoundRenderObject* direct = MakeSound();
    ContainerRenderObject* scene = MakeNested(IObject::TypeScene);
    SoundRenderObject* inScene = MakeSound();
    ContainerRenderObject* outer = MakeNested(IObject::TypeContainer);
    ContainerRenderObject* inner = MakeNested(IObject::TypeContainer);
    SoundRenderObject* deep = MakeSound();
    first->AddObject("Direct", direct, true);
    scene->AddObject("InScene", inScene, true);
    first->AddObject("Scene", scene, true);
    inner->AddObject("Deep", deep, true);
    outer->AddObject("Inner", inner, true);
    first->AddObject("Outer", outer, true);
    auto* second = new ContainerRenderObject();
    SoundRenderObject* ofSecond = MakeSound();
    second->AddObject("Sound", ofSecond, true);
    // Never added to a container, this sound keeps the group -1 and proves that only the
    // apparatus' own trees are touched.
    SoundRenderObject* outside = MakeSound();
    // The apparatus owns both top-level containers from here, while the nested ones and the sounds
    // remain with the fixture.
    m_Apparatus->AddContainerRenderObject(first);
    m_Apparatus->AddContainerRenderObject(second);

    // The first round leaves the part unset, so the default of 2 must apply; the second sets 5 and
    // must overwrite the groups assigned before.
    for (int32_t part : {Apparatus::kDefaultPlanePart, 5}) {
        SCOPED_TRACE(part);
        if (part != Apparatus::kDefaultPlanePart)
            m_Apparatus->SetPlanePart(part);
        m_Apparatus->AssignSoundGroup();
        for (const SoundRenderObject* sound : {direct, inScene, deep, ofSecond})
            EXPECT_EQ(sound->GetSoundGroup(), part);
        EXPECT_EQ(outside->GetSoundGroup(), -1) << "a sound in no container of the apparatus";
    }
    EXPECT_EQ(Apparatus::kDefaultPlanePart, 2);
}

// ApparatusName is absent from the table, so an ordinary assignment would end up in __newindex;
// only a raw write gets past it. Locked starts as true so that the change to false can be seen.
TEST_F(ApparatusFixture, TheControllerGetsTheNameAndIsUnlockedWithoutItsMetamethods)
{
    // Writes through __newindex would raise outside any protected call.
    Run(R"(
        Controller = setmetatable({ Locked = true }, { __newindex = function() error('written through __newindex') end })
    )");
    // The name is given before the controller here and again afterwards below. In the first order
    // SetController has to copy the name, in the second SetName has to pass it on.
    m_Apparatus->SetName("Oven");
    m_Apparatus->SetController(Eval("Controller"));
    // rawget looks at the table itself, so the check depends on no metamethod either.
    Run("assert(rawget(Controller, 'ApparatusName') == 'Oven') assert(rawget(Controller, 'Locked') == "
        "false)");
    m_Apparatus->SetName("Grill");
    Run("assert(rawget(Controller, 'ApparatusName') == 'Grill')");
    EXPECT_STREQ(m_Apparatus->GetName(), "Grill");
}

// The functions are looked up once, in SetController. Replacing them in the table later has no
// effect on Init or Terminate, though self is still the controller table.
TEST_F(ApparatusFixture, InitAndTerminateCallTheControllersFunctionsReadWhenItWasSet)
{
    // Counting with select('#', ...) includes trailing nils, so n reveals an extra argument even
    // if it is nil.
    Run(R"(
        calls = {}
        Controller = {}
        function Controller:Init(...)
            calls[#calls + 1] = { what = 'init', self = self, n = select('#', ...), play = select(1, ...),
                                  apparatus = select(2, ...), holder = select(3, ...) }
        end
        function Controller:Terminate(...)
            calls[#calls + 1] = { what = 'terminate', self = self, n = select('#', ...) }
        end
    )");
    Skyhaul::PlayContext play;
    Skyhaul::ItemHolder holder;
    // These globals are compared by rawequal with what Init receives, which requires the same
    // object to be represented by the same Lua value each time.
    SetGlobal("play", &play);
    SetGlobal("holder", &holder);
    SetGlobal("apparatus", m_Apparatus.get());
    m_Apparatus->SetController(Eval("Controller"));
    // If either function were looked up at call time, it would now raise an error, and the list of
    // errors checked at the end would not be empty.
    Run("Controller.Init = function() error('read late') end Controller.Terminate = Controller.Init");
    // The C++ call takes the holder before the play context, whereas the controller's Init
    // receives play, apparatus, holder. Keep both orders in mind when changing either side.
    m_Apparatus->Init(&holder, &play);
    EXPECT_EQ(m_Apparatus->GetItemHolder(), &holder);
    EXPECT_EQ(m_Apparatus->GetPlayContext(), &play);
    m_Apparatus->Terminate();
    Run(R"(
        assert(#calls == 2)
        local init, terminate = calls[1], calls[2]
        assert(init.what == 'init' and rawequal(init.self, Controller) and init.n == 3)
        assert(rawequal(init.play, play) and getmetatable(init.play).__type == 'Skyhaul::PlayContext')
        assert(rawequal(init.apparatus, apparatus) and getmetatable(apparatus).__type == 'Skyhaul::Apparatus')
        assert(rawequal(init.holder, holder))
        assert(terminate.what == 'terminate' and rawequal(terminate.self, Controller) and terminate.n == 0)
    )");
    EXPECT_TRUE(m_Errors.empty());
}

// A table without Init or Terminate is a valid controller and logs nothing. A number, a string or
// nil is reported, after which naming, starting and ending the apparatus must still work without a
// script error.
TEST_F(ApparatusFixture, AMissingFunctionIsSkippedAndAControllerThatIsNoTableIsLogged)
{
    Run("calls = ''");
    const struct
    {
        const char* controller;
        const char* calls;
        bool logged;
    } cases[] = {
        {"{}", "", false},
        {"{ Init = function() calls = calls .. 'init ' end }", "init ", false},
        {"{ Terminate = function() calls = calls .. 'terminate ' end }", "terminate ", false},
        {"42", "", true},
        {"'Oven'", "", true},
        {"nil", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        // Must exist before SetController is called, and is renewed per case so an earlier message
        // cannot satisfy a later check.
        TestSupport::LogCapture log;
        Apparatus apparatus;
        apparatus.SetController(Eval(c.controller));
        apparatus.SetName("Tap");
        // Both arguments are null, which Init has to accept with and without a usable controller.
        apparatus.Init(nullptr, nullptr);
        apparatus.Terminate();
        // Compares the calls and clears them for the next case. The second argument of assert puts
        // the recorded text into the error message.
        Run(("assert(calls == '" + std::string(c.calls) + "', calls) calls = ''").c_str());
        EXPECT_EQ(log.Contains("the controller is no table"), c.logged) << log.Text();
    }
    EXPECT_TRUE(m_Errors.empty());
}

// Goes through the method table as a script would. Lua's usual conversions apply: the string
// '0.25' is taken as a number and 7.0 as the integer 7, while a string that is no number is
// refused with the position of the parameter.
TEST_F(ApparatusFixture, ScriptMethodsConvertTheirArgumentsAndOwnWhatTheyAreGiven)
{
    CLayout2D* layout = LayoutHelper::CreateLayout2D(2.0f, 0.5f);
    Orvane::Layout::CDummyObject* body = new Orvane::Layout::CDummyObject(nullptr);
    body->SetName("Body");
    layout->AddObject(body, true);
    auto* container = new ContainerRenderObject();
    SoundRenderObject* sound = MakeSound();
    container->AddObject("Sound", sound, true);
    SetGlobal("apparatus", m_Apparatus.get());
    SetGlobal("layout", layout);
    SetGlobal("container", container);
    m_Apparatus->SetName("Oven");
    m_Apparatus->SetController(Eval("{ Kind = 'oven' }"));
    Run(R"(
        apparatus:AddApparatusLayout2D(layout)
        apparatus:AddContainerRenderObject(container)
        assert(apparatus:GetName() == 'Oven')
        local controller = apparatus:GetController()
        assert(controller.Kind == 'oven' and rawequal(controller, apparatus:GetController()))
        assert(apparatus:GetSizeX() == 2 and apparatus:GetSizeY() == 0.5)
        apparatus:SetOffset('0.25', 0.5)
        assert(apparatus:GetOffsetX() == 0.25 and apparatus:GetOffsetY() == 0.5)
        apparatus:SetColor(300, 0, 0, 255)
        local zone = apparatus:CreateActiveZone()
        assert(getmetatable(zone).__type == 'KettleCore::Utilities::ActiveZone')
        apparatus:SetPlanePart(7.0)
        assert(select('#', apparatus:RefreshActiveZones()) == 0)
    )");
    const RGBA colour = body->GetEffectiveColor();
    // Colour parts are bytes: 300 - 256 = 44.
    EXPECT_EQ(colour.r, 44) << "the low eight bits of 300";
    EXPECT_EQ(colour.a, 255);
    // Setting the colour must also mark the object as changed, besides storing the value.
    EXPECT_TRUE(body->GetFlags() & IObject::kFlagChanged);
    ASSERT_EQ(m_Apparatus->GetLayouts().size(), 1u);
    EXPECT_EQ(m_Apparatus->GetLayouts()[0].get(), layout);
    ASSERT_EQ(m_Apparatus->GetContainers().size(), 1u);
    ASSERT_EQ(m_Apparatus->GetActiveZones().size(), 1u);
    // The sound taking group 7 shows two things: the script's 7.0 arrived as the plane part, and
    // the container it added is searched.
    m_Apparatus->AssignSoundGroup();
    EXPECT_EQ(sound->GetSoundGroup(), 7);

    EXPECT_EQ(Fail("apparatus:SetColor(1, 2, 'x', 4)"),
              "Lua parameter mismatch: parameter number 3, expected of type \"byte\"");
    // The container is an object known to Lua but of another type, so the argument is checked for
    // its class and not just for being an object.
    EXPECT_EQ(Fail("apparatus:AddApparatusLayout2D(container)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"Orvane::Layout::CLayout2D\"");

    TestSupport::LogCapture log;
    // Held twice, the same pointer would be destroyed twice. A repeated add is therefore logged
    // and leaves the lists as they were.
    Run("apparatus:AddApparatusLayout2D(layout) apparatus:AddContainerRenderObject(container)");
    EXPECT_EQ(m_Apparatus->GetLayouts().size(), 1u) << "owned once";
    EXPECT_EQ(m_Apparatus->GetContainers().size(), 1u) << "owned once";
    EXPECT_TRUE(log.Contains("the layout was added before")) << log.Text();
    EXPECT_TRUE(log.Contains("the container was added before")) << log.Text();
}

// Controllers from the registry script: each records its Init and Terminate, with whether the apparatus
// created after it is still alive (its handle keeps its metatable while it lives).
constexpr const char* kRegistryScript = R"(
    log = {}
    inits = {}
    handles = {}
    ApparatusRegistry = {}
    function ApparatusRegistry:CreateController(name)
        if name == 'Nothing' then return nil end
        local controller = { Kind = name }
        function controller:Init(play, apparatus, holder)
            log[#log + 1] = 'init ' .. self.ApparatusName .. ' ' .. tostring(self.Locked)
            inits[self.ApparatusName] = { play = play, apparatus = apparatus, holder = holder }
            handles[#handles + 1] = apparatus
        end
        function controller:Terminate()
            local alive = ''
            for _, handle in ipairs(handles) do alive = alive .. (getmetatable(handle) and '+' or '-') end
            log[#log + 1] = 'terminate ' .. self.ApparatusName .. ' ' .. alive
        end
        return controller
    end
)";

// Puts a manager on top of the Lua fixture, with the registry script supplying controllers.
// Registry, status table, holder and play context belong to the fixture; the manager is only given
// their addresses.
class ApparatusManagerFixture : public ApparatusFixture
{
protected:
    void SetUp() override
    {
        ApparatusFixture::SetUp();
        // The script defines the global ApparatusRegistry, which has to exist before the registry
        // is registered under that name.
        Run(kRegistryScript);
        m_Registry.Register(nullptr, "ApparatusRegistry");
        m_Manager = std::make_unique<Skyhaul::ApparatusManager>();
        m_Manager->Setup(&m_Registry, &m_StatusTable, &m_Holder, &m_Play, nullptr, "ApparatusManager");
        SetGlobal("manager", m_Manager.get());
        SetGlobal("play", &m_Play);
        SetGlobal("holder", &m_Holder);
    }

    // Destroying the manager calls each controller's Terminate in Lua, so it has to happen before
    // the base closes the state and releases the sounds.
    void TearDown() override
    {
        m_Manager.reset();
        ApparatusFixture::TearDown();
    }

    // Joins the entries of the Lua table log into one string, so a test can compare their content
    // and order at once.
    std::string Log()
    {
        std::string text;
        Orvane::LuaObject log = Eval("table.concat(log, '; ')");
        log.Push();
        // Copied into a std::string before the pop, because the pointer from lua_tostring is only
        // guaranteed while the value is on the stack.
        text = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return text;
    }

    Skyhaul::ControllerRegistry m_Registry;
    Skyhaul::ItemStatusTable m_StatusTable;
    Skyhaul::ItemHolder m_Holder;
    Skyhaul::PlayContext m_Play;
    // Declared after the objects it points to, so that it is destroyed before them.
    std::unique_ptr<Skyhaul::ApparatusManager> m_Manager;
};

// By the time Init runs, the apparatus must already have its name and controller, and the
// controller must be unlocked: the logged entry "init Oven false" contains the name and the Locked
// value read inside Init.
TEST_F(ApparatusManagerFixture, CreateApparatusNamesStartsAndListsIt)
{
    Run(R"(
        oven = manager:CreateApparatus('Oven', 'Cooker')
        assert(getmetatable(oven).__type == 'Skyhaul::Apparatus')
        assert(oven:GetName() == 'Oven' and oven:GetController().Kind == 'Cooker')
        assert(rawequal(inits.Oven.apparatus, oven))
        assert(rawequal(inits.Oven.play, play) and rawequal(inits.Oven.holder, holder))
    )");
    EXPECT_EQ(Log(), "init Oven false");

    TestSupport::LogCapture log;
    // The script returns nil for the kind 'Nothing'. The apparatus is created all the same, gets
    // its holder and is listed, only without a controller.
    Apparatus* tap = m_Manager->CreateApparatus("Tap", "Nothing");
    EXPECT_STREQ(tap->GetName(), "Tap");
    EXPECT_FALSE(tap->GetController().IsValid()) << "the registry made no controller";
    EXPECT_EQ(tap->GetItemHolder(), &m_Holder);
    EXPECT_TRUE(log.Contains("the controller is no table")) << log.Text();
    // The list keeps the order of creation, on which the reverse order of destruction relies.
    ASSERT_EQ(m_Manager->GetApparatus().size(), 2u);
    EXPECT_STREQ(m_Manager->GetApparatus()[0]->GetName(), "Oven");
    EXPECT_EQ(m_Manager->GetApparatus()[1].get(), tap);

    // Without Setup there is no registry to ask, and CreateApparatus must still return a named
    // apparatus.
    Skyhaul::ApparatusManager bare;
    Apparatus* lone = bare.CreateApparatus("Sink", "Cooker");
    EXPECT_STREQ(lone->GetName(), "Sink");
    EXPECT_FALSE(lone->GetController().IsValid()) << "no registry, no controller";
    EXPECT_EQ(Log(), "init Oven false") << "no registry script ran";
}

// Checks that the manager's calls reach all three apparatus and not just one, and that the last
// created ends first.
TEST_F(ApparatusManagerFixture, ManagerRefreshesAndGroupsEveryApparatusAndEndsThemLastFirst)
{
    struct Made
    {
        Apparatus* apparatus;
        IObject* body;
        SoundRenderObject* sound;
    };
    std::vector<Made> made;
    for (const char* name : {"A", "B", "C"}) {
        Apparatus* apparatus = m_Manager->CreateApparatus(name, "Cooker");
        IObject* body = Body(AddLayout(*apparatus));
        // The zone is made while the body still has its original scale, so its extent is out of
        // date once the scale changes below.
        apparatus->CreateActiveZone()->AddObject(body);
        auto* container = new ContainerRenderObject();
        SoundRenderObject* sound = MakeSound();
        container->AddObject("Sound", sound, true);
        apparatus->AddContainerRenderObject(container);
        // The size is read before this apparatus is added to the list, giving parts 4, 5 and 6.
        // Distinct numbers reveal a group assigned to the wrong apparatus.
        apparatus->SetPlanePart(static_cast<int32_t>(made.size()) + 4);
        made.push_back({apparatus, body, sound});
    }
    for (const Made& m : made)
        m.body->SetScale(Vector2{2.0f, 3.0f});
    // RecalculateMatrix brings the zones in line with the scaled bodies, and
    // AsignGroupForSoundObjects hands each sound its plane part. Both are called by a script,
    // through the manager's method table.
    Run("manager:RecalculateMatrix() manager:AsignGroupForSoundObjects()");
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].apparatus->GetName());
        const auto& zone = made[i].apparatus->GetActiveZones()[0]->GetLayoutZones()[0];
        // The zone takes over the scale as its extent, 2 by 3, since the body measures 1 by 1
        // unscaled.
        EXPECT_FLOAT_EQ(zone.extent.x, 2.0f) << "the zone follows its object";
        EXPECT_FLOAT_EQ(zone.extent.y, 3.0f);
        EXPECT_EQ(made[i].sound->GetSoundGroup(), static_cast<int32_t>(i) + 4);
    }

    Run("t = {} manager:InitItemRegistry(t) assert(t.PrintItemStatus == false)");
    EXPECT_TRUE(m_StatusTable.GetTable().IsTable());

    // Destroyed here and not in TearDown, so the log can still be read afterwards; the later reset
    // then finds nothing to do.
    m_Manager.reset();
    // Each sign stands for A, B and C in order of creation, plus meaning alive. C ends while all
    // three live, B sees C gone and A sees both gone, so every apparatus is destroyed before the
    // next one is terminated. Terminating all first would log +++ three times.
    EXPECT_EQ(Log(),
              "init A false; init B false; init C false; terminate C +++; terminate B ++-; terminate A +--");
}
}
}
