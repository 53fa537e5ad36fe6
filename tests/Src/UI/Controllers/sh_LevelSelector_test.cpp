// The level selection's entries over the game's entry skins, in the gameplay manager's rig moved to
// location 1: the look of level entries from the player's last unlocked level and stars, the popup
// arguments of level and challenge entries, the closing entry of a challenge section, the locks and
// tokens of challenge levels, and the reward popup that the closing entry's button toggles.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/ChallengeRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/Controllers/sh_LevelSelector.h"
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_LevelSelectionUnit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace LevelSelectorTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::LevelSelector;
using Skyhaul::LevelSelectorChallenge;
using Skyhaul::SliderObject;

// SetUp moves the flight here. AddChallenge spells the same location as "1" in its config path, so
// the two have to change together.
constexpr int32_t kLocation = 1;
// The challenge's number, under which its levels stand in the config and its progress in the
// player data. The key below is a separate identity: it is what the popup arguments carry, as in
// "3_K".
constexpr int32_t kCid = 4;
constexpr const char* kKey = "K";

// Declares the layouts that WriteFiles puts under GUI/Test. A name here has to match the one given
// to LoadUnit, and a FileName the written file without its extension.
constexpr const char* kEntryResources = R"(<Resources>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.LevelEntries" FileName="LevelEntries"/>
        <Layout2D Name="Layout2D:Test.LevelPick" FileName="LevelPick"/>
        <Layout2D Name="Layout2D:Test.LevelRewardPopup" FileName="LevelRewardPopup"/>
    </Directory>
</Resources>
)";

// The name is used twice, as the object's name and as its UI_ObjectID. The factory has to be one
// of the names that SetUp registers, since UI_Control names the control class to build.
std::string EntryObject(const char* name, const char* skin, const char* factory)
{
    return std::string("<Object Type=\"Layout2D\" Name=\"") + name + "\"><Properties><Asset Type=\"Asset\">" +
           skin + "</Asset><UI_Control Type=\"string\">" + factory +
           "</UI_Control><UI_ObjectID Type=\"string\">" + name + "</UI_ObjectID></Properties></Object>";
}

// Wraps the objects in a layout that declares both entry skins. The extra resources land inside
// the Resources element after the skins' Directory, so they must be whole elements, or empty.
std::string Entries(const std::string& objects, const std::string& resources = "")
{
    return R"(<Layout><Version>1.8</Version><Resources><Directory Path="GUI\Skins\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Skins.LevelSelector" FileName="LevelSelector"/>
        <Layout2D Name="Layout2D:GUI.Skins.LevelSelectorChallenge" FileName="LevelSelectorChallenge"/>
        </Directory>)" +
           resources + "</Resources><Objects>" + objects + "</Objects></Layout>";
}

std::string Level(const char* name)
{
    return EntryObject(name, "Layout2D:GUI.Skins.LevelSelector", "LevelSelectorUnderTest");
}

std::string Challenge(const char* name)
{
    return EntryObject(name, "Layout2D:GUI.Skins.LevelSelectorChallenge", "LevelSelectorChallengeUnderTest");
}

// Builds the entries from written layouts, with the real controller classes registered under names
// of the test's own. The tests change the player data or the challenge first, then assign a level
// to an entry and call Reset, and only then read its look.
class LevelSelectorTest : public GameplayManagerTest
{
protected:
    // Set in the constructor because the base's SetUp runs before the rest of this class's SetUp
    // and would not see a value assigned there.
    LevelSelectorTest() { m_ExtraResources = kEntryResources; }

    void WriteFiles() override
    {
        // One plain level entry, four challenge levels and a closing entry. The tests fetch them
        // by these names through Entry, so a renamed object has to be renamed there too.
        m_Dir.WriteFile("GUI/Test/LevelEntries.2dl",
                        Entries(Level("Level") + Challenge("Challenge1") + Challenge("Challenge2") +
                                Challenge("Challenge3") + Challenge("Challenge4") + Challenge("Closing")));
        // The reward popup of the level selection, with the text of its gems.
        m_Dir.WriteFile(
            "GUI/Test/LevelRewardPopup.2dl",
            R"(<Layout><Version>1.8</Version><Objects><Object Type="Text" Name="Reward"><Properties>
            <Asset Type="Asset">Font:System.Fonts.Main</Asset><UI_ObjectID Type="string">Reward</UI_ObjectID>
            </Properties><TextSource Type="Plain"><Properties><Text Type="string">0</Text></Properties>
            </TextSource></Object></Objects></Layout>)");
        // The layout for the toggle test: it holds the reward popup next to a closing entry, and
        // declares the popup's layout among its own resources because the RewardPopup object uses
        // it as its asset.
        m_Dir.WriteFile("GUI/Test/LevelPick.2dl",
                        Entries(Level("LevelSelector") + Challenge("Closing") +
                                    R"(<Object Type="Layout2D" Name="RewardPopup"><Properties>
                <Asset Type="Asset">Layout2D:Test.LevelRewardPopup</Asset>
                <UI_ObjectID Type="string">RewardPopup</UI_ObjectID></Properties></Object>)",
                                R"(<Directory Path="GUI\Test\" ExplicitDir="True">
                <Layout2D Name="Layout2D:Test.LevelRewardPopup" FileName="LevelRewardPopup"/></Directory>)"));
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A fatal failure inside the base's SetUp returns only from that function, so without this
        // check the lines below would go on with a rig that is not set up.
        if (HasFatalFailure())
            return;
        MoveFlightTo(kLocation);
        // The factories are registered before LoadUnit below, because loading the layout looks up
        // the control and unit names given here.
        Orvane::UI::Registry* registry = m_GameContext->GetUIManager()->GetRegistry();
        registry->RegisterControlFactory(
            "LevelSelectorUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Control, LevelSelector>());
        registry->RegisterControlFactory(
            "LevelSelectorChallengeUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Control, LevelSelectorChallenge>());
        registry->RegisterUnitFactory("LevelEntriesUnderTest",
                                      new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::BaseUnit>());
        registry->RegisterUnitFactory(
            "LevelSelectionUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Unit, Skyhaul::LevelSelectionUnit>());
        m_Entries = Dialogs().LoadUnit("LevelEntries", "Layout2D:Test.LevelEntries", "LevelEntriesUnderTest");
        ASSERT_NE(m_Entries, nullptr);
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp failed, so the context may not exist yet.
        if (m_GameContext) {
            HideUnits();
            // The units go before the base takes the rig down. Only the toggle test loads
            // LevelSelection; the other tests reach this call without such a unit.
            m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
            m_GameContext->GetUIManager()->DestroyUnit("LevelEntries");
        }
        GameplayManagerTest::TearDown();
    }

    template <typename T> T& Entry(const char* name) const
    {
        auto* entry = dynamic_cast<T*>(m_Entries->GetControl(name));
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    LevelSelector& LevelEntry() const { return Entry<LevelSelector>("Level"); }

    // Counts the star objects that are visible in the skin, numbered from 1, instead of asking the
    // entry for its own number. The total does not tell which stars are lit: 2 stands for any two
    // of them.
    static int ShownStars(const LevelSelector& entry)
    {
        int shown = 0;
        for (int32_t star = 1; star <= LevelSelector::kMaxStars; ++star) {
            const Orvane::Layout::IObject* object = entry.GetStarObject(star);
            EXPECT_NE(object, nullptr) << "star " << star;
            shown += object && object->IsVisible() ? 1 : 0;
        }
        return shown;
    }
    static std::string PopupArguments(const LevelSelector& entry)
    {
        // An entry without an action gives a text of its own, so it cannot pass for an action with
        // empty arguments. Challenge entries can be passed in as well, since their class derives
        // from LevelSelector.
        const Orvane::UI::Action* action = entry.GetPopupButtonAction();
        return action ? action->GetParameters()->GetArguments() : "<no action>";
    }
    // The text of the object of that id in the sub-layout of the host object.
    static std::string SubText(const Orvane::Layout::IObject* host, const char* id)
    {
        // A host that is null or no scene object leaves the layout null; the loop is then skipped
        // and the failure below is reported, as for an id that is not found.
        const auto* scene = dynamic_cast<const Orvane::Layout::CSceneObject*>(host);
        Orvane::Layout::CLayout2D* layout = scene ? scene->GetLayout() : nullptr;
        // Looks only at the layout's direct objects and takes the first text object with the id.
        // Text objects nested in a further sub-layout are not reached.
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(object);
            if (text && Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID"), id))
                return text->GetText() ? text->GetText() : "";
        }
        ADD_FAILURE() << "no text " << id;
        return "";
    }

    // Challenge kKey (cid kCid) of location 1 with four levels, shown from level 2 and playable with stars
    // on level 2; available and playable unless the player data says otherwise.
    Skyhaul::ChallengeInfo* AddChallenge(const nlohmann::json& rewards = {{"gems", 15}, {"coins", 100}},
                                         const char* key = kKey)
    {
        // Works on a copy, so m_Config stays as the rig made it and a second call in the same test
        // starts from the same config again.
        nlohmann::json config = m_Config;
        for (int level = 1; level <= 4; ++level)
            config["locations"]["1"]["levelsChallenge"][std::to_string(kCid)][std::to_string(level)] = {
                {"low", 10}, {"medium", 20}, {"high", 30}};
        Skyhaul::GameData::SetGameConfig(config);
        Data().AddPlayerTag("C_Meadow");
        // The last unlocked level, 3, lies above the challenge's minimum of 2 for being shown and
        // for being playable.
        Data().UnlockLevelsUpTo(kLocation, 3);
        // Levels are won in order: the stars of level 2 count only after level 1's.
        Data().SetLevelStars(kLocation, 1, 1);
        Data().SetLevelStars(kLocation, 2, 1);
        const nlohmann::json challenge = {{"cid", kCid},
                                          {"locations", {kLocation}},
                                          {"min_level_show", 2},
                                          {"min_level_unlocked", 2},
                                          {"rewards", rewards}};
        Skyhaul::ChallengeInfo* info = Skyhaul::ChallengeManager::GetInstance()->AddChallenge(
            TestSupport::ChallengeBoard(key, challenge, 0, 2000000));
        EXPECT_NE(info, nullptr);
        // The checks are EXPECTs because an ASSERT cannot be used in a function that returns a
        // value. A null info is therefore guarded here and handed back, and the callers stop on it
        // with their own ASSERT_NE.
        EXPECT_TRUE(info && info->IsPlayable());
        return info;
    }

    // The four level entries and the closing entry of the challenge, reset.
    void SetUpChallengeEntries(Skyhaul::ChallengeInfo* challenge)
    {
        const char* names[] = {"Challenge1", "Challenge2", "Challenge3", "Challenge4"};
        // Levels count from 1 and names from 0, so level 3 goes to names[2], "Challenge3".
        for (int32_t level = 1; level <= 4; ++level) {
            auto& entry = Entry<LevelSelectorChallenge>(names[level - 1]);
            entry.SetChallengeLevel(m_Gameplay.get(), challenge, level, false);
            entry.Reset();
        }
        auto& closing = Entry<LevelSelectorChallenge>("Closing");
        // The last argument marks the closing entry. It stands for no level, hence the 0.
        closing.SetChallengeLevel(m_Gameplay.get(), challenge, 0, true);
        closing.Reset();
    }

    // Not owned here: the UI manager holds the unit, and TearDown destroys it by its id.
    Skyhaul::BaseUnit* m_Entries = nullptr;
};

TEST_F(LevelSelectorTest, LevelEntriesAreUnlockedUpToTheLastUnlockedLevelAndCompletedWithThreeStars)
{
    Data().UnlockLevelsUpTo(kLocation, 5);
    Data().SetLevelStars(kLocation, 1, 3);
    Data().SetLevelStars(kLocation, 2, 1);
    Data().SetLevelStars(kLocation, 3, 0);
    Data().SetLevelStars(kLocation, 4, 2);
    // Level 5 is unlocked without a result; stars stored beyond it never show.
    Data().SetLevelStars(kLocation, 6, 2);
    // One entry is used for all rows, so each Reset also has to undo the row before: after level 1
    // with three stars, level 2 must hide two of them again. Level 3 has a stored result of 0 and
    // level 5 has none, and both look the same.
    const struct
    {
        int32_t level;
        int state;
        int stars;
    } cases[] = {
        {1, SliderObject::StateCompleted, 3}, {2, SliderObject::StateUnlocked, 1},
        {3, SliderObject::StateUnlocked, 0},  {4, SliderObject::StateUnlocked, 2},
        {5, SliderObject::StateUnlocked, 0},  {6, SliderObject::StateLocked, 0},
        {12, SliderObject::StateLocked, 0},
    };
    LevelSelector& entry = LevelEntry();
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        entry.SetLevel(m_Gameplay.get(), c.level);
        entry.Reset();
        EXPECT_EQ(entry.GetState(), c.state);
        EXPECT_EQ(ShownStars(entry), c.stars);
        EXPECT_EQ(PopupArguments(entry), std::to_string(c.level));
        // The number drawn in the skin is compared as well as the popup argument, because the two
        // are separate outputs of the same level.
        EXPECT_EQ(SubText(entry.GetHostObject(), "LevelNr"), std::to_string(c.level));
        ASSERT_NE(entry.GetGoToLevelPopupButton(), nullptr);
        EXPECT_TRUE(entry.GetGoToLevelPopupButton()->GetHostObject()->IsVisible());
        // A locked level keeps its button on screen and only disables it, which is why visibility
        // and enabling are checked apart.
        EXPECT_EQ(entry.GetGoToLevelPopupButton()->IsEnabled(), c.state != SliderObject::StateLocked);
        EXPECT_FALSE(entry.GetGreenFrame()->IsVisible());
        EXPECT_FALSE(entry.GetHighlightAnim()->IsVisible());
    }
}

TEST_F(LevelSelectorTest, StarsAboveThreeLeaveTheStarsAsTheyWere)
{
    LevelSelector& entry = LevelEntry();
    // Starts from two stars, so that a refused count can be told from one that clears the stars or
    // is cut down to three.
    entry.SetStars(2);
    {
        // The block ends this capture before the second one starts, so each message is looked for
        // in the log of its own call.
        TestSupport::LogCapture log;
        entry.SetStars(4);
        EXPECT_TRUE(log.Contains("4 stars")) << log.Text();
    }
    // The entry's own number and the visible objects are compared separately: a refusal has to
    // leave both alone.
    EXPECT_EQ(entry.GetShownStars(), 2);
    EXPECT_EQ(ShownStars(entry), 2);

    // Through the stored result: the entry is unlocked and keeps the reset's empty stars.
    Data().UnlockLevelsUpTo(kLocation, 2);
    Data().SetLevelStars(kLocation, 2, 5);
    entry.SetLevel(m_Gameplay.get(), 2);
    TestSupport::LogCapture log;
    // The entry still shows two stars at this point. Reset empties them before the stored 5 is
    // refused, so 0 remains and not 2. The 5 does not count as three stars either, or the state
    // would be completed.
    entry.Reset();
    EXPECT_EQ(entry.GetState(), SliderObject::StateUnlocked);
    EXPECT_EQ(ShownStars(entry), 0);
    EXPECT_TRUE(log.Contains("5 stars for level 2")) << log.Text();
}

TEST_F(LevelSelectorTest, ChallengeLevelsShowTheirTokenUpToTheProgressAndUnlockTheNextOne)
{
    Skyhaul::ChallengeInfo* challenge = AddChallenge();
    ASSERT_NE(challenge, nullptr);
    // With a progress of 2, levels 1 and 2 show their tokens, level 3 is unlocked as the next one
    // but has no token, and level 4 stays locked.
    Data().SetChallengeProgress(kLocation, kCid, 2);
    const struct
    {
        const char* name;
        int state;
        bool token;
    } cases[] = {
        {"Challenge1", SliderObject::StateUnlocked, true},
        {"Challenge2", SliderObject::StateUnlocked, true},
        {"Challenge3", SliderObject::StateUnlocked, false},
        {"Challenge4", SliderObject::StateLocked, false},
    };
    // The open phase comes first on purpose of the check: the same entries then have to lose their
    // tokens and unlocked states when the challenge is only announced.
    for (const int32_t phase :
         {Skyhaul::ChallengeInfo::kPhaseOpen, Skyhaul::ChallengeInfo::kPhaseBeforeOpen}) {
        challenge->SetPhase(phase);
        // The entries are assigned and reset again after the change of phase, so the states below
        // come from a fresh Reset and not from SetPhase alone.
        SetUpChallengeEntries(challenge);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in phase " + std::to_string(phase));
            auto& entry = Entry<LevelSelectorChallenge>(c.name);
            // Announced, every level stays locked.
            const bool announced = phase == Skyhaul::ChallengeInfo::kPhaseBeforeOpen;
            EXPECT_EQ(entry.GetState(), announced ? SliderObject::StateLocked : c.state);
            ASSERT_NE(entry.GetLevelToken(), nullptr);
            EXPECT_EQ(entry.GetLevelToken()->IsVisible(), c.token && !announced);
            EXPECT_EQ(entry.GetGoToLevelPopupButton()->IsEnabled(),
                      !announced && c.state != SliderObject::StateLocked);
            // The skin is shared with the closing entry and so has the reward button in it; on an
            // entry for a level it has to stay hidden.
            EXPECT_FALSE(entry.GetChallengeRewardButton()->IsVisible());
        }
    }
}

TEST_F(LevelSelectorTest, PopupButtonsCarryTheLevelOrTheLevelAndTheChallengeKey)
{
    LevelSelector& level = LevelEntry();
    // No Reset follows, so the action must already be complete after SetLevel. Level 12 has not
    // been unlocked in this test either: the arguments do not depend on that.
    level.SetLevel(m_Gameplay.get(), 12);
    EXPECT_EQ(PopupArguments(level), "12");
    EXPECT_STREQ(level.GetPopupButtonAction()->GetParameters()->GetTargetUnit(), "PopupLevelInfo");

    Skyhaul::ChallengeInfo* challenge = AddChallenge();
    ASSERT_NE(challenge, nullptr);
    SetUpChallengeEntries(challenge);
    const auto& third = Entry<LevelSelectorChallenge>("Challenge3");
    // The level comes first, then an underscore and the challenge's key, here level 3 and kKey.
    // The cid 4 does not appear.
    EXPECT_EQ(PopupArguments(third), "3_K");
    EXPECT_STREQ(third.GetPopupButtonAction()->GetParameters()->GetTargetUnit(), "PopupLevelInfoChallenge");
}

TEST_F(LevelSelectorTest, TheClosingEntryOpensNoPopupAndEnablesOnlyItsRewardButton)
{
    Skyhaul::ChallengeInfo* challenge = AddChallenge();
    ASSERT_NE(challenge, nullptr);
    // Even with every level won the closing entry has no level to open.
    Data().SetChallengeProgress(kLocation, kCid, 3);
    SetUpChallengeEntries(challenge);
    const auto& closing = Entry<LevelSelectorChallenge>("Closing");
    EXPECT_TRUE(closing.IsClosingEntry());
    EXPECT_EQ(closing.GetState(), SliderObject::StateLocked);
    ASSERT_NE(closing.GetPopupButtonAction(), nullptr);
    // The entry does have an action, but its target unit is the empty string, so the check is on
    // the target and not on a missing action.
    EXPECT_STREQ(closing.GetPopupButtonAction()->GetParameters()->GetTargetUnit(), "");
    EXPECT_FALSE(closing.GetLevelToken()->IsVisible());
    // Without children the loop below would pass without checking anything.
    ASSERT_FALSE(closing.GetChildren().empty());
    for (const auto& [name, child] : closing.GetChildren()) {
        SCOPED_TRACE(name);
        // Compares every child with the one allowed name, so a further button in the skin fails
        // here unless the closing entry disables it.
        EXPECT_EQ(child->IsEnabled(), name == LevelSelectorChallenge::kChallengeRewardButton);
    }
    ASSERT_NE(closing.GetChallengeRewardButton(), nullptr);
    EXPECT_TRUE(closing.GetChallengeRewardButton()->GetHostObject()->IsVisible());
}

TEST_F(LevelSelectorTest, TheRewardButtonTogglesTheRewardPopupWithTheGemsAlsoOnAClone)
{
    // The toggle needs the real LevelSelectionUnit, because the popup and its shown flag belong to
    // it; the plain BaseUnit behind m_Entries has neither.
    auto* selection = dynamic_cast<Skyhaul::LevelSelectionUnit*>(
        Dialogs().LoadUnit("LevelSelection", "Layout2D:Test.LevelPick", "LevelSelectionUnderTest"));
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(ShowUnit("LevelSelection"), nullptr);
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "LevelSelection");
    Orvane::Layout::IObject* popup = selection->GetRewardPopup();
    ASSERT_NE(popup, nullptr);
    auto* closing = dynamic_cast<LevelSelectorChallenge*>(selection->GetControl("Closing"));
    ASSERT_NE(closing, nullptr);
    // A clone placed in the unit, as the level selection makes its closing entries.
    LevelSelectorChallenge* clone = closing->Clone();
    ASSERT_NE(clone, nullptr);
    // The copy gets a name of its own before it joins the layout that already holds "Closing".
    clone->GetHostObject()->SetName("ClosingCopy");
    // The clone is added in two steps: its host object goes into the layout, and the control is
    // then registered with the unit under the same name.
    selection->GetLayout()->AddObject(clone->GetHostObject(), true);
    selection->AddControl("ClosingCopy", clone);
    ASSERT_NE(clone->GetChallengeRewardButton(), nullptr);
    // The clone must have a reward button of its own. With the original's button, the second row
    // below would only press the first entry's button again.
    ASSERT_NE(clone->GetChallengeRewardButton(), closing->GetChallengeRewardButton());

    // The order of the rows matters: the first writes "15" into the popup, and the second, whose
    // rewards have no gems, expects to find that text still there.
    const struct
    {
        const char* key;
        LevelSelectorChallenge* entry;
        nlohmann::json rewards;
        const char* text;
    } cases[] = {
        {"K", closing, {{"gems", 15}}, "15"},
        // Without gems the popup keeps the text it had.
        {"C", clone, {{"coins", 100}}, "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The second row adds a further challenge under the key "C" with the same cid, so each
        // entry is tied to its own rewards.
        Skyhaul::ChallengeInfo* challenge = AddChallenge(c.rewards, c.key);
        ASSERT_NE(challenge, nullptr);
        c.entry->SetChallengeLevel(m_Gameplay.get(), challenge, 0, true);
        c.entry->Reset();
        Orvane::UI::Control* button = c.entry->GetChallengeRewardButton();
        ASSERT_TRUE(button->IsEnabled());
        // The first press opens the popup and the second closes it, so the next row starts from a
        // closed popup again. The text is also read after closing, which must not change it.
        for (const bool shown : {true, false}) {
            button->ExecuteAction();
            EXPECT_EQ(selection->IsRewardPopupShown(), shown);
            EXPECT_EQ(popup->IsVisible(), shown);
            EXPECT_EQ(SubText(popup, "Reward"), c.text);
        }
    }
}
}
}
