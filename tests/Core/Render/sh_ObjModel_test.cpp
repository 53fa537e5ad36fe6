// OBJ-model render objects over a resource manager of their own: the model resource found or made
// (and then joining its group), the request each model holds, the clone, the bounds' centre and
// extent, a texture name that names no resource, the running application's manager, and the method
// table.
#include "Core/Render/RenderObject/sh_ObjModel.h"

#include "Core/Render/RenderObject/sh_ResourceObj.h"
#include "Core/Render/RenderObject/sh_SoundRenderObject.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/LuaScriptFixture.h"
#include "Framework/Resources/ovResourceManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ObjModelTests
{
using KettleCore::Render::IObjModel;
using KettleCore::Render::ObjModel;
using KettleCore::Render::ResourceObj;

// Compares w as well, which the bounds tests expect to be 0 in both the centre and the extent.
void ExpectVector(const Vector4& actual, const Vector4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// Gives each test an empty resource manager, so names such as Model:Ship can be reused between
// tests and request counts start from nothing. The strings passed to a model after the manager
// are, in order, the model name, the texture name, the group and the owner key.
class ObjModelTest : public ::testing::Test
{
protected:
    // Outlives the models made in a test body, which drop their requests on its resources when
    // they are destroyed.
    Orvane::CResourceManager m_Resources;
};

TEST_F(ObjModelTest, ModelsOfOneNameShareOneLoadedResourceObjAndEachHoldsARequest)
{
    auto first = std::make_unique<ObjModel>(m_Resources, "Model:Ship", "", "", "");
    Orvane::CResourceBase* resource = m_Resources.GetResource("Model:Ship");
    // The cast gives null both for a missing resource and for one of another type, and the ASSERT
    // stops the test before the pointer is used below.
    ASSERT_NE(dynamic_cast<ResourceObj*>(resource), nullptr);
    EXPECT_EQ(first->GetModelResource(), resource);
    // No resource had this name, so the model made one, and that one is already loaded. A resource
    // found under the name is left in the state it was in, as the next test shows.
    EXPECT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetRequestCount(), 1);

    auto second = std::make_unique<ObjModel>(m_Resources, "Model:Ship", "", "", "");
    EXPECT_EQ(second->GetModelResource(), resource);
    EXPECT_EQ(m_Resources.GetResource("Model:Ship"), resource);
    EXPECT_EQ(resource->GetRequestCount(), 2);

    // The requests go one at a time, from 2 to 1 to 0. The resource is still read after the last
    // model has gone, which works because the manager keeps it at a count of zero.
    second.reset();
    EXPECT_EQ(resource->GetRequestCount(), 1);
    first.reset();
    EXPECT_EQ(resource->GetRequestCount(), 0);
    // Kept for later models of the same name.
    EXPECT_EQ(m_Resources.GetResource("Model:Ship"), resource);
}

TEST_F(ObjModelTest, AModelOfARegisteredNameRequestsThatResourceWithoutFinishingIt)
{
    // Registered without being loaded, so that IsLoaded still being false below shows the model
    // only requested it.
    auto* registered = new ResourceObj("Model:Ship", &m_Resources);
    m_Resources.AddResource("Model:Ship", registered);
    {
        ObjModel model(m_Resources, "Model:Ship", "", "", "");
        EXPECT_EQ(model.GetModelResource(), registered);
        EXPECT_EQ(registered->GetRequestCount(), 1);
        EXPECT_FALSE(registered->IsLoaded());
    }
    EXPECT_EQ(registered->GetRequestCount(), 0);
}

TEST_F(ObjModelTest, ANewModelResourceJoinsItsGroupOnlyWhenTheGroupExists)
{
    // The group has to exist before the model is made: naming a group does not create one, as the
    // check on Absent at the end confirms.
    m_Resources.CreateGroup("Flight");
    ObjModel inGroup(m_Resources, "Model:Ship", "", "Flight", "");
    ObjModel noGroup(m_Resources, "Model:Cloud", "", "Absent", "");
    // An existing resource is only requested, not added again.
    ObjModel again(m_Resources, "Model:Ship", "", "Flight", "");

    const std::vector<Orvane::CResourceBase*>* group = m_Resources.GetGroupResources("Flight");
    ASSERT_NE(group, nullptr);
    // Comparing the whole list catches two mistakes at once: Model:Cloud ending up in this group,
    // and Model:Ship being listed twice because of the third model.
    EXPECT_EQ(*group, (std::vector<Orvane::CResourceBase*>{inGroup.GetModelResource()}));
    EXPECT_FALSE(m_Resources.HasGroup("Absent"));
}

TEST_F(ObjModelTest, ACloneCopiesBoundsBlendAndTextureAndHoldsARequestOfItsOwn)
{
    // The texture is looked up by name among the manager's resources, so a plain ResourceObj can
    // stand for it here.
    m_Resources.AddResource("Texture:Hull", new ResourceObj("Texture:Hull", &m_Resources));
    Orvane::CResourceBase* hull = m_Resources.GetResource("Texture:Hull");
    ObjModel source(m_Resources, "Model:Ship", "Texture:Hull", "", "Garage");
    source.SetBoundsMin({-1.0f, -2.0f, 0.0f, 0.0f});
    source.SetBoundsMax({3.0f, 2.0f, 4.0f, 0.0f});
    source.SetBlendModeAdditive();

    // Clone hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<ObjModel> clone(source.Clone());
    EXPECT_EQ(clone->GetModelResource(), source.GetModelResource());
    EXPECT_EQ(source.GetModelResource()->GetRequestCount(), 2);
    EXPECT_STREQ(clone->GetModelName(), "Model:Ship");
    EXPECT_STREQ(clone->GetOwnerKey(), "Garage");
    EXPECT_EQ(clone->GetTextureResource(), hull);
    EXPECT_TRUE(clone->GetAdditiveBlend());
    EXPECT_EQ(clone->GetTypeID(), IObjModel::kTypeId);
    // The centre is half the sum of the bounds, so x is (-1 + 3) / 2 = 1 and z is (0 + 4) / 2 = 2.
    // The extent is maximum minus minimum, which is 4 on each axis.
    ExpectVector(clone->GetPosition(), {1.0f, 0.0f, 2.0f, 0.0f});
    ExpectVector(clone->GetSize(), {4.0f, 4.0f, 4.0f, 0.0f});

    // Destroying the clone drops only its own request; the source's remains.
    clone.reset();
    EXPECT_EQ(source.GetModelResource()->GetRequestCount(), 1);
}

TEST_F(ObjModelTest, BoundsGiveTheCentreAndTheExtentAndUntouchedOnesAreInverted)
{
    // Untouched bounds run from 100 down to -100, so the centre is 0 and the extent is -100 - 100
    // = -200. A negative extent therefore marks a model whose bounds were not set. In the second
    // case x gives a centre of (-1 + 2) / 2 = 0.5 and an extent of 2 + 1 = 3.
    const struct
    {
        const char* name;
        bool widened;
        Vector4 position;
        Vector4 size;
    } cases[] = {
        {"untouched", false, {0.0f, 0.0f, 0.0f, 0.0f}, {-200.0f, -200.0f, -200.0f, 0.0f}},
        {"widened", true, {0.5f, 3.0f, -1.0f, 0.0f}, {3.0f, 2.0f, 6.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjModel model(m_Resources, "Model:Ship", "", "", "");
        if (c.widened) {
            model.SetBoundsMin({-1.0f, 2.0f, -4.0f, 0.0f});
            model.SetBoundsMax({2.0f, 4.0f, 2.0f, 0.0f});
        }
        ExpectVector(model.GetPosition(), c.position);
        ExpectVector(model.GetSize(), c.size);
    }
}

// Texture names come from data: a wrong one leaves the model untextured and says so.
TEST_F(ObjModelTest, ATextureNameThatNamesNoResourceGivesNoTextureAndIsLogged)
{
    m_Resources.AddResource("Texture:Hull", new ResourceObj("Texture:Hull", &m_Resources));
    // An empty name asks for no texture and must log nothing, whereas a name that is not found
    // must log both the texture and the model. A null logged entry means the log has to stay
    // empty.
    const struct
    {
        const char* textureName;
        bool textured;
        const char* logged;
    } cases[] = {
        {"", false, nullptr},
        {"Texture:Hull", true, nullptr},
        {"Texture:Absent", false,
         "ObjModel: no texture resource \"Texture:Absent\" for model \"Model:Ship\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textureName);
        // Capturing starts before the model is made, so that messages from its constructor are
        // caught.
        TestSupport::LogCapture log;
        ObjModel model(m_Resources, "Model:Ship", c.textureName, "", "");
        EXPECT_EQ(model.GetTextureResource(), c.textured ? m_Resources.GetResource(c.textureName) : nullptr);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
    }
}

// This constructor takes no manager and uses the one of the running asset module, so the test sets
// up a module instead of using the fixture.
TEST(ObjModelApplication, AModelMadeByNamesAloneUsesTheRunningResourceManager)
{
    Orvane::CAssetModule module("");
    module.Init();
    {
        // The inner block destroys the model before Shutdown, while the manager holding its
        // resource is still there to take back the request.
        ObjModel model("Model:Ship", "", "", "");
        EXPECT_EQ(module.GetResourceManager()->GetResource("Model:Ship"), model.GetModelResource());
        EXPECT_EQ(model.GetModelResource()->GetRequestCount(), 1);
    }
    module.Shutdown();
}

// Adds a Lua state on top of ObjModelTest, so scripts and the resource manager are available in
// the same test.
class ObjModelScripts : public LuaScriptsOn<ObjModelTest>
{
protected:
    // The name given here is the chunk name that Lua puts in its messages, as in [string
    // "model"]:1: below.
    ObjModelScripts() : LuaScriptsOn("model") {}
};

TEST_F(ObjModelScripts, ScriptsReadTheBoundsShowHideAndBlendAndAWrongReceiverDoesNothing)
{
    ObjModel model(m_Resources, "Model:Ship", "", "", "");
    // Shares the model resource with the first object but keeps its own bounds and blend mode, so
    // it shows that changes to one model do not reach another.
    ObjModel other(m_Resources, "Model:Ship", "", "", "");
    model.SetBoundsMin({-1.0f, 2.0f, -4.0f, 0.0f});
    model.SetBoundsMax({2.0f, 4.0f, 2.0f, 0.0f});
    SetGlobal("model", &model);
    SetGlobal("untouched", &other);
    Orvane::Layout::CSoundObject layout(nullptr);
    // A render object of another type, used as a wrong receiver. The script calls with a dot, as
    // in model.SetVisible(sound, false), so that sound takes the place of self.
    KettleCore::Render::SoundRenderObject sound(&layout, Orvane::Layout::Transform2D(),
                                                Vector3{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0, false);
    SetGlobal("sound", &sound);
    // A wrong receiver raises no error: the setters have no effect and GetSize returns no values
    // at all, which select('#') counts as 0.
    Run(R"(
        assert(getmetatable(model).__type == 'KettleCore::Render::ObjModel')
        local centre, extent = model:GetPosition(), model:GetSize()
        assert(centre.x == 0.5 and centre.y == 3 and centre.z == -1)
        assert(extent.x == 3 and extent.y == 2 and extent.z == 6)
        local size = untouched:GetSize()
        assert(size.x == -200 and size.y == -200 and size.z == -200)
        assert(model:IsVisible() == false)
        model:SetVisible(true)
        assert(model:IsVisible() == true)
        model.SetBlendModeAdditive(sound)
        model.SetVisible(sound, false)
        assert(select('#', model.GetSize(sound)) == 0)
        model:SetBlendModeAdditive()
    )");
    // Still visible, so SetVisible(sound, false) did not touch the model.
    EXPECT_TRUE(model.IsVisible());
    EXPECT_TRUE(model.GetAdditiveBlend());
    EXPECT_FALSE(other.GetAdditiveBlend());
    // Parameters are counted without the receiver, so the 1 passed is number 1. A number is not
    // converted to a bool.
    EXPECT_EQ(Fail("model:SetVisible(1)"),
              "Lua parameter mismatch: parameter number 1, expected of type \"bool\"");
    // A table is no bound object at all, so it raises an error, unlike sound, which is an object
    // of the wrong type and is passed over silently.
    EXPECT_EQ(Fail("model.SetBlendModeAdditive({})"), "[string \"model\"]:1: Failed to cast table");
}
}
