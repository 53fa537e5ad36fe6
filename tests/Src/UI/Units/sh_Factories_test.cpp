// The game's factory tables in an engine UI registry: "Base" replaces the engine's default unit
// class, so a unit description without a class makes the game's unit base; every name makes the class
// of its row where that class has landed, the unit base or the stand-in control where it has not.
#include "Src/UI/Units/sh_ApparatusUpgradeDialog.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"
#include "Src/UI/Units/sh_PopupNotEnoughFuel.h"
#include "Src/UI/Units/sh_PopupUnlimitedFuel.h"
#include "Src/UI/Units/sh_SeatUpgradeDialog.h"
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"

#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Achievements/sh_Achievement.h"
#include "Src/Achievements/sh_AchievementsUnit.h"
#include "Src/Flight/Tasks/sh_TaskObject.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/Map/sh_LevelRewardsButton.h"
#include "Src/Map/sh_LocationButton.h"
#include "Src/Map/sh_LocationComingSoon.h"
#include "Src/Map/sh_LocationComingSoonUnit.h"
#include "Src/Map/sh_LocationDownload.h"
#include "Src/Map/sh_LocationPresentScreen.h"
#include "Src/Map/sh_LocationStatistics.h"
#include "Src/Map/sh_LocationUnlock.h"
#include "Src/Map/sh_OilRigButton.h"
#include "Src/Map/sh_PopUpPiggyBreakOpen.h"
#include "Src/Map/sh_PopupAllLocationsUnlocked.h"
#include "Src/Map/sh_PopupLocationUnlocked.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Map/sh_PopupPiggyInfo.h"
#include "Src/Map/sh_PopupPiggyWinScreen.h"
#include "Src/Map/sh_TabSliderFuel.h"
#include "Src/Map/sh_WaitFuelButton.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelectionUnit.h"
#include "Src/Profile/sh_PlayerProfileAvatarSelector.h"
#include "Src/Quests/sh_DailyQuestBaseControl.h"
#include "Src/Quests/sh_DailyQuestUnit.h"
#include "Src/Quests/sh_DailyReward.h"
#include "Src/Quests/sh_DailyRewardScroller.h"
#include "Src/Quests/sh_DailyRewardUnit.h"
#include "Src/Shop/sh_BuyInApp.h"
#include "Src/Shop/sh_OfferTimeButton.h"
#include "Src/Shop/sh_RefundUnit.h"
#include "Src/Shop/sh_SaleTimer.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/Social/sh_Friend.h"
#include "Src/Social/sh_HBIDControls.h"
#include "Src/Social/sh_InviteFriends.h"
#include "Src/Social/sh_RateApp.h"
#include "Src/Social/sh_SocialButtons.h"
#include "Src/Social/sh_WaitingAvatar.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_LeaderboardSliderObject.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/UI/Controllers/sh_AdditionalItem.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_CartSliderButton.h"
#include "Src/UI/Controllers/sh_ChallengeBanner.h"
#include "Src/UI/Controllers/sh_Container.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Controllers/sh_HoldButton.h"
#include "Src/UI/Controllers/sh_HorizontalScroller.h"
#include "Src/UI/Controllers/sh_LanguageSelector.h"
#include "Src/UI/Controllers/sh_LevelSelector.h"
#include "Src/UI/Controllers/sh_LevelSelectorChallenge.h"
#include "Src/UI/Controllers/sh_SaveState.h"
#include "Src/UI/Controllers/sh_ScoreBoard.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Controllers/sh_ScrollBar.h"
#include "Src/UI/Controllers/sh_SliderControl.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Controllers/sh_SmilesClaimButton.h"
#include "Src/UI/Controllers/sh_StandInControl.h"
#include "Src/UI/Controllers/sh_TabSlider.h"
#include "Src/UI/Controllers/sh_TextChanger.h"
#include "Src/UI/Controllers/sh_TextControl.h"
#include "Src/UI/Controllers/sh_TextInputBox.h"
#include "Src/UI/Controllers/sh_Timer.h"
#include "Src/UI/Controllers/sh_UpgradeInfo.h"
#include "Src/UI/Controllers/sh_UpgradeSelector.h"
#include "Src/UI/Controllers/sh_UpgradeSelectorApparatus.h"
#include "Src/UI/Controllers/sh_ValueChanger.h"
#include "Src/UI/Controllers/sh_VerticalScroller.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_HUDUnit.h"
#include "Src/UI/Units/sh_HUDUnitReplayableTutorials.h"
#include "Src/UI/Units/sh_InviteFriendsInfoPopup.h"
#include "Src/UI/Units/sh_LanguageSelectionUnit.h"
#include "Src/UI/Units/sh_LevelSelectionUnit.h"
#include "Src/UI/Units/sh_LocationCompleted.h"
#include "Src/UI/Units/sh_MapBasicUnit.h"
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"
#include "Src/UI/Units/sh_Options.h"
#include "Src/UI/Units/sh_Pause.h"
#include "Src/UI/Units/sh_PopUpErrMsg.h"
#include "Src/UI/Units/sh_PopupFinalRank.h"
#include "Src/UI/Units/sh_PopupLevelInfo.h"
#include "Src/UI/Units/sh_PopupNotEnoughCoins.h"
#include "Src/UI/Units/sh_PopupNotEnoughCoinsGems.h"
#include "Src/UI/Units/sh_PopupNotEnoughGems.h"
#include "Src/UI/Units/sh_PopupResourcesAdded.h"
#include "Src/UI/Units/sh_PopupTermsOfService.h"
#include "Src/UI/Units/sh_PopupTournament.h"
#include "Src/UI/Units/sh_PresentScreen.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "Src/UI/Units/sh_TutorialReplayableNextUnit.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_TournamentTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>

namespace
{
using Orvane::UI::Control;
using Orvane::UI::Registry;
using Orvane::UI::Unit;

// Gives a test its own engine UI manager whose registry already holds the game's unit and control
// factories, so a test only looks names up. The tests of the factory template itself need no
// registry and use a plain suite instead.
class FactoriesTest : public ::testing::Test
{
protected:
    // Runs before every test of the fixture on a newly built object, so registrations never carry
    // over from one test to the next.
    void SetUp() override
    {
        // This step must come before any lookup: it also makes "Base" the default unit class,
        // which the test of the default relies on.
        Skyhaul::RegisterUnitFactories(*m_Manager.GetRegistry());
        // Controls are looked up through their own call, GetControlFactory, and the control rows
        // of the big table depend on this registration.
        Skyhaul::RegisterControlFactories(*m_Manager.GetRegistry());
    }

    // Built with the fixture and destroyed with it, after the test body has ended. The units and
    // controls a test holds in its own unique_ptrs are therefore gone before the manager and its
    // registry.
    Orvane::UI::Manager m_Manager;
};

// A unit class without a constructor of its own whose memory arrives dirty, so that a factory that
// default-initialised instead of value-initialising would leave its member at the fill pattern.
class FactoriesTestDirtyUnit : public Skyhaul::BaseUnit
{
public:
    // Any non-zero byte would do. With this one an int32_t left untouched reads 0xA5A5A5A5, or
    // -1515870811, and a pointer left untouched is not null, so neither can pass for a zeroed
    // member.
    static constexpr unsigned char kFill = 0xA5;

    // A new expression for this class picks this function over the global one, so the factory gets
    // the dirty memory without knowing it. The constructors run only after it returns.
    static void* operator new(size_t size)
    {
        void* memory = ::operator new(size);
        // The fill covers the whole object, base part included. That does no harm to the base,
        // because its constructors run over this memory afterwards.
        std::memset(memory, kFill, size);
        return memory;
    }
    // Pairs with the operator new above: the memory came from the global one and has to go back
    // there.
    static void operator delete(void* memory) { ::operator delete(memory); }

    // Neither member may get an initialiser, and the class may not get a default constructor
    // written out. Either could set the values by itself or switch off the zero fill of
    // value-initialisation, and the test would no longer measure what the factory does.
    int32_t m_Raw;
    float* m_Pointer;
};

// T is the base type the registry deals in, Unit or Control, and X the class to make, which must
// derive from T. The function returns void because the ASSERT macros leave it with a plain return;
// a failure there ends this call only, and the caller goes on.
template <typename T, typename X> void ExpectBothSlotsMakeNewObjects()
{
    // A failure is reported at a line of this shared function, so the trace adds which class was
    // being made.
    SCOPED_TRACE(typeid(X).name());
    // The braces allow the const object even where the factory class has no default constructor
    // written out.
    const Orvane::GenericTypedFactory<T, X> factory{};
    // The call goes through the base reference, the same type in which the registry hands its
    // factories out.
    const Orvane::TypedFactory<T>& typed = factory;
    std::unique_ptr<T> first(typed.Create());
    std::unique_ptr<T> second(typed.Create());
    ASSERT_TRUE(first && second);
    // Both objects are still alive here, so equal addresses can only mean one object handed out
    // twice. Had the first been deleted before the second was made, the allocator could rightly
    // have given the same address again.
    EXPECT_NE(first.get(), second.get());
    // Applied to a reference to a polymorphic object, typeid gives the class really made; applied
    // to the pointer it would give the pointer's type. The match is exact, so a class derived from
    // X would fail as well.
    const T& made = *first;
    EXPECT_EQ(typeid(made), typeid(X));

    // The second slot belongs to the interface that knows neither T nor X, so the caller has to
    // supply the class.
    const Orvane::IObjectFactory& untyped = factory;
    // The cast is unchecked and is right only because the factory above was instantiated with the
    // same X. The typeid comparison further down then confirms it.
    std::unique_ptr<X> third(static_cast<X*>(untyped.CreateUntyped()));
    std::unique_ptr<X> fourth(static_cast<X*>(untyped.CreateUntyped()));
    ASSERT_TRUE(third && fourth);
    EXPECT_NE(third.get(), fourth.get());
    // Converted to T so that both sides point at the same base part. This shows that the untyped
    // slot does not hand back an object the typed slot made earlier.
    EXPECT_NE(static_cast<T*>(third.get()), first.get());
    EXPECT_NE(static_cast<T*>(third.get()), second.get());
    const T& madeUntyped = *third;
    EXPECT_EQ(typeid(madeUntyped), typeid(X));
}

TEST(FactoriesTemplateTest, BothSlotsMakeANewObjectOfTheClassOnEveryCall)
{
    // One unit class and one control class are enough to instantiate the template over both base
    // types.
    ExpectBothSlotsMakeNewObjects<Unit, Skyhaul::PopUpErrMsg>();
    ExpectBothSlotsMakeNewObjects<Control, Skyhaul::CartSliderControl>();
}

// Describes a unit that a factory has just made and nobody has named, loaded or shown. It uses
// EXPECT throughout, so one run reports every property that differs, and it takes any class
// derived from the unit base.
void ExpectFreshBaseUnit(const Skyhaul::BaseUnit& unit)
{
    EXPECT_EQ(unit.GetState(), Unit::StateInactive);
    EXPECT_TRUE(unit.IsInactive());
    // The factory call passes no name, so the unit still carries the placeholder id.
    EXPECT_STREQ(unit.GetId(), "Uninitialised");
    EXPECT_EQ(unit.GetLayout(), nullptr);
    EXPECT_EQ(unit.GetScene(), nullptr);
    EXPECT_TRUE(unit.GetControls().empty());
    EXPECT_TRUE(unit.IsInputEnabled());
    EXPECT_FALSE(unit.IsPopup());
}

// For a class without a written-out default constructor, value-initialisation first zeroes the
// whole object and then runs the base constructors. The test needs both halves: the zeroes show in
// the class's own members, the constructors in the state of the base.
TEST(FactoriesTemplateTest, AClassWithoutAConstructorOfItsOwnStartsZeroedAndAsAFreshBaseUnit)
{
    const Orvane::GenericTypedFactory<Unit, FactoriesTestDirtyUnit> factory{};
    // Create returns the base type and CreateUntyped no useful type, so the two owners differ.
    // Each slot is tried on its own, as one could initialise correctly while the other does not.
    std::unique_ptr<Unit> typed(factory.Create());
    std::unique_ptr<FactoriesTestDirtyUnit> untyped(
        static_cast<FactoriesTestDirtyUnit*>(factory.CreateUntyped()));
    // An unchecked downcast, right because the factory was instantiated with this class.
    const FactoriesTestDirtyUnit* fromCreate = static_cast<FactoriesTestDirtyUnit*>(typed.get());
    const FactoriesTestDirtyUnit* fromCreateUntyped = untyped.get();
    // Both pointers are declared with the identical const type, because a braced list in a
    // range-for deduces its element type only when all elements agree.
    for (const FactoriesTestDirtyUnit* unit : {fromCreate, fromCreateUntyped}) {
        // With default-initialisation this would still read the fill, -1515870811, instead of 0.
        EXPECT_EQ(unit->m_Raw, 0);
        EXPECT_EQ(unit->m_Pointer, nullptr);
        // The zero fill comes before the base constructors, so it must not have wiped out anything
        // they set.
        ExpectFreshBaseUnit(*unit);
    }
}

// The registered name and the class differ in one letter's case: "PopupErrMsg" makes a
// PopUpErrMsg. Lookups go by the registered text, never by the class name.
TEST_F(FactoriesTest, PopupErrMsgIsAFreshBaseUnitOfItsOwnType)
{
    // An unknown name gives null, so the assertion after this has to end the test before the
    // factory is used.
    const Registry::UnitFactory* factory = m_Manager.GetRegistry()->GetUnitFactory("PopupErrMsg");
    ASSERT_NE(factory, nullptr);
    // The unit comes straight from the factory and the manager has no part in it, so the test owns
    // and deletes it.
    std::unique_ptr<Unit> unit(factory->Create());
    const Unit& made = *unit;
    // An ASSERT and not an EXPECT, because the unchecked downcast on the next line is valid only
    // if the type is right.
    ASSERT_EQ(typeid(made), typeid(Skyhaul::PopUpErrMsg));
    ExpectFreshBaseUnit(static_cast<const Skyhaul::BaseUnit&>(made));
}

// Checks the replacement from three sides: the default's name, the factory behind it, and the
// engine's own default name, which must no longer find anything. It then makes a unit through the
// manager to see the default in use.
TEST_F(FactoriesTest, BaseIsTheDefaultUnitClassInPlaceOfTheEngines)
{
    Registry& registry = *m_Manager.GetRegistry();
    EXPECT_STREQ(registry.GetDefaultUnitClass(), "Base");
    // Compares addresses: the default has to be the very factory registered as "Base", not a
    // second one that makes the same class.
    EXPECT_EQ(registry.GetUnitFactory("Base"), registry.GetDefaultUnitFactory());
    EXPECT_EQ(registry.GetUnitFactory(Registry::kDefaultUnitClass), nullptr);

    // A description without a class: the manager falls back to the default factory.
    Unit* unit = m_Manager.CreateUnit("Plain", "Layout2D:None", "", nullptr, nullptr);
    // The pointer stays raw and is not deleted here, since a unit made through the manager is the
    // manager's to destroy.
    ASSERT_NE(unit, nullptr);
    const Unit& made = *unit;
    // An exact match again, so the engine's own unit class or a class derived from the game's base
    // would fail.
    EXPECT_EQ(typeid(made), typeid(Skyhaul::BaseUnit));
    EXPECT_STREQ(unit->GetName(), "Plain");
}

// One expected pairing of a registered name with the class it makes. The reference member means a
// row is filled in where it is declared and cannot be reassigned.
struct FactoriesTestRow
{
    const char* name;
    // Safe to keep as a reference, because the object typeid refers to lives until the program
    // ends.
    const std::type_info& type;
};

// Walks a table given as a pointer range, since the unit and control tables differ in length. T
// chooses the lookup and the base type, and cannot be deduced from the arguments, so the caller
// must name it.
template <typename T>
void ExpectRowsMakeTheirClass(const Registry& registry, const FactoriesTestRow* begin,
                              const FactoriesTestRow* end)
{
    for (const FactoriesTestRow* row = begin; row != end; ++row) {
        // Names the row in every failure below, since all rows share the same lines.
        SCOPED_TRACE(row->name);
        const Orvane::TypedFactory<T>* factory = nullptr;
        // The choice has to be made at compile time: the branch not taken is dropped for that T,
        // whereas a plain if would also have to compile the assignment of a control factory to a
        // unit factory pointer, and the reverse.
        if constexpr (std::is_same_v<T, Unit>)
            factory = registry.GetUnitFactory(row->name);
        else
            factory = registry.GetControlFactory(row->name);
        // A name without a factory ends the walk, so the rows after it go unchecked until it is
        // registered. A wrong class further down is only recorded, and the walk goes on.
        ASSERT_NE(factory, nullptr);
        std::unique_ptr<T> first(factory->Create());
        std::unique_ptr<T> second(factory->Create());
        ASSERT_TRUE(first && second);
        // Both objects are held at once, so a factory that returned one shared object would show
        // up here.
        EXPECT_NE(first.get(), second.get());
        const T& made = *first;
        // The added text is the name of the class really made, in the compiler's own spelling, to
        // set beside the row's name from the trace.
        EXPECT_EQ(typeid(made), row->type) << typeid(made).name();
    }
}

// Every name the Units file and the layouts can give, with the class it makes today.
TEST_F(FactoriesTest, EveryNameMakesANewObjectOfItsRowsClassOrTheFallback)
{
    using namespace Skyhaul;
    // The same type as in the "Base" row, so the check cannot tell them apart; the separate name
    // marks rows such as "VideoAds" that have no class of their own yet. Once such a name gets its
    // class, the exact comparison fails until its row is changed.
    const std::type_info& unitFallback = typeid(BaseUnit);
    // The order of the rows does not matter, and several names may share a class: "HUD_Map",
    // "HUD_Game", "HUD_Menu" and "HUD_Tournament" all make a HUDUnit. Only names listed here are
    // looked up, so a newly registered one is checked once it has a row.
    const FactoriesTestRow units[] = {
        {"Base", typeid(BaseUnit)},
        {"Achievements", typeid(Skyhaul::AchievementsUnit)},
        {"ApparatusUpgradeDialog", typeid(Skyhaul::ApparatusUpgradeDialog)},
        {"Shop", typeid(ShopMenu)},
        {"ItemUpgradeDialog", typeid(Skyhaul::ItemUpgradeDialog)},
        {"KitchenUpgradeDialog", typeid(Skyhaul::KitchenUpgradeDialog)},
        {"LanguageSelectionUnit", typeid(Skyhaul::LanguageSelectionUnit)},
        {"PlayerProfileAvatarSelectionUnit", typeid(Skyhaul::PlayerProfileAvatarSelectionUnit)},
        {"LevelSelectionUnit", typeid(LevelSelectionUnit)},
        {"LocationCompleted", typeid(LocationCompleted)},
        {"LocationDownload", typeid(LocationDownload)},
        {"LocationStatistics", typeid(LocationStatistics)},
        {"LocationUnlock", typeid(LocationUnlock)},
        {"LocationComingSoonUnit", typeid(LocationComingSoonUnit)},
        {"MapBasicUnit", typeid(MapBasicUnit)},
        {"NavigationButtonsFlight", typeid(NavigationButtonsFlight)},
        {"Options", typeid(Options)},
        {"VideoAds", unitFallback},
        {"Pause", typeid(Pause)},
        {"PopupAllLocationsUnlocked", typeid(PopupAllLocationsUnlocked)},
        {"PopupErrMsg", typeid(PopUpErrMsg)},
        {"PopupLocationUnlocked", typeid(PopupLocationUnlocked)},
        {"PopupResourcesAdded", typeid(PopupResourcesAdded)},
        {"PopupTermsOfService", typeid(Skyhaul::PopupTermsOfService)},
        {"PopupFuelNotEnough", typeid(PopupNotEnoughFuel)},
        {"PopupCoinsNotEnough", typeid(PopupNotEnoughCoins)},
        {"PopupGemsNotEnough", typeid(PopupNotEnoughGems)},
        // The generic popup is the unit base by design, not for want of a class.
        {"PopupNotEnoughResources", typeid(BaseUnit)},
        {"PopupCoinsGemsNotEnough", typeid(PopupNotEnoughCoinsGems)},
        {"PopupFinalRank", typeid(PopupFinalRank)},
        {"PopupDailyFinalRank", unitFallback},
        {"PresentScreen", typeid(Skyhaul::PresentScreen)},
        {"LocationPresentScreen", typeid(LocationPresentScreen)},
        {"RateApp", typeid(Skyhaul::RateApp)},
        {"SeatUpgradeDialog", typeid(Skyhaul::SeatUpgradeDialog)},
        {"SeatsSelection", typeid(Skyhaul::SeatsSelectionDialog)},
        {"StartScreen", typeid(StartScreen)},
        {"TaskList", typeid(TaskDialog)},
        {"TournamentBase", typeid(TournamentBase)},
        {"DailyTournamentBase", typeid(DailyTourBase)},
        {"TournamentPopup", typeid(PopupTournament)},
        {"DailyTourEnded", unitFallback},
        {"RewardsIncreasedPopup", unitFallback},
        {"DailyRewardUnit", typeid(Skyhaul::DailyRewardUnit)},
        {"WinScreen", typeid(WinScreen)},
        {"PopupLevelInfo", typeid(PopupLevelInfo)},
        {"PopupLevelInfoChallenge", typeid(PopupLevelInfo)},
        {"PopupChallengeLost", unitFallback},
        {"PopupChallengeWin", unitFallback},
        {"ChallengePopup", unitFallback},
        {"PopupPiggyBankMain", typeid(PopupPiggyBankMain)},
        {"PiggyPopUp_Page1", typeid(PopupPiggyInfo)},
        {"PiggyPopUp_Page2", typeid(PopupPiggyInfo)},
        {"HBIDPopup", typeid(Skyhaul::HBIDPopup)},
        {"PopupPiggyWinscreen", typeid(PopupPiggyWinScreen)},
        {"PopupPiggyBreakOpen", typeid(PopUpPiggyBreakOpen)},
        {"InviteFriends", typeid(Skyhaul::InviteFriends)},
        {"DailyQuests", typeid(Skyhaul::DailyQuestUnit)},
        {"PopupRefund", typeid(Skyhaul::RefundUnit)},
        {"UnlimitedFuelPopup", typeid(Skyhaul::PopupUnlimitedFuel)},
        {"PopupInviteFriendsInfo", typeid(InviteFriendsInfoPopup)},
        {"HUD_Map", typeid(HUDUnit)},
        {"HUD_Game", typeid(HUDUnit)},
        {"HUD_Menu", typeid(HUDUnit)},
        {"HUD_Tournament", typeid(HUDUnit)},
        {"HUD_ReplayableTutorials", typeid(HUDUnitReplayableTutorials)},
        {"TutorialReplayableNextUnit", typeid(TutorialReplayableNextUnit)},
    };
    // Plays the same part for controls as the unit fallback does above; "DailyLeaderSlider",
    // "WatchVideoSlider" and "VideoAdSlider" use it.
    const std::type_info& controlFallback = typeid(StandInControl);
    // Names and classes often differ, so a row has to be read as a pair: "DailyQuestSlider" makes
    // a DailyQuestControl and "FacebookButton" an FBButton.
    const FactoriesTestRow controls[] = {
        {"Achievement", typeid(Skyhaul::Achievement)},
        {"AdditionalItem", typeid(Skyhaul::AdditionalItem)},
        {"BuyInAppButton", typeid(Skyhaul::BuyInApp)},
        {"CartSliderButton", typeid(CartSliderButton)},
        {"CartSliderControl", typeid(CartSliderControl)},
        {"Container", typeid(Skyhaul::Container)},
        {"DailyReward", typeid(Skyhaul::DailyReward)},
        {"DailyRewardScroller", typeid(Skyhaul::DailyRewardScroller)},
        {"FacebookButton", typeid(Skyhaul::FBButton)},
        {"HorizontalScroller", typeid(Skyhaul::HorizontalScroller)},
        {"VerticalScroller", typeid(Skyhaul::VerticalScroller)},
        {"LanguageSelector", typeid(Skyhaul::LanguageSelector)},
        {"LevelSelector", typeid(LevelSelector)},
        {"LevelSelectorChallenge", typeid(LevelSelectorChallenge)},
        {"LocationButton", typeid(Skyhaul::LocationButton)},
        {"LocationComingSoon", typeid(Skyhaul::LocationComingSoon)},
        {"LeaderboardSliderObject", typeid(Skyhaul::LeaderboardSliderObject)},
        {"DailyLeaderSlider", controlFallback},
        {"WaitingAvatar", typeid(Skyhaul::WaitingAvatar)},
        {"OilRigButton", typeid(Skyhaul::OilRigButton)},
        {"SaleTimer", typeid(Skyhaul::SaleTimer)},
        {"SaveState", typeid(Skyhaul::SaveState)},
        {"ScoreBoard", typeid(ScoreBoard)},
        {"ScoreBoardWithCounter", typeid(ScoreBoardWithCounter)},
        {"ScrollBar", typeid(Skyhaul::ScrollBar)},
        {"SliderControl", typeid(SliderControl)},
        {"SliderObject", typeid(SliderObject)},
        {"SmartButton", typeid(SmartButton)},
        {"HBIDButton", typeid(Skyhaul::HBIDButton)},
        {"SmilesClaimButton", typeid(SmilesClaimButton)},
        {"OfferTimeButton", typeid(Skyhaul::OfferTimeButton)},
        {"SubscribeToNews", typeid(Skyhaul::SubscribeToNews)},
        {"TabSlider", typeid(Skyhaul::TabSlider)},
        {"TabSliderFuel", typeid(Skyhaul::TabSliderFuel)},
        {"WatchVideoSlider", controlFallback},
        {"OfferSlider", typeid(Skyhaul::OfferSlider)},
        {"VideoAdSlider", controlFallback},
        {"DailyQuestSlider", typeid(Skyhaul::DailyQuestControl)},
        {"DailyQuestDailySlider", typeid(Skyhaul::BonusDailyQuestControl)},
        {"DailyQuestWeeklySlider", typeid(Skyhaul::BonusWeeklyQuestControl)},
        {"OfferSliderLoading", typeid(Skyhaul::OfferSliderLoading)},
        {"HBIDSlider", typeid(Skyhaul::HBIDSlider)},
        {"HBIDProfile", typeid(Skyhaul::HBIDProfile)},
        {"Task", typeid(TaskObject)},
        {"TextChanger", typeid(Skyhaul::TextChanger)},
        {"TextControl", typeid(Skyhaul::TextControl)},
        {"TextInputBox", typeid(Skyhaul::TextInputBox)},
        {"Timer", typeid(Skyhaul::Timer)},
        {"TournamentTimer", typeid(TournamentTimer)},
        {"UpgradeInfo", typeid(Skyhaul::UpgradeInfo)},
        {"UpgradeSelector", typeid(Skyhaul::UpgradeSelector)},
        {"UpgradeSelectorApparatus", typeid(Skyhaul::UpgradeSelectorApparatus)},
        {"ValueChanger", typeid(Skyhaul::ValueChanger)},
        {"Badge", typeid(Badge)},
        {"FuelButton", typeid(Skyhaul::FuelButton)},
        {"WaitFuelButton", typeid(Skyhaul::WaitFuelButton)},
        {"CurrencySegment", typeid(Skyhaul::CurrencySegment)},
        {"LevelRewardsButton", typeid(Skyhaul::LevelRewardsButton)},
        {"PlayerProfileAvatarSelector", typeid(Skyhaul::PlayerProfileAvatarSelector)},
        {"ChallengeTimer", typeid(ChallengeTimer)},
        {"ChallengeBanner", typeid(Skyhaul::ChallengeBanner)},
        {"Friend", typeid(Skyhaul::Friend)},
        {"HoldButton", typeid(Skyhaul::HoldButton)},
    };
    // Already filled by SetUp; the const reference limits the walks to lookups.
    const Registry& registry = *m_Manager.GetRegistry();
    // The type argument must fit the table, as it decides which lookup the names go to. An
    // assertion that ends this walk does not stop the one for the controls.
    ExpectRowsMakeTheirClass<Unit>(registry, std::begin(units), std::end(units));
    ExpectRowsMakeTheirClass<Control>(registry, std::begin(controls), std::end(controls));
}
}
