// The objects drawn over the top unit: playing Spine objects of the top unit and those registered for
// every unit are drawn, others not, and none while the start screen is shown; an object registered
// twice is held under its first name; ended animations leave the register one per frame, the last
// visited first, while entries of other units stay; a unit name is unregistered with all its entries.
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
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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
    // The name is copied into a string, so the record doesn't depend on the object after the call.
    // The second argument plays no part in what is recorded.
    void Render(IObject* object, uint32_t) override { names.emplace_back(object->GetName()); }
    std::vector<std::string> names;
};

// The caller keeps ownership; the tests register the bare pointer and hold the dummy for as long
// as they use the register.
std::unique_ptr<CDummyObject> Dummy(const char* name)
{
    auto dummy = std::make_unique<CDummyObject>(nullptr);
    dummy->SetName(name);
    return dummy;
}

using OverTopEntries = std::vector<std::pair<std::string, IObject*>>;

// The entry a frame under that top unit prunes: the last ended one visited of the top unit or of every
// unit; the dummies have no animation, so each is ended.
OverTopEntries OverTopWithoutLastVisited(OverTopEntries entries, const std::string& top)
{
    // The list is walked from its end, and the list passed in is a copy, so the register itself is
    // untouched. A name that is empty stands for every unit.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        if (entry->first.empty() || entry->first == top) {
            // A reverse iterator's base is one element further on, so it is advanced first: with
            // A, B, C and the match at C, the next one's base is C itself. Erasing invalidates the
            // iterators, so the loop must stop here.
            entries.erase(std::next(entry).base());
            break;
        }
    return entries;
}

TEST(OverTopObjectsRegister, AnObjectIsHeldOnceAndEndedOnesLeaveOnePerFrameTheLastVisitedFirst)
{
    // The register is shared by the whole process, so each test starts by emptying it; otherwise
    // entries of an earlier test would spoil the counts.
    Skyhaul::ClearUnitAnimations();
    std::unique_ptr<CDummyObject> ended[] = {Dummy("A"), Dummy("B"), Dummy("C"), Dummy("Any")};
    std::unique_ptr<CDummyObject> other = Dummy("D");
    for (int i = 0; i < 3; ++i)
        Skyhaul::RegisterUnitAnimation("WinScreen", ended[i].get());
    Skyhaul::RegisterUnitAnimation(nullptr, ended[3].get());
    Skyhaul::RegisterUnitAnimation("Shop", other.get());
    // This object is already held under "Shop", so the call adds nothing, and neither does the
    // null object below. Three for "WinScreen", one for every unit and one for "Shop" make 5.
    Skyhaul::RegisterUnitAnimation("WinScreen", other.get());
    Skyhaul::RegisterUnitAnimation("WinScreen", nullptr);
    ASSERT_EQ(Skyhaul::CountUnitAnimations(), 5u);
    for (const auto& entry : Skyhaul::ListUnitAnimations())
        if (entry.second == other.get())
            EXPECT_EQ(entry.first, "Shop") << "the first registration holds";

    Skyhaul::DrawUnitAnimationsFor("WinScreen", true);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 5u) << "nothing goes while the start screen is shown";

    // Four of the five entries can go under "WinScreen", one in each pass, which gives 4, 3, 2 and
    // 1. The fifth pass finds only the "Shop" entry and must leave it, hence the second 1.
    for (size_t left : {4u, 3u, 2u, 1u, 1u}) {
        SCOPED_TRACE(left);
        // The expectation is worked out from the list as it stands before the draw, because the
        // draw changes it. That way the test doesn't depend on the order in which the register
        // lists its entries.
        const OverTopEntries expected = OverTopWithoutLastVisited(Skyhaul::ListUnitAnimations(), "WinScreen");
        Skyhaul::DrawUnitAnimationsFor("WinScreen", false);
        EXPECT_EQ(Skyhaul::ListUnitAnimations(), expected);
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), left);
    }
    EXPECT_EQ(Skyhaul::ListUnitAnimations(), (OverTopEntries{{"Shop", other.get()}}))
        << "the entry of a unit not on top stays";
    Skyhaul::DrawUnitAnimationsFor("Shop", false);
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
}

TEST(OverTopObjectsRegister, UnregisteringANameTakesEveryEntryOfItAndNoOther)
{
    Skyhaul::ClearUnitAnimations();
    std::unique_ptr<CDummyObject> objects[] = {Dummy("A"), Dummy("B"), Dummy("C"), Dummy("D"), Dummy("E")};
    // A null unit and an empty one both register for every unit, so one call with null takes both
    // away: 5 entries less two of "Tournament" are 3, less these two is 1.
    const struct
    {
        const char* unit;
        int object;
    } entries[] = {{"Tournament", 0}, {"DailyRace", 1}, {"Tournament", 2}, {nullptr, 3}, {"", 4}};
    for (const auto& entry : entries)
        Skyhaul::RegisterUnitAnimation(entry.unit, objects[entry.object].get());

    Skyhaul::UnregisterUnitAnimations("Tournament");
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 3u);
    Skyhaul::UnregisterUnitAnimations(nullptr);
    EXPECT_EQ(Skyhaul::ListUnitAnimations(), (OverTopEntries{{"DailyRace", objects[1].get()}}));
    // This object already left with "Tournament", so removing it again must be harmless to the
    // entry that remains.
    Skyhaul::UnregisterUnitAnimation(objects[0].get());
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 1u) << "an object no longer held leaves the rest alone";
    Skyhaul::UnregisterUnitAnimation(objects[1].get());
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
}

class OverTopObjectsDrawTest : public SpineTest::SpineScene
{
protected:
    void SetUp() override
    {
        SpineScene::SetUp();
        Skyhaul::ClearUnitAnimations();
        // The pointer is kept because the loader is used again below to parse the resource, after
        // it has been added to the manager.
        auto* loader = new Orvane::CResourceSpineAnim::CLoader(static_cast<int32_t>(m_Group));
        m_Shader->Manager().AddLoader(loader);
        WritePages("SpineAnims");
        // The skeleton, the atlas and its pages have to be on disk before Load is called further
        // down.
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
        // The order matters: the register's entries point at the spine objects, so it is emptied
        // before they are destroyed, and the objects refer to the loaded resource, so they go
        // before the base tears the scene down.
        Skyhaul::ClearUnitAnimations();
        m_Spines.clear();
        SpineScene::TearDown();
    }
    // Builds a looping spine object that draws into the recorder. The asset and the animation name
    // are set before Refresh, and playing starts after it. The fixture owns the object; the
    // pointer returned stays good when the vector grows, since only the unique pointers move.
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
    // Runs one draw pass and returns what that pass alone drew, as the names are cleared first.
    // They are sorted, so the drawing order is not tested and expected lists must be in
    // alphabetical order. A pass may also remove an ended entry.
    std::vector<std::string> Drawn(const char* topUnit, bool startScreenShown = false)
    {
        m_Recorder.names.clear();
        Skyhaul::DrawUnitAnimationsFor(topUnit, startScreenShown);
        std::sort(m_Recorder.names.begin(), m_Recorder.names.end());
        return m_Recorder.names;
    }

    Orvane::CResourceSpineAnim* m_Resource = nullptr;
    NameRecorder m_Recorder;
    // Declared after the recorder, so the objects that point at it as their renderer are destroyed
    // first.
    std::vector<std::unique_ptr<CSpineAnimObject>> m_Spines;
};

TEST_F(OverTopObjectsDrawTest, PlayingObjectsOfTheTopUnitAndOfEveryUnitAreDrawnUnlessTheStartScreenIsShown)
{
    Skyhaul::RegisterUnitAnimation("WinScreen", Playing("Burst"));
    Skyhaul::RegisterUnitAnimation(nullptr, Playing("Sparkle"));
    Skyhaul::RegisterUnitAnimation("Shop", Playing("Coins"));
    // Index 0 is "Burst", the first one made. If it weren't playing, the passes below would prune
    // it and the counts would mislead.
    ASSERT_TRUE(m_Spines[0]->AnimationIsPlaying());

    using Names = std::vector<std::string>;
    // With an empty or null top unit only the object registered for every unit is drawn. The start
    // screen suppresses that one too, as the last case shows.
    const struct
    {
        const char* top;
        bool startScreenShown;
        Names drawn;
    } cases[] = {{"WinScreen", false, {"Burst", "Sparkle"}},
                 {"Shop", false, {"Coins", "Sparkle"}},
                 {"", false, {"Sparkle"}},
                 {nullptr, false, {"Sparkle"}},
                 {"WinScreen", true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top ? c.top : "(none)") + (c.startScreenShown ? ", start screen" : ""));
        EXPECT_EQ(Drawn(c.top, c.startScreenShown), c.drawn);
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 3u) << "playing entries stay, on top or not";
    }

    // One pass does both things: the stopped "Burst" is not drawn and its entry is removed, taking
    // the count from 3 to 2.
    m_Spines[0]->AnimationStop();
    EXPECT_EQ(Drawn("WinScreen"), (Names{"Sparkle"}));
    EXPECT_EQ(Skyhaul::CountUnitAnimations(), 2u) << "the stopped one is gone";
}
}
