// The objects drawn over the top unit: playing Spine objects of the top unit and those registered for
// every unit are drawn, others not; an object registered twice is held once; ended animations leave the
// register one per frame, while entries of other units stay.
#include "Src/UI/sh_OverTopObjects.h"

#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovObjectRenderer.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SpineFixture.h"
#include "Src/UI/sh_OverTopObjects_private.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::Layout::CDummyObject;
using Orvane::Layout::CSpineAnimObject;
using Orvane::Layout::IObject;

// A looping one-second walk; the objects over it play it.
constexpr const char* kOverTopWalker = R"({"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}],
"animations": {"walk": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 5, "y": 0}]}}}}
})";

// Records the names of the objects it is asked to draw.
class NameRecorder : public Orvane::Layout::IObjectRenderer
{
public:
    using IObjectRenderer::Render;
    void Render(IObject* object, uint32_t) override { names.emplace_back(object->GetName()); }
    std::vector<std::string> names;
};

std::unique_ptr<CDummyObject> Dummy(const char* name)
{
    auto dummy = std::make_unique<CDummyObject>(nullptr);
    dummy->SetName(name);
    return dummy;
}

TEST(OverTopObjectsRegister, AnObjectIsHeldOnceAndEndedOnesOfTheTopUnitLeaveOnePerFrame)
{
    Skyhaul::ClearUnitAnimations();
    std::unique_ptr<CDummyObject> ended[] = {Dummy("A"), Dummy("B"), Dummy("C")};
    std::unique_ptr<CDummyObject> other = Dummy("D");
    for (auto& object : ended)
        Skyhaul::RegisterUnitAnimation("WinScreen", object.get());
    Skyhaul::RegisterUnitAnimation("Shop", other.get());
    Skyhaul::RegisterUnitAnimation("WinScreen", other.get());
    Skyhaul::RegisterUnitAnimation(nullptr, nullptr);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 4u);

    for (size_t left : {3u, 2u, 1u, 1u}) {
        Skyhaul::RenderOverTopObjectsFor("WinScreen");
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), left);
    }
    Skyhaul::UnregisterUnitAnimation(ended[0].get());
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 1u) << "only the shop's object is left";
    Skyhaul::UnregisterUnitAnimation(other.get());
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);

    // An object registered for every unit ends under whatever unit is on top, or none.
    Skyhaul::RegisterUnitAnimation(nullptr, ended[1].get());
    Skyhaul::RenderOverTopObjectsFor(nullptr);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
}

class OverTopObjectsDrawTest : public SpineTest::SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        Skyhaul::ClearUnitAnimations();
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(loader);
        WritePages("SpineAnims");
        m_Dir.WriteFile("SpineAnims/Walker.json", kOverTopWalker);
        m_Dir.WriteFile("SpineAnims/Walker.atlas", SpineTest::TwoPageAtlas());
        m_Resource = static_cast<Orvane::CResourceSpineAnim*>(
            loader->ParseParams("SpineAnim:Walker", "Walker", nullptr, false));
        m_Shader->Manager().AddResource("SpineAnim:Walker", m_Resource);
        m_Resource->Load();
        m_Resource->FinishLoad();
        ASSERT_TRUE(m_Resource->IsLoaded());
    }
    void TearDown() override
    {
        Skyhaul::ClearUnitAnimations();
        m_Spines.clear();
        SpineScene::TearDown();
    }
    CSpineAnimObject* Playing(const char* name)
    {
        auto spine = std::make_unique<CSpineAnimObject>(nullptr);
        spine->SetName(name);
        spine->FindPropertyOf<Orvane::CResourceBase*>("Asset")->SetEffectiveStored(m_Resource);
        static_cast<Orvane::Layout::CStringProperty*>(spine->FindProperty("AnimationName"))->SetValue("walk");
        spine->Refresh();
        spine->AnimationPlay(true);
        spine->SetCustomRenderer(&m_Recorder);
        m_Spines.push_back(std::move(spine));
        return m_Spines.back().get();
    }
    std::vector<std::string> Drawn(const char* topUnit)
    {
        m_Recorder.names.clear();
        Skyhaul::RenderOverTopObjectsFor(topUnit);
        std::sort(m_Recorder.names.begin(), m_Recorder.names.end());
        return m_Recorder.names;
    }

    Orvane::CResourceSpineAnim* m_Resource = nullptr;
    NameRecorder m_Recorder;
    std::vector<std::unique_ptr<CSpineAnimObject>> m_Spines;
};

TEST_F(OverTopObjectsDrawTest, PlayingObjectsOfTheTopUnitAndOfEveryUnitAreDrawn)
{
    Skyhaul::RegisterUnitAnimation("WinScreen", Playing("Burst"));
    Skyhaul::RegisterUnitAnimation(nullptr, Playing("Sparkle"));
    Skyhaul::RegisterUnitAnimation("Shop", Playing("Coins"));
    ASSERT_TRUE(m_Spines[0]->AnimationIsPlaying());

    EXPECT_EQ(Drawn("WinScreen"), (std::vector<std::string>{"Burst", "Sparkle"}));
    EXPECT_EQ(Drawn("Shop"), (std::vector<std::string>{"Coins", "Sparkle"}));
    EXPECT_EQ(Drawn(""), (std::vector<std::string>{"Sparkle"}));

    m_Spines[0]->AnimationStop();
    EXPECT_EQ(Drawn("WinScreen"), (std::vector<std::string>{"Sparkle"}));
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 2u) << "the stopped one is gone";
}
}
