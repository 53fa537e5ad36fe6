// The level selection over the game's layout (its entry classes registered under test names), in the
// gameplay manager's rig moved to location 1 with a controller whose level count the test sets, and
// the recording challenge manager: the list and the close button of a one-level location, the
// highlight, the scroll targets, the entries reset when fuel changes, a challenge ending while shown,
// the upgrade shortcut, and a destroyed unit that the challenge manager never reaches.
#include "Src/Flight/GameplayManagerRig.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/ChallengeRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_ChallengeBanner.h"
#include "Src/UI/Controllers/sh_LevelSelector.h"
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Units/sh_LevelSelectionUnit.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace LevelSelectionUnitTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kDt;
using Skyhaul::LevelSelectionUnit;
using Skyhaul::LevelSelector;
using Skyhaul::LevelSelectorChallenge;
using Skyhaul::StandInLog;

// The strings here spell the same location by hand: the "1" keys into m_Config and the Location_01
// paths of the resources and scripts. Changing this number alone would leave the flight at a
// location without them.
constexpr int32_t kLocation = 1;
// SetUp registers the unit's factory under this name and Show asks the dialog manager for it, so
// both must use the same constant.
constexpr const char* kUnitClass = "LevelSelectionUnderTest";

// Location 1's flight runs the rig's recording controller; the rewards button flies in along the
// general frame's skeleton.
constexpr const char* kSelectionResources = R"(<Resources>
    <Directory Path="Environments\Location_01\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_01.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_01.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
    <Directory Path="GUI\Test\" ExplicitDir="True">
        <Layout2D Name="Layout2D:Test.LevelSelection" FileName="LevelSelection"/>
    </Directory>
    <Directory Path="GUI\GeneralFrame\Animations\" ExplicitDir="True">
        <SpineAnim Name="SpineAnim:GUI.GeneralFrame.Animations.GeneralFrame" FileName="GeneralFrame"/>
    </Directory>
</Resources>
)";

// Reads one of the game's own files, found relative to the test data directory. An unreadable path
// gives an empty string and a non-fatal failure naming the path, so the caller still runs on with
// empty text.
std::string SelectionGameFile(const char* path)
{
    std::ifstream file(std::string(SKYHAUL_TEST_SOURCE_DATA) + "/../Data-iOS/" + path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return text.str();
}

// The list's skin with a content field lower than one entry, so that the item scrolled to is always
// the one at the top.
std::string SelectionTinyScroller()
{
    // The edit is a plain text search for the exact size element. If the skin's size is ever
    // changed, the find fails the test here, before the scroll tests can report puzzling targets.
    // The field's height drops from 1.2 to 0.1 and its width stays at 0.9.
    std::string skin = SelectionGameFile("GUI/Skins/ListScroller.2dl");
    const std::string field = "<Size Type=\"Vector2\">0.9;1.2</Size>";
    const size_t at = skin.find(field);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        skin.replace(at, field.size(), "<Size Type=\"Vector2\">0.9;0.1</Size>");
    return skin;
}

// The game's layout with the entry, challenge entry and banner classes under test names (their rows
// in the game's registry create stand-ins until the classes take them), over the low list.
std::string SelectionLayout()
{
    // All edits work on a copy in memory; WriteFiles then stores the result in the rig's
    // directory, so the game's file is only read.
    std::string layout = SelectionGameFile("GUI/Units/LevelSelection.2dl");
    const std::string list = "Layout2D:GUI.Skins.ListScroller</Asset>";
    const size_t listAt = layout.find(list);
    EXPECT_NE(listAt, std::string::npos);
    if (listAt != std::string::npos)
        layout.replace(listAt, list.size(), "Layout2D:Test.TinyScroller</Asset>");
    // The directory entry goes right behind the opening tag, whose text is 11 characters long. It
    // declares the skin that the replaced list asset now names; WriteFiles puts the file itself in
    // place.
    const size_t resources = layout.find("<Resources>");
    if (resources != std::string::npos)
        layout.insert(resources + 11, R"(<Directory Path="GUI\Test\" ExplicitDir="True">
            <Layout2D Name="Layout2D:Test.TinyScroller" FileName="TinyScroller"/></Directory>)");
    // The search includes the closing tag, so the whole class name has to match: looking for
    // "LevelSelector" cannot hit "LevelSelectorChallenge", and the order of the swaps doesn't
    // matter. Only the first control of each class is renamed.
    const auto swap = [&layout](const std::string& from, const std::string& to) {
        const std::string tag = "<UI_Control Type=\"string\">";
        const size_t at = layout.find(tag + from + "</UI_Control>");
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            layout.replace(at + tag.size(), from.size(), to);
    };
    // The new names must equal those SetUp registers in the UI registry, because the layout's
    // controls are created by these strings.
    swap("LevelSelector", "LevelSelectionEntryUnderTest");
    swap("LevelSelectorChallenge", "LevelSelectionChallengeUnderTest");
    swap("ChallengeBanner", "LevelSelectionBannerUnderTest");
    return layout;
}

// Builds on the gameplay manager's rig. SetUp prepares the configuration, the location and the
// factories; a test then sets the level count and the player's data, and only after that calls
// Show, which activates the unit on what it finds. Helpers read the resulting list back from the
// unit's scroller.
class LevelSelectionUnitTest : public GameplayManagerTest
{
protected:
    // Set in the constructor because gtest runs it before SetUp, so the extra resources are in
    // place when the base class starts its own setup.
    LevelSelectionUnitTest() { m_ExtraResources = kSelectionResources; }

    // The paths mirror the directories declared in kSelectionResources; a file written elsewhere
    // would not be found under its resource name. The flight script is just an empty table, while
    // the gameplay script is the rig's controller, whose maxLevel SetMaxLevel changes.
    void WriteFiles() override
    {
        m_Dir.WriteFile("GUI/Test/LevelSelection.2dl", SelectionLayout());
        m_Dir.WriteFile("GUI/Test/TinyScroller.2dl", SelectionTinyScroller());
        m_Dir.WriteFile("Environments/Location_01/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_01/Config/Gameplay.lua", GameplayManagerTests::kController);
    }

    void SetUp() override
    {
        // A fatal failure in the base setup only returns from that function, so it has to be
        // checked here before the context and the registry are used.
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        // A location the configuration lists, so that its state is the player's.
        m_Config["locations"]["1"]["levels"]["1"] = {{"fuel", 1}};
        // The configuration is installed after the level was added and before the flight moves.
        // m_Config stays the master copy: AddChallenge extends it and installs it again, so level
        // 1's entry survives.
        Skyhaul::GameData::SetGameConfig(m_Config);
        MoveFlightTo(kLocation);
        Orvane::UI::Registry* registry = m_GameContext->GetUIManager()->GetRegistry();
        // The factories have to be registered before the first Show, since loading the layout
        // creates the entry, challenge entry and banner controls through them.
        registry->RegisterControlFactory(
            "LevelSelectionEntryUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Control, LevelSelector>());
        registry->RegisterControlFactory(
            "LevelSelectionChallengeUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Control, LevelSelectorChallenge>());
        registry->RegisterControlFactory(
            "LevelSelectionBannerUnderTest",
            new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::ChallengeBanner>());
        registry->RegisterUnitFactory(
            kUnitClass, new Orvane::GenericTypedFactory<Orvane::UI::Unit, LevelSelectionUnit>());
        // The state -1 is the one the cases below use for a location still being played; -2 marks
        // a completed one.
        Data().SetLocationState(kLocation, -1);
    }

    void TearDown() override
    {
        // The context can be missing when the base setup failed. Otherwise the unit goes before
        // the base class takes the rig down. This also covers a test that an ASSERT ended in the
        // middle of a case, before its own DestroyUnit.
        if (m_GameContext) {
            HideUnits();
            m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
        }
        GameplayManagerTest::TearDown();
    }

    // Sets the count in the controller's Lua table. The tests call it before Show, because the
    // entries are built when the unit is activated.
    static void SetMaxLevel(int32_t count) { Run("Gameplay.maxLevel = " + std::to_string(count)); }

    // The unit made by the dialog manager, activated with the arguments.
    LevelSelectionUnit& Show(const char* arguments = "")
    {
        // The unit is always loaded under the same name, so a test that shows it once per case
        // destroys it at the end of each case to start the next with a fresh one.
        auto* unit = dynamic_cast<LevelSelectionUnit*>(
            Dialogs().LoadUnit("LevelSelection", "Layout2D:Test.LevelSelection", kUnitClass));
        EXPECT_NE(unit, nullptr);
        // The arguments have to be set before the activation, which already picks the scroll
        // target: the scroll tests read the position right after Show, without a frame in between.
        unit->SetArguments(arguments);
        unit->Activate(false);
        return *unit;
    }

    // Challenge key (cid) of location 1 with the levels, shown from level 2 and playable with stars on
    // level 2; every challenge added before stays in the game configuration.
    Skyhaul::ChallengeInfo* AddChallenge(const char* key, int32_t cid, int levels)
    {
        // Writes star limits for levels 1 to levels under the challenge's cid. For example, ("K",
        // 4, 6) fills levelsChallenge "4" with the keys "1" to "6".
        for (int level = 1; level <= levels; ++level)
            m_Config["locations"]["1"]["levelsChallenge"][std::to_string(cid)][std::to_string(level)] = {
                {"low", 10}, {"medium", 20}, {"high", 30}};
        Skyhaul::GameData::SetGameConfig(m_Config);
        Data().AddPlayerTag("C_Meadow");
        // Unlocking up to level 3 means that levels 1 and 2 are won, and each gets one star. That
        // meets both limits of 2 in the challenge below. A test that wants another current level
        // must unlock it after this call.
        Data().UnlockLevelsUpTo(kLocation, 3);
        Data().SetLevelStars(kLocation, 1, 1);
        Data().SetLevelStars(kLocation, 2, 1);
        const nlohmann::json challenge = {
            {"cid", cid}, {"locations", {kLocation}}, {"min_level_show", 2}, {"min_level_unlocked", 2}};
        Skyhaul::ChallengeInfo* info =
            Challenges().AddChallenge(TestSupport::ChallengeBoard(key, challenge, 0, 2000000));
        EXPECT_NE(info, nullptr);
        // The location is given the whole list each time, not just the new key. Adding "K" and
        // then "L" therefore lists both, in that order; passing only the new key would drop the
        // first.
        m_Listed.push_back(key);
        Challenges().SetLocationChallenges(kLocation, m_Listed);
        return info;
    }
    static Skyhaul::ChallengeManager& Challenges() { return *Skyhaul::ChallengeManager::GetInstance(); }

    // The list item whose top edge lies nearest the list's top, and how far below the top it lies.
    struct Scrolled
    {
        std::string name;
        // Top minus edge, so it is positive for an item below the list's top and negative for one
        // that sticks out above it.
        float below;
    };
    static Scrolled ScrolledTo(const LevelSelectionUnit& unit)
    {
        const auto* scroller = dynamic_cast<const Skyhaul::ScrollBar*>(unit.GetScroller());
        // A missing scroller, an empty list or a missing field gives a name that no case expects,
        // so the comparison fails with a readable text and nothing null is used.
        if (!scroller || scroller->GetItems().empty() || !scroller->GetContentField())
            return {"<no list>", 0.0f};
        const Orvane::Layout::IObject* field = scroller->GetContentField();
        // The position is the field's centre and y grows upwards, so the top is half the scaled
        // height above it. With the low skin's height of 0.1 and a scale of 1, that is 0.05 above
        // the centre.
        const float top = field->GetWorldTransform()->position.y +
                          field->GetSize()->y * scroller->GetHostObject()->GetEffectiveScale().y / 2.0f;
        Scrolled nearest{"<none>", 0.0f};
        for (const Orvane::UI::Control* item : scroller->GetItems()) {
            const Orvane::Layout::IObject* host = item->GetHostObject();
            // The same sum for the item: its centre plus half its scaled height. The static cast
            // relies on all items of the list being SliderObjects, entries and banners alike.
            const float edge =
                host->GetOffset().y + static_cast<const Skyhaul::SliderObject*>(item)->GetItemHeight() *
                                          host->GetEffectiveScale().y / 2.0f;
            // The sentinel name lets the first item in whatever its distance. After that an item
            // must be strictly nearer, so on a tie the earlier one stays.
            if (nearest.name == "<none>" || std::fabs(top - edge) < std::fabs(nearest.below))
                nearest = {item->GetName(), top - edge};
        }
        return nearest;
    }
    // Two thirds of the list's field: how far below the top a level entry is scrolled to.
    static float EntryMargin(const LevelSelectionUnit& unit)
    {
        const auto* scroller = static_cast<const Skyhaul::ScrollBar*>(unit.GetScroller());
        // With the low skin's field height of 0.1 and a scale of 1, the margin is about 0.067.
        return 2.0f / 3.0f * scroller->GetContentField()->GetSize()->y *
               scroller->GetHostObject()->GetEffectiveScale().y;
    }
    // Returns the names in the list's own order, so a comparison checks the order of the sections
    // as well as their content.
    static std::vector<std::string> ListNames(const LevelSelectionUnit& unit)
    {
        std::vector<std::string> names;
        for (const Orvane::UI::Control* item :
             static_cast<const Skyhaul::ScrollBar*>(unit.GetScroller())->GetItems())
            names.push_back(item->GetName());
        return names;
    }

    // The keys listed for the location so far. AddChallenge appends to it, and a test that removes
    // its challenge between cases has to clear it, or the next AddChallenge would list the old key
    // again.
    std::vector<std::string> m_Listed;
};

// The template itself serves as level 1's entry, which is why its name has no number. With a
// single level nothing is cloned from it. Unlocking up to level 2 is how the second case says that
// level 1 is won.
TEST_F(LevelSelectionUnitTest, AOneLevelLocationListsOnlyTheTemplateAndLocksCloseUntilLevelOneIsWon)
{
    SetMaxLevel(1);
    const struct
    {
        int32_t lastUnlocked;
        bool closeEnabled;
    } cases[] = {{1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastUnlocked);
        Data().UnlockLevelsUpTo(kLocation, c.lastUnlocked);
        LevelSelectionUnit& unit = Show();
        EXPECT_EQ(unit.GetLevelEntries().size(), 1u);
        EXPECT_EQ(ListNames(unit), std::vector<std::string>{"LevelSelector"});
        Orvane::UI::Control* close = unit.GetControl(LevelSelectionUnit::kCloseButton);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->IsEnabled(), c.closeEnabled);
        if (!c.closeEnabled)
            EXPECT_EQ(close->GetState(), LevelSelectionUnit::kDisabledState);
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
    }
}

// Level n above 1 is named "LevelSelector-" plus n - 1 and an underscore, so level 7 is
// "LevelSelector-6_". In the completed location with stars 3, 3, 1, 2 the first level short of
// three is level 3, hence "LevelSelector-2_". With an unlocked challenge no level entry is
// highlighted.
TEST_F(LevelSelectionUnitTest, TheLevelToPlayNextIsHighlighted)
{
    SetMaxLevel(12);
    const struct
    {
        const char* name;
        int32_t state;
        int32_t lastUnlocked;
        std::vector<int32_t> stars;
        bool challenge;
        const char* highlighted;
    } cases[] = {
        {"first level", -1, 1, {}, false, "LevelSelector"},
        {"seventh level", -1, 7, {}, false, "LevelSelector-6_"},
        {"completed: first under three stars", -2, 4, {3, 3, 1, 2}, false, "LevelSelector-2_"},
        {"completed with every star", -2, 4, {3, 3, 3, 3}, false, "(none)"},
        {"an unlocked challenge", -1, 3, {}, true, "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the stars and unlocked levels of the case before; it must come ahead of the lines
        // that set up this one.
        Data().Reset();
        Data().SetLocationState(kLocation, c.state);
        Data().UnlockLevelsUpTo(kLocation, c.lastUnlocked);
        // The stars are indexed from 0 and the levels from 1, so the first number belongs to level
        // 1.
        for (size_t level = 0; level < c.stars.size(); ++level)
            Data().SetLevelStars(kLocation, static_cast<int32_t>(level + 1), c.stars[level]);
        if (c.challenge)
            AddChallenge("K", 4, 3);
        LevelSelectionUnit& unit = Show();
        const LevelSelector* entry = unit.GetHighlightedEntry();
        EXPECT_EQ(entry ? entry->GetName() : "(none)", std::string(c.highlighted));
        if (entry) {
            // The green frame is checked after one pass of input handling with an empty input, not
            // straight after the activation.
            Orvane::CMappedInput input;
            unit.ProcessInput(input);
            EXPECT_TRUE(entry->GetGreenFrame()->IsVisible());
        }
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
        // Undoes AddChallenge: the challenge, the remembered keys and the location's list all have
        // to go, or "K" would still be listed for a later case.
        Challenges().RemoveChallenge("K");
        m_Listed.clear();
        Challenges().SetLocationChallenges(kLocation, {});
    }
}

// Only an argument that names a listed challenge exactly leads to its banner; a longer key or an
// unknown one falls back to the current level. With 12 levels the first banner has the number 13,
// one more than the level count.
TEST_F(LevelSelectionUnitTest, ChallengeArgumentsScrollToTheBannerOrElseToTheCurrentLevel)
{
    SetMaxLevel(12);
    AddChallenge("K", 4, 6);
    // Has to follow AddChallenge, which unlocks only up to level 3. Level 6 becomes the current
    // one, so the fallback entry is "LevelSelector-5_".
    Data().UnlockLevelsUpTo(kLocation, 6);
    // A level entry stops the margin below the top, a banner at the top.
    const struct
    {
        const char* arguments;
        const char* target;
        bool margin;
    } cases[] = {
        {"ChallengeBase_K", "SliderObject-13_K", false},
        {"ChallengeBase_K_extra", "LevelSelector-5_", true},
        {"ChallengeBase_Unknown", "LevelSelector-5_", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const LevelSelectionUnit& unit = Show(c.arguments);
        const Scrolled scrolled = ScrolledTo(unit);
        EXPECT_EQ(scrolled.name, c.target);
        EXPECT_NEAR(scrolled.below, c.margin ? EntryMargin(unit) : 0.0f, 1e-4f);
        // The banner's countdown follows its section's challenge.
        const auto section = unit.GetChallengeSections().find("K");
        // The section and its banner are asserted first, because the timer is reached through
        // both.
        ASSERT_NE(section, unit.GetChallengeSections().end());
        ASSERT_NE(section->second.banner, nullptr);
        const Skyhaul::ChallengeTimer* timer = section->second.banner->GetChallengeTimer();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->GetChallengeName(), "K");
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
    }
}

// The banner is number 13 and the challenge's levels follow from 14, so level 6 is number 19.
// Progress 4 still stops at the banner, progress 5 goes to the next level, 6, and progress 9 is
// held at the last of the six levels.
TEST_F(LevelSelectionUnitTest, TheLatestChallengesProgressPicksTheBannerOrItsNextLevel)
{
    SetMaxLevel(12);
    Skyhaul::ChallengeInfo* challenge = AddChallenge("K", 4, 6);
    ASSERT_NE(challenge, nullptr);
    Challenges().SetLatestChallenge(kLocation, "K");
    const struct
    {
        int32_t progress;
        const char* target;
        bool margin;
    } cases[] = {
        {4, "SliderObject-13_K", false},
        {5, "LevelSelectorChallenge-19_K", true},
        {9, "LevelSelectorChallenge-19_K", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        // The progress is stored under the challenge's cid, 4, not under its key. Show is called
        // without arguments, so the latest challenge decides the target.
        Data().SetChallengeProgress(kLocation, 4, c.progress);
        const LevelSelectionUnit& unit = Show();
        const Scrolled scrolled = ScrolledTo(unit);
        EXPECT_EQ(scrolled.name, c.target);
        EXPECT_NEAR(scrolled.below, c.margin ? EntryMargin(unit) : 0.0f, 1e-4f);
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
    }
}

// With two levels completed the button stays away although the tier at 2 is reached. Five
// completed with a tier at 5 bring it in for good. Three completed with a tier at 5 bring it in by
// 1.5 s, and it has left again by 6 s.
TEST_F(LevelSelectionUnitTest, TheRewardsButtonFliesInWhileATierCanBeClaimedAndOutOtherwise)
{
    SetMaxLevel(12);
    // Shown ('x') or not ('.') at 0.5 s, 1.5 s and 6 s after the activation.
    const struct
    {
        const char* name;
        int32_t completed;
        const char* tier;
        const char* shown;
    } cases[] = {
        {"two completed", 2, "2", "..."},
        {"a claimable tier", 5, "5", ".xx"},
        {"a tier not reached yet", 3, "5", ".x."},
        {"no tier left", 5, nullptr, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rewards are cached, and each case configures others; without this a case could see
        // the tiers of the one before. The same call after the loop keeps them from the next test.
        Skyhaul::LevelRewards::ClearCache();
        // A copy, so that the tiers of one case don't pile up in m_Config.
        nlohmann::json config = m_Config;
        config["locations"]["1"]["rewards"] = nlohmann::json::object();
        if (c.tier)
            config["locations"]["1"]["rewards"][c.tier] = {{"coins", 100}, {"gems", 0}, {"fuel", 0}};
        Skyhaul::GameData::SetGameConfig(config);
        TestSupport::ContentHelperRig content;
        Data().Reset();
        Data().SetLocationState(kLocation, -1);
        // One more than completed: the level after the last won one is the current level.
        Data().UnlockLevelsUpTo(kLocation, c.completed + 1);
        for (int32_t level = 1; level <= c.completed; ++level)
            Data().SetLevelStars(kLocation, level, 1);
        LevelSelectionUnit& unit = Show();
        ASSERT_NE(unit.GetRewardButtonBack(), nullptr);
        std::string shown;
        float at = 0.0f;
        // The time runs on across the checkpoints: 0.5 s, then one more second, then another 4.5
        // s, in frames of kDt.
        for (float checkpoint : {0.5f, 1.5f, 6.0f}) {
            for (; at < checkpoint; at += kDt)
                unit.Update(kDt);
            shown += unit.GetRewardButtonBack()->IsVisible() ? 'x' : '.';
        }
        EXPECT_EQ(shown, c.shown);
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
    }
    Skyhaul::LevelRewards::ClearCache();
}

// Flown in, the fly-in's slot gives the button its scale: it must still lie on the 16:9 screen and cover
// no level entry.
TEST_F(LevelSelectionUnitTest, TheFlownInRewardsButtonFitsTheScreenAndCoversNoLevelEntry)
{
    SetMaxLevel(12);
    Skyhaul::LevelRewards::ClearCache();
    nlohmann::json config = m_Config;
    // Three completed levels reach this tier at 3, so the button can be claimed and stays in after
    // flying in.
    config["locations"]["1"]["rewards"]["3"] = {{"coins", 100}, {"gems", 0}, {"fuel", 1}};
    Skyhaul::GameData::SetGameConfig(config);
    TestSupport::ContentHelperRig content;
    Data().UnlockLevelsUpTo(kLocation, 4);
    for (int32_t level = 1; level <= 3; ++level)
        Data().SetLevelStars(kLocation, level, 1);
    LevelSelectionUnit& unit = Show();
    for (float at = 0.0f; at < 3.0f; at += kDt)
        unit.Update(kDt);
    ASSERT_NE(unit.GetRewardButton(), nullptr);
    ASSERT_TRUE(unit.GetRewardButtonBack()->IsVisible());
    ASSERT_FALSE(unit.GetLevelEntries().empty());
    // The points of a grid well beyond the screen where the button takes a touch; none of them is a
    // level entry's.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    int shared = 0;
    // The step of 0.02 is also the precision of the measured edges. The grid spans 4 to each side
    // and 3 up and down, while the screen ends at about 1.78 and 1, so a button lying partly or
    // wholly outside is still found.
    for (float x = -4.0f; x <= 4.0f; x += 0.02f)
        for (float y = -3.0f; y <= 3.0f; y += 0.02f) {
            if (!unit.GetRewardButton()->HitTest(Vector2{x, y}))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
            for (const auto& entry : unit.GetLevelEntries())
                shared += entry.second->HitTest(Vector2{x, y}) ? 1 : 0;
        }
    // Without a single hit the bounds keep their starting values, and those would pass all four
    // screen checks below. This assertion keeps a button that takes no touch from passing.
    ASSERT_LE(left, right) << "the button takes a touch somewhere";
    EXPECT_EQ(shared, 0);
    EXPECT_GT(left, -16.0f / 9.0f);
    EXPECT_LT(right, 16.0f / 9.0f);
    EXPECT_GT(bottom, -1.0f);
    EXPECT_LT(top, 1.0f);
    Skyhaul::LevelRewards::ClearCache();
}

TEST_F(LevelSelectionUnitTest, SpendingOrGainingFuelResetsEveryEntryOnce)
{
    SetMaxLevel(4);
    Data().UnlockLevelsUpTo(kLocation, 4);
    for (int32_t level = 1; level <= 4; ++level)
        Data().SetLevelStars(kLocation, level, 1);
    LevelSelectionUnit& unit = Show();
    // The entries are keyed from 0, so key 3 is level 4.
    const LevelSelector* fourth = unit.GetLevelEntries().at(3);
    ASSERT_EQ(fourth->GetShownStars(), 1);
    for (int32_t change : {-2, 3}) {
        SCOPED_TRACE(change);
        const int32_t before = fourth->GetShownStars();
        // Always differs from what is shown, so a reset can be seen: 1 gives 2, and 2 gives 1. In
        // the first pass 1 is shown and 2 stored; after the fuel change 2 is shown. The 3 stored
        // next stays unseen, so the second pass starts from 2 and stores 1.
        const int32_t stored = before % 2 + 1;
        Data().SetLevelStars(kLocation, 4, stored);
        unit.Update(kDt);
        EXPECT_EQ(fourth->GetShownStars(), before) << "no fuel change, no reset";
        // Covers both directions, spending 2 and then gaining 3. The comparison is with the fuel
        // of the last update, so the next update without a change must leave the entry alone.
        Data().SetFuel(Data().GetFuel() + change);
        unit.Update(kDt);
        EXPECT_EQ(fourth->GetShownStars(), stored);
        Data().SetLevelStars(kLocation, 4, 3);
        unit.Update(kDt);
        EXPECT_EQ(fourth->GetShownStars(), stored) << "reset once";
    }
}

TEST_F(LevelSelectionUnitTest, AChallengeEndingWhileShownLeavesTheOtherSectionsAfterTheLevels)
{
    SetMaxLevel(3);
    AddChallenge("K", 4, 2);
    AddChallenge("L", 5, 1);
    LevelSelectionUnit& unit = Show();
    ASSERT_EQ(unit.GetChallengeSections().size(), 2u);
    ASSERT_NE(unit.GetHighlightedChallengeEntry(), nullptr);
    // The checks below follow without an update, so the unit has to drop the section while the
    // challenge is being removed.
    Challenges().RemoveChallenge("K");
    m_Listed = {"L"};
    EXPECT_EQ(unit.GetChallengeSections().count("K"), 0u);
    EXPECT_EQ(unit.GetControl("LevelSelectorChallenge-5_K"), nullptr);
    // The numbers are those given at the activation and don't close up. Three levels put K's
    // banner at 4 and its entries at 5 to 7, one more than its two levels. L therefore starts at
    // 8, with entries 9 and 10 for its single level.
    EXPECT_EQ(
        ListNames(unit),
        (std::vector<std::string>{"LevelSelector", "LevelSelector-1_", "LevelSelector-2_", "SliderObject-8_L",
                                  "LevelSelectorChallenge-9_L", "LevelSelectorChallenge-10_L"}));
    // The highlight is cleared along with the removed section and doesn't move on to L's entries.
    EXPECT_EQ(unit.GetHighlightedChallengeEntry(), nullptr);
}

TEST_F(LevelSelectionUnitTest, UpgradesWhileTheGalleyDialogIsOpenOnlyCloseTheLevelSelection)
{
    SetMaxLevel(2);
    Skyhaul::BaseUnit* galley = ShowUnit("KitchenUpgrade");
    ASSERT_NE(galley, nullptr);
    LevelSelectionUnit& unit = Show();
    // Show only activates the unit directly. Showing it through the dialog manager as well makes
    // it an open dialog there, which the upgrade shortcut can then close.
    Orvane::UI::ActionParameters show("", "LevelSelection", false, false, false, nullptr, "", 0);
    Dialogs().ShowUnit(&show);
    ASSERT_TRUE(unit.IsActive());
    Orvane::UI::ActionParameters upgrades("LevelSelection", "KitchenUpgrade", false, false, false, nullptr,
                                          "", 0);
    StandInLog::Clear();
    unit.OnShowUpgrades(&upgrades);
    // Closing takes a few dialog frames, so the state is read only after they have run.
    DialogFrames(4, 0.1f);
    EXPECT_FALSE(unit.IsActive());
    EXPECT_TRUE(galley->IsActive());
    const Skyhaul::BaseUnit* navigation = Dialogs().FindUnit("NavigationButtonsFlight");
    // The navigation unit may never have been created here; being absent counts the same as being
    // inactive.
    EXPECT_TRUE(!navigation || !navigation->IsActive());
}

TEST_F(LevelSelectionUnitTest, TheTournamentTabsFollowTheirStatesAndOnlyARunningOneIsEntered)
{
    SetMaxLevel(2);
    using Skyhaul::TournamentManager;
    // In the table 0 means that nothing is placed at the location. A running tournament also shows
    // the daily race's tab, but disabled; a running race alone shows and enables its own tab and
    // hides the other.
    constexpr int kRunning = TournamentManager::kStateRunning;
    const struct
    {
        int tournament;
        int race;
        bool tabShown;
        bool raceShown;
        bool raceEnabled;
    } cases[] = {
        {0, 0, false, false, false},
        {kRunning, 0, true, true, false},
        {0, kRunning, false, true, true},
    };
    TestSupport::TournamentRig tourneys(*TournamentManager::GetInstance());
    // Clears the rig first, so a case holds only what it places and nothing from the one before.
    const auto place = [&tourneys](int tournament, int race) {
        tourneys.Clear();
        if (tournament != 0)
            tourneys.Place(kLocation, TournamentManager::kTypeTournament, "cup", tournament);
        if (race != 0)
            tourneys.Place(kLocation, TournamentManager::kTypeDailyRace, "race", race);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tournament) + " " + std::to_string(c.race));
        place(c.tournament, c.race);
        LevelSelectionUnit& unit = Show();
        const Orvane::UI::Control* tab = unit.GetControl("TournamentTab");
        const Orvane::UI::Control* race = unit.GetControl("DailyRaceTab");
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(tab->IsEnabled(), c.tabShown);
        EXPECT_EQ(tab->IsVisible(), c.tabShown);
        EXPECT_EQ(race->IsEnabled(), c.raceEnabled);
        EXPECT_EQ(race->IsVisible(), c.raceShown);
        m_GameContext->GetUIManager()->DestroyUnit("LevelSelection");
    }

    // The classic tournament runs, the daily race does not.
    place(kRunning, 0);
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    // Both screens have to exist, so that the daily one staying inactive is the unit's decision
    // and not due to a missing target.
    ui->CreateUnit("TournamentBase", "Layout2D:None", "TournamentBase", m_Resources, nullptr);
    ui->CreateUnit("DailyTournamentBase", "Layout2D:None", "DailyTournamentBase", m_Resources, nullptr);
    auto* screen = dynamic_cast<Skyhaul::TournamentBase*>(Dialogs().FindUnit("TournamentBase"));
    ASSERT_NE(screen, nullptr);
    // Set to a mode other than 0 so that the reset checked at the end can be seen.
    screen->SetMode(Skyhaul::TournamentBase::kModeLevelFinished);
    LevelSelectionUnit& unit = Show();
    Orvane::UI::ActionParameters show("", "LevelSelection", false, false, false, nullptr, "", 0);
    Dialogs().ShowUnit(&show);
    // The two targets that must be ignored come first: the race that isn't running and an unknown
    // name. The valid one is last, because entering it switches away from the level selection.
    for (const char* target : {"DailyTournamentBase", "Elsewhere", "TournamentBase"}) {
        Orvane::UI::ActionParameters enter("LevelSelection", target, false, false, false, nullptr, "", 0);
        unit.OnEnterTournament(&enter);
        DialogFrames(4, 0.1f);
    }
    EXPECT_EQ(screen->GetMode(), 0) << "the screen's mode reset";
    EXPECT_TRUE(screen->IsActive());
    EXPECT_FALSE(Dialogs().FindUnit("DailyTournamentBase")->IsActive());
    EXPECT_FALSE(unit.IsActive()) << "switched away";
}

TEST_F(LevelSelectionUnitTest, ADestroyedUnitIsNeverCalledByTheChallengeManager)
{
    SetMaxLevel(2);
    AddChallenge("K", 4, 2);
    AddChallenge("L", 5, 2);
    // Declared outside the block, so that it outlives the unit initialised with it.
    Orvane::UI::InputIds ids;
    {
        // A local object, not one made by the dialog manager, so its destructor runs at the
        // closing brace while the challenge manager still holds both challenges.
        LevelSelectionUnit unit;
        unit.Init("LevelSelection", "Layout2D:Test.LevelSelection", m_Resources,
                  m_GameContext->GetUIManager()->GetRegistry(), &ids);
        unit.Activate(false);
        ASSERT_EQ(unit.GetChallengeSections().size(), 2u);
    }
    // Under the address sanitizer a call into the freed unit would stop the test here.
    Challenges().RemoveChallenge("K");
    // Besides the direct removal, the manager's update is run at a much later server time with L
    // still listed, which is another occasion on which it could call a unit that is still
    // registered.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(3000000000);
    Challenges().Update(kDt);
    EXPECT_EQ(Challenges().FindChallenge("K"), nullptr);
}
}
}
