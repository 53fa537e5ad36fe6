// The layout effect object: binding its emitter, autoplay with its delay, looping, sharing one
// emitter name between objects, and its script methods.
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Particles/ovEffectFile.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/EffectFixture.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovObjectLoaderCollection.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/LuaScriptFixture.h"

#include <memory>

namespace
{
using namespace EffectTest;
using Orvane::Layout::CEffectObject;
using Orvane::Layout::IObject;

// The objects made in a test live in m_Objects, so they can be destroyed at a chosen moment while
// the resource they play from is still loaded.
class EffectObjects : public EffectResources
{
protected:
    void SetUp() override
    {
        EffectResources::SetUp();
        m_Resource = AddLoadedLine();
        // A failure here ends SetUp, and the test body is then not run with an unloaded resource
        // or a missing context.
        ASSERT_TRUE(m_Resource->IsLoaded());
        m_Context = std::make_unique<CAppContext>();
    }
    void TearDown() override
    {
        // The objects hold emitters that belong to the resource's effect file, so they must go
        // before the base class takes the resources down.
        m_Objects.clear();
        EffectResources::TearDown();
    }

    // An object playing "Line" with the given boolean and float properties set.
    CEffectObject* Make(std::initializer_list<std::pair<const char*, bool>> flags, float delay = 0.0f,
                        const char* emitter = "Line")
    {
        // The vector owns the object and the caller gets a plain pointer. That pointer stays valid
        // when later calls grow the vector, since only the unique_ptrs move.
        m_Objects.push_back(std::make_unique<CEffectObject>(m_Context.get()));
        CEffectObject* object = m_Objects.back().get();
        object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
        static_cast<Orvane::Layout::CStringProperty*>(object->FindProperty("EmitterName"))->SetValue(emitter);
        for (const auto& [name, value] : flags)
            object->FindPropertyOf<bool>(name)->SetEffectiveStored(value);
        object->FindPropertyOf<float>("AutoplayDelay")->SetEffectiveStored(delay);
        // Refresh comes last because autoplay may start in it, and it must then find the asset,
        // emitter name, flags and delay already set.
        object->Refresh();
        return object;
    }

    CResourceEffect* m_Resource = nullptr;
    std::unique_ptr<CAppContext> m_Context;
    std::vector<std::unique_ptr<CEffectObject>> m_Objects;
};

TEST_F(EffectObjects, TheLoaderCollectionKnowsEffectObjects)
{
    Orvane::Layout::CObjectLoaderCollection loaders;
    // The name is written in lower case here while layout records use "Effect", and the lookup
    // finds a loader for either.
    Orvane::Layout::IObjectLoader* loader = loaders.FindByName("effect");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loaders.FindByType(IObject::TypeEffect), loader);
    std::unique_ptr<IObject> made(loader->CreateObject(m_Context.get()));
    EXPECT_NE(dynamic_cast<CEffectObject*>(made.get()), nullptr);
    // The bare number is checked on purpose: renumbering the enum would leave the comparisons with
    // TypeEffect passing.
    EXPECT_EQ(made->GetTypeID(), 6);
}

TEST_F(EffectObjects, AutoplayStartsOnRefreshAndTheDelayHoldsTheEmitter)
{
    CEffectObject* object = Make({{"Autoplay", true}}, 0.5f);
    CEffectEmitter* emitter = object->GetEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->IsActive());
    EXPECT_TRUE(object->ResourcesAvailable());
    // The delay of 0.5 ends within the second step, at 0.6. The 0.1 left over is not passed on, so
    // progress is still 0. The next step of 0.1 covers a third of the 0.3 second effect.
    object->Update(0.3f);
    object->Update(0.3f);
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 0.0f) << "held through the update that ends the delay";
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 100.0f / 300.0f);
    object->Refresh();
    EXPECT_FLOAT_EQ(emitter->GetProgress(), 100.0f / 300.0f)
        << "a refresh does not restart an active emitter";
    EXPECT_FALSE(object->IsAutoplayDelayPending());
}

TEST_F(EffectObjects, ApplyingConditionsAutoplaysTheEmitterItBinds)
{
    // A layout's copy applies the conditions of every object after cloning it.
    CEffectObject* object = Make({{"Autoplay", true}});
    // Make has already refreshed the object, so this is a second pass over it and must leave the
    // emitter bound and playing.
    object->ApplyConditions();
    ASSERT_NE(object->GetEmitter(), nullptr);
    EXPECT_TRUE(object->GetEmitter()->IsActive());
}

TEST_F(EffectObjects, AutoplayStopAndAnUnknownNameLeaveNothingPlaying)
{
    CEffectObject* held = Make({{"Autoplay", true}, {"AutoplayStop", true}});
    // AutoplayStop keeps the emitter from starting but not from being bound, so it is there and
    // inactive.
    ASSERT_NE(held->GetEmitter(), nullptr);
    EXPECT_FALSE(held->GetEmitter()->IsActive());
    CEffectObject* unknown = Make({{"Autoplay", true}}, 0.0f, "Nothing");
    EXPECT_EQ(unknown->GetEmitter(), nullptr);
    // The effect resource itself is loaded. The object still reports its resources as unavailable
    // because no emitter has the name it asks for.
    EXPECT_FALSE(unknown->ResourcesAvailable());
}

TEST_F(EffectObjects, LoopKeepsTheEmitterPlayingPastItsLastParticle)
{
    CEffectObject* looping = Make({{"Autoplay", true}, {"Loop", true}});
    CEffectObject* once = Make({{"Autoplay", true}});
    // Thirty steps of 0.1 make 3 seconds, ten times the effect's 0.3, so the emitter without Loop
    // has long finished.
    for (int i = 0; i < 30; ++i) {
        looping->Update(0.1f);
        once->Update(0.1f);
    }
    EXPECT_TRUE(looping->GetEmitter()->IsActive());
    EXPECT_FALSE(once->GetEmitter()->IsActive());
}

TEST_F(EffectObjects, TwoObjectsGetThePrototypeAndACopyAndUnloadTakesThemBack)
{
    CEffectObject* first = Make({});
    CEffectObject* second = Make({});
    ASSERT_NE(first->GetEmitter(), nullptr);
    ASSERT_NE(second->GetEmitter(), nullptr);
    EXPECT_NE(first->GetEmitter(), second->GetEmitter());
    CEffectEmitter* prototype = first->GetEmitter();
    // The last object goes first and then the one holding the prototype, so neither emitter is in
    // use when the file is asked again.
    m_Objects.pop_back();
    m_Objects.erase(m_Objects.begin());
    EXPECT_EQ(m_Resource->GetEffectFile()->AcquireInstance("Line"), prototype) << "freed for the next user";
    // Every acquired instance has to be given back. Otherwise the prototype would still count as
    // taken when the third object asks for an emitter.
    m_Resource->GetEffectFile()->ReleaseInstance(prototype);

    CEffectObject* third = Make({{"Autoplay", true}});
    ASSERT_NE(third->GetEmitter(), nullptr);
    // The object is still alive here. Unloading must clear its emitter pointer, because the
    // emitter goes away with the effect file.
    m_Resource->Unload();
    EXPECT_EQ(third->GetEmitter(), nullptr);
    // Loading is enough to bind the emitter again: the test does not refresh the object in
    // between.
    ASSERT_TRUE(Load(m_Resource));
    ASSERT_NE(third->GetEmitter(), nullptr) << "the load binds the emitter again";
}

TEST_F(EffectObjects, PlacementFollowsTheObjectAndTheFilesReferenceSize)
{
    CEffectObject* object = Make({});
    object->SetColor(RGBA{255, 128, 0, 255});
    const float* tint = object->GetEmitter()->GetTint();
    EXPECT_FLOAT_EQ(tint[0], 1.0f);
    // The colour byte 128 becomes 128 / 255, about 0.502, while 255 and 0 map exactly to 1 and 0.
    EXPECT_NEAR(tint[1], 0.502f, 0.0005f);
    EXPECT_FLOAT_EQ(tint[2], 0.0f);
    EXPECT_FLOAT_EQ(tint[3], 1.0f);
    EXPECT_FLOAT_EQ(object->GetEmitter()->GetTransform().m[0], 1.0f / Plinth::Render::GetScreenAspect());

    Write("Fx/Tall.ptc", std::string(kLineEffect) + "# taller\n");
    Write("Fx/Tall.xml", "<Effect><TextureType>Bmp</TextureType><ReferenceWidth>960</ReferenceWidth>"
                         "<ReferenceHeight>1600</ReferenceHeight></Effect>");
    CResourceEffect* tall = Add("Tall", "Tall");
    ASSERT_TRUE(Load(tall));
    // Changing the asset swaps the emitter without a refresh, so the emitter must be fetched from
    // the object again and no earlier pointer reused.
    object->FindPropertyOf<CResourceBase*>("Asset")->SetEffectiveStored(tall);
    object->SetScaleXY(1.0f, 2.0f);
    // The object was made without Autoplay, so the emitter has to be started and moved on a little
    // before there is a particle to draw.
    object->GetEmitter()->Start();
    object->Update(0.1f);
    ASSERT_EQ(object->GetEmitter()->Render(), 4);
    // These are the x and y of one corner. Half of the side 10 is 5, the scale doubles it to 10,
    // and 1600 / 960 stretches that to about 16.67, negative on the left.
    float xy[2];
    std::memcpy(
        xy, const_cast<MagicParticles::VertexBuffer&>(object->GetEmitter()->GetVertexBuffer()).GetData(24),
        sizeof(xy));
    // Side 10 times 1600 / 960 times the object's scale 2.
    EXPECT_NEAR(xy[0], -10.0f * 1600.0f / 960.0f, 1e-3f);
}

class EffectObjectScripts : public LuaScriptsOn<EffectObjects>
{
protected:
    EffectObjectScripts() : LuaScriptsOn("effect") {}

    void TearDown() override
    {
        // The base classes take down the script side and the effect resources, so the objects go
        // first here too. Clearing the vector again later does nothing.
        m_Objects.clear();
        LuaScriptsOn::TearDown();
    }
};

TEST_F(EffectObjectScripts, MethodsDriveTheEmitter)
{
    CEffectObject* object = Make({});
    SetGlobal("fx", object);
    // The rawequal check wants the same Lua object from every GetBaseObject call, not just an
    // equal one. Stop leaves the emitter in a stopping state that Restart must clear, and Kill
    // must end it at once even though looping was just turned on.
    Run("assert(getmetatable(fx).__type == 'Orvane::Layout::CEffectObject')\n"
        "local base = fx:GetBaseObject()\n"
        "assert(getmetatable(base).__type == 'Orvane::Layout::IObject' and rawequal(base, "
        "fx:GetBaseObject()))\n"
        "assert(not fx:EmitterIsActive())\n"
        "fx:EmitterStart()\n"
        "assert(fx:EmitterIsActive() and not fx:EmitterIsPaused())\n"
        "assert(math.abs(fx:GetEmitterDuration() - 0.3) < 1e-6)\n"
        "fx:EmitterPause()\n"
        "assert(fx:EmitterIsPaused())\n"
        "fx:EmitterResume()\n"
        "fx:EmitterStop()\n"
        "assert(fx:EmitterIsStopping())\n"
        "fx:EmitterRestart()\n"
        "assert(fx:EmitterIsActive() and not fx:EmitterIsStopping())\n"
        "fx:EmitterSetLoop(true)\n"
        "fx:EmitterKill()\n"
        "assert(not fx:EmitterIsActive())\n");
    // Start is called from C++ after the script's Kill, so the progress begins at 0. The step of
    // 0.15 is half of the 0.3 second duration, which the script must read as 0.5.
    object->GetEmitter()->Start();
    object->Update(0.15f);
    Run("assert(math.abs(fx:GetEmitterProgress() - 0.5) < 1e-6)");
}

TEST_F(EffectObjectScripts, WithoutEmitterEveryMethodGivesZeroOrFalse)
{
    SetGlobal("fx", Make({{"Autoplay", true}}, 0.0f, "Nothing"));
    // Each method is called by name with the object as its argument. A Lua error in any of them
    // would end the script, so reaching the asserts shows that a missing emitter is quietly
    // accepted.
    Run("for _, name in ipairs({'EmitterStart', 'EmitterStop', 'EmitterKill', 'EmitterRestart', "
        "'EmitterPause',\n"
        "                       'EmitterResume'}) do fx[name](fx) end\n"
        "fx:EmitterSetLoop(true)\n"
        "assert(fx:GetEmitterDuration() == 0 and fx:GetEmitterProgress() == 0)\n"
        "assert(fx:EmitterIsActive() == false and fx:EmitterIsStopping() == false and\n"
        "       fx:EmitterIsPaused() == false)\n");
}
}
