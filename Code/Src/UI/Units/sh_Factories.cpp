// The game's unit and control factory tables, in the order the engine registers them. Each row names
// the registered name, the class it creates and the game class meant for it; rows whose class has
// not landed yet create the unit base or the stand-in control until their class replaces it.
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ApparatusUpgradeDialog.h"
#include "Src/UI/Units/sh_ItemUpgradeDialog.h"
#include "Src/UI/Units/sh_KitchenUpgradeDialog.h"
#include "Src/UI/Units/sh_PopupNotEnoughFuel.h"

#include "Framework/UI/ovObjectFactory.h"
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
#include "Src/UI/Units/sh_PopupUnlimitedFuel.h"
#include "Src/UI/Units/sh_PresentScreen.h"
#include "Src/UI/Units/sh_SeatUpgradeDialog.h"
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"
#include "Src/UI/Units/sh_StartScreen.h"
#include "Src/UI/Units/sh_TaskDialog.h"
#include "Src/UI/Units/sh_TutorialReplayableNextUnit.h"
#include "Src/UI/Units/sh_WinScreen.h"
#include "Src/UI/sh_ChallengeTimer.h"
#include "Src/UI/sh_TournamentTimer.h"

// The third argument is the class the row is meant for; it is not compiled.
#define SKYHAUL_UNIT_ROW(name, Class, Meant)                                                                 \
    registry.RegisterUnitFactory(name, new Orvane::GenericTypedFactory<Orvane::UI::Unit, Class>())
// Factories here are typed on the control base, so each Class must derive from
// Orvane::UI::Control, and its header has to be included above. Meant disappears during
// preprocessing: the "DailyLeaderSlider" row expands to a GenericTypedFactory of StandInControl
// alone, so the name DailyLeaderSlider needs no declaration, and a slip in its spelling raises no
// error. Both macros use a variable called registry, so they work only inside a function whose
// parameter has that name, and they leave the semicolon to the row.
#define SKYHAUL_CONTROL_ROW(name, Class, Meant)                                                              \
    registry.RegisterControlFactory(name, new Orvane::GenericTypedFactory<Orvane::UI::Control, Class>())

namespace Skyhaul
{
// Each row allocates one factory and hands the pointer to the registry; nothing here keeps or
// deletes it. The registered string is what unit descriptions refer to, so a class can be renamed
// freely, while a changed string cuts off each description that still uses the old one. A second
// run on the same registry would register the names again, which is fatal.
void RegisterUnitFactories(Orvane::UI::Registry& registry)
{
    // "Base" has no row below: the default class gets its name here and its factory from the next
    // call, so the two belong together and must both change if the default does.
    registry.SetDefaultUnitClass("Base");
    // Typed on the same unit base as the rows, so a default unit is handled through the same
    // interface as a named one.
    registry.SetDefaultUnitFactory(new Orvane::GenericTypedFactory<Orvane::UI::Unit, BaseUnit>());
    SKYHAUL_UNIT_ROW("Achievements", AchievementsUnit, AchievementsUnit);
    SKYHAUL_UNIT_ROW("ApparatusUpgradeDialog", ApparatusUpgradeDialog, ApparatusUpgradeDialog);
    // The registered name differs from the class here. Descriptions say "Shop" and know nothing of
    // ShopMenu.
    SKYHAUL_UNIT_ROW("Shop", ShopMenu, ShopMenu);
    // This class refuses to activate without arguments, because it takes the name of the item to
    // show from them. Whoever opens the unit has to supply that name.
    SKYHAUL_UNIT_ROW("ItemUpgradeDialog", ItemUpgradeDialog, ItemUpgradeDialog);
    SKYHAUL_UNIT_ROW("KitchenUpgradeDialog", KitchenUpgradeDialog, KitchenUpgradeDialog);
    SKYHAUL_UNIT_ROW("LanguageSelectionUnit", LanguageSelectionUnit, LanguageSelectionUnit);
    // The macro call may span lines, since the preprocessor reads arguments up to the closing
    // parenthesis.
    SKYHAUL_UNIT_ROW("PlayerProfileAvatarSelectionUnit", PlayerProfileAvatarSelectionUnit,
                     PlayerProfileAvatarSelectionUnit);
    SKYHAUL_UNIT_ROW("LevelSelectionUnit", LevelSelectionUnit, LevelSelectionUnit);
    SKYHAUL_UNIT_ROW("LocationCompleted", LocationCompleted, LocationCompleted);
    SKYHAUL_UNIT_ROW("LocationDownload", LocationDownload, LocationDownload);
    SKYHAUL_UNIT_ROW("LocationStatistics", LocationStatistics, LocationStatistics);
    SKYHAUL_UNIT_ROW("LocationUnlock", LocationUnlock, LocationUnlock);
    SKYHAUL_UNIT_ROW("LocationComingSoonUnit", LocationComingSoonUnit, LocationComingSoonUnit);
    SKYHAUL_UNIT_ROW("MapBasicUnit", MapBasicUnit, MapBasicUnit);
    SKYHAUL_UNIT_ROW("NavigationButtonsFlight", NavigationButtonsFlight, NavigationButtonsFlight);
    SKYHAUL_UNIT_ROW("Options", Options, Options);
    // Creates a plain BaseUnit: the unit can be opened by its name, but a dynamic_cast to a more
    // specific class gives null. The other rows with BaseUnit second and another class third
    // behave the same way.
    SKYHAUL_UNIT_ROW("VideoAds", BaseUnit, VideoAds);
    SKYHAUL_UNIT_ROW("Pause", Pause, Pause);
    SKYHAUL_UNIT_ROW("PopupAllLocationsUnlocked", PopupAllLocationsUnlocked, PopupAllLocationsUnlocked);
    // The name is written "Popup" and the class "PopUp". Each spelling has to stay as it is, the
    // string for the descriptions and the class for the compiler.
    SKYHAUL_UNIT_ROW("PopupErrMsg", PopUpErrMsg, PopUpErrMsg);
    SKYHAUL_UNIT_ROW("PopupLocationUnlocked", PopupLocationUnlocked, PopupLocationUnlocked);
    SKYHAUL_UNIT_ROW("PopupResourcesAdded", PopupResourcesAdded, PopupResourcesAdded);
    SKYHAUL_UNIT_ROW("PopupTermsOfService", PopupTermsOfService, PopupTermsOfService);
    // From here the registered names put the resource before "NotEnough", while the classes put it
    // after. Searching for the class name will therefore not find the descriptions that use the
    // unit.
    SKYHAUL_UNIT_ROW("PopupFuelNotEnough", PopupNotEnoughFuel, PopupNotEnoughFuel);
    SKYHAUL_UNIT_ROW("PopupCoinsNotEnough", PopupNotEnoughCoins, PopupNotEnoughCoins);
    SKYHAUL_UNIT_ROW("PopupGemsNotEnough", PopupNotEnoughGems, PopupNotEnoughGems);
    // BaseUnit is both the class created and the class meant, so this row is complete as it stands
    // and waits for no replacement, unlike "VideoAds".
    SKYHAUL_UNIT_ROW("PopupNotEnoughResources", BaseUnit, BaseUnit);
    // The combined popup has a class of its own and does not reuse the coins or the gems one, so a
    // change to either of those rows leaves it alone.
    SKYHAUL_UNIT_ROW("PopupCoinsGemsNotEnough", PopupNotEnoughCoinsGems, PopupNotEnoughCoinsGems);
    SKYHAUL_UNIT_ROW("PopupFinalRank", PopupFinalRank, PopupFinalRank);
    // Shares nothing with the "PopupFinalRank" row above: this name gives the unit base, not
    // PopupFinalRank.
    SKYHAUL_UNIT_ROW("PopupDailyFinalRank", BaseUnit, PopupDailyFinalRank);
    SKYHAUL_UNIT_ROW("PresentScreen", PresentScreen, PresentScreen);
    SKYHAUL_UNIT_ROW("LocationPresentScreen", LocationPresentScreen, LocationPresentScreen);
    SKYHAUL_UNIT_ROW("RateApp", RateApp, RateApp);
    SKYHAUL_UNIT_ROW("SeatUpgradeDialog", SeatUpgradeDialog, SeatUpgradeDialog);
    // Another name shorter than its class: descriptions use "SeatsSelection", without the "Dialog"
    // ending that "SeatUpgradeDialog" has in the row before.
    SKYHAUL_UNIT_ROW("SeatsSelection", SeatsSelectionDialog, SeatsSelectionDialog);
    SKYHAUL_UNIT_ROW("StartScreen", StartScreen, StartScreen);
    // Registered as "TaskList", although the class is TaskDialog.
    SKYHAUL_UNIT_ROW("TaskList", TaskDialog, TaskDialog);
    SKYHAUL_UNIT_ROW("TournamentBase", TournamentBase, TournamentBase);
    // The name spells out "Tournament" where the class has "Tour". It is a separate row from
    // "TournamentBase", with a different class.
    SKYHAUL_UNIT_ROW("DailyTournamentBase", DailyTourBase, DailyTourBase);
    // The word order is reversed between name and class, "TournamentPopup" and PopupTournament.
    SKYHAUL_UNIT_ROW("TournamentPopup", PopupTournament, PopupTournament);
    SKYHAUL_UNIT_ROW("DailyTourEnded", BaseUnit, DailyTourEnded);
    // Name and intended class differ here as well, so the third argument is the only place in this
    // table that links "RewardsIncreasedPopup" with PopupRewardsIncreased.
    SKYHAUL_UNIT_ROW("RewardsIncreasedPopup", BaseUnit, PopupRewardsIncreased);
    SKYHAUL_UNIT_ROW("DailyRewardUnit", DailyRewardUnit, DailyRewardUnit);
    SKYHAUL_UNIT_ROW("WinScreen", WinScreen, WinScreen);
    SKYHAUL_UNIT_ROW("PopupLevelInfo", PopupLevelInfo, PopupLevelInfo);
    // A second name for the class of the row before. Each name gets its own factory object, but
    // the units have the same type, so a cast to PopupLevelInfo matches both and cannot tell which
    // name was opened.
    SKYHAUL_UNIT_ROW("PopupLevelInfoChallenge", PopupLevelInfo, PopupLevelInfo);
    // The win and the lost popup name one intended class between them, so a change of the second
    // argument in one row normally belongs in the other too.
    SKYHAUL_UNIT_ROW("PopupChallengeLost", BaseUnit, PopupChallengeResult);
    SKYHAUL_UNIT_ROW("PopupChallengeWin", BaseUnit, PopupChallengeResult);
    SKYHAUL_UNIT_ROW("ChallengePopup", BaseUnit, ChallengePopup);
    SKYHAUL_UNIT_ROW("PopupPiggyBankMain", PopupPiggyBankMain, PopupPiggyBankMain);
    // Both pages are units of one class registered under two names. What tells them apart has to
    // come from the unit's description or id, not from its type.
    SKYHAUL_UNIT_ROW("PiggyPopUp_Page1", PopupPiggyInfo, PopupPiggyInfo);
    SKYHAUL_UNIT_ROW("PiggyPopUp_Page2", PopupPiggyInfo, PopupPiggyInfo);
    SKYHAUL_UNIT_ROW("HBIDPopup", HBIDPopup, HBIDPopup);
    SKYHAUL_UNIT_ROW("PopupPiggyWinscreen", PopupPiggyWinScreen, PopupPiggyWinScreen);
    // Again "Popup" in the name against "PopUp" in the class, whereas the row above differs in
    // "Winscreen" and "WinScreen".
    SKYHAUL_UNIT_ROW("PopupPiggyBreakOpen", PopUpPiggyBreakOpen, PopUpPiggyBreakOpen);
    SKYHAUL_UNIT_ROW("InviteFriends", InviteFriends, InviteFriends);
    // The plural name belongs to the whole unit; the quest entries inside it are controls with
    // rows in the second table.
    SKYHAUL_UNIT_ROW("DailyQuests", DailyQuestUnit, DailyQuestUnit);
    SKYHAUL_UNIT_ROW("PopupRefund", RefundUnit, RefundUnit);
    SKYHAUL_UNIT_ROW("UnlimitedFuelPopup", PopupUnlimitedFuel, PopupUnlimitedFuel);
    SKYHAUL_UNIT_ROW("PopupInviteFriendsInfo", InviteFriendsInfoPopup, InviteFriendsInfoPopup);
    // Four names share HUDUnit. Its slider methods look up the control "MovementSlider" and do
    // nothing when it is absent, so a HUD whose layout has no such slider can use the same class.
    SKYHAUL_UNIT_ROW("HUD_Map", HUDUnit, HUDUnit);
    SKYHAUL_UNIT_ROW("HUD_Game", HUDUnit, HUDUnit);
    SKYHAUL_UNIT_ROW("HUD_Menu", HUDUnit, HUDUnit);
    SKYHAUL_UNIT_ROW("HUD_Tournament", HUDUnit, HUDUnit);
    // Needs its own row because the class derives from HUDUnit and adds the replay buttons and the
    // tutorial number. Code that casts to HUDUnit accepts this HUD as well.
    SKYHAUL_UNIT_ROW("HUD_ReplayableTutorials", HUDUnitReplayableTutorials, HUDUnitReplayableTutorials);
    SKYHAUL_UNIT_ROW("TutorialReplayableNextUnit", TutorialReplayableNextUnit, TutorialReplayableNextUnit);
}

// Works like the unit table but sets no default class or factory, so a control name without a row
// here gets no fallback from this function. The names are the class names that layouts give their
// controls.
void RegisterControlFactories(Orvane::UI::Registry& registry)
{
    SKYHAUL_CONTROL_ROW("Achievement", Achievement, Achievement);
    // ItemUpgradeDialog casts its control "AdditionalItem-0" to this class and makes the further
    // ones by cloning it, so only the first comes from a factory. With another class in this row
    // the dialog would show no additional items.
    SKYHAUL_CONTROL_ROW("AdditionalItem", AdditionalItem, AdditionalItem);
    // Layouts say "BuyInAppButton"; the class has no "Button" in its name.
    SKYHAUL_CONTROL_ROW("BuyInAppButton", BuyInApp, BuyInApp);
    SKYHAUL_CONTROL_ROW("CartSliderButton", CartSliderButton, CartSliderButton);
    // HUDUnit::GetMovementSlider casts to this class. If this row created a class not derived from
    // it, the cast would give null and the slider's set-up would be skipped without a message.
    SKYHAUL_CONTROL_ROW("CartSliderControl", CartSliderControl, CartSliderControl);
    SKYHAUL_CONTROL_ROW("Container", Container, Container);
    SKYHAUL_CONTROL_ROW("DailyReward", DailyReward, DailyReward);
    SKYHAUL_CONTROL_ROW("DailyRewardScroller", DailyRewardScroller, DailyRewardScroller);
    // The name is written out in full where the class is abbreviated to FBButton.
    SKYHAUL_CONTROL_ROW("FacebookButton", FBButton, FBButton);
    SKYHAUL_CONTROL_ROW("HorizontalScroller", HorizontalScroller, HorizontalScroller);
    SKYHAUL_CONTROL_ROW("VerticalScroller", VerticalScroller, VerticalScroller);
    SKYHAUL_CONTROL_ROW("LanguageSelector", LanguageSelector, LanguageSelector);
    SKYHAUL_CONTROL_ROW("LevelSelector", LevelSelector, LevelSelector);
    SKYHAUL_CONTROL_ROW("LevelSelectorChallenge", LevelSelectorChallenge, LevelSelectorChallenge);
    SKYHAUL_CONTROL_ROW("LocationButton", LocationButton, LocationButton);
    SKYHAUL_CONTROL_ROW("LocationComingSoon", LocationComingSoon, LocationComingSoon);
    SKYHAUL_CONTROL_ROW("LeaderboardSliderObject", LeaderboardSliderObject, LeaderboardSliderObject);
    // Creates a StandInControl, which keeps the layout's control name resolvable. The
    // "WatchVideoSlider" and "VideoAdSlider" rows below do the same.
    SKYHAUL_CONTROL_ROW("DailyLeaderSlider", StandInControl, DailyLeaderSlider);
    SKYHAUL_CONTROL_ROW("WaitingAvatar", WaitingAvatar, WaitingAvatar);
    SKYHAUL_CONTROL_ROW("OilRigButton", OilRigButton, OilRigButton);
    SKYHAUL_CONTROL_ROW("SaleTimer", SaleTimer, SaleTimer);
    SKYHAUL_CONTROL_ROW("SaveState", SaveState, SaveState);
    SKYHAUL_CONTROL_ROW("ScoreBoard", ScoreBoard, ScoreBoard);
    SKYHAUL_CONTROL_ROW("ScoreBoardWithCounter", ScoreBoardWithCounter, ScoreBoardWithCounter);
    SKYHAUL_CONTROL_ROW("ScrollBar", ScrollBar, ScrollBar);
    SKYHAUL_CONTROL_ROW("SliderControl", SliderControl, SliderControl);
    // AddItemClone takes clones of this type, so a list item that a unit grows through it must be
    // a SliderObject or derive from it.
    SKYHAUL_CONTROL_ROW("SliderObject", SliderObject, SliderObject);
    SKYHAUL_CONTROL_ROW("SmartButton", SmartButton, SmartButton);
    SKYHAUL_CONTROL_ROW("HBIDButton", HBIDButton, HBIDButton);
    SKYHAUL_CONTROL_ROW("SmilesClaimButton", SmilesClaimButton, SmilesClaimButton);
    SKYHAUL_CONTROL_ROW("OfferTimeButton", OfferTimeButton, OfferTimeButton);
    SKYHAUL_CONTROL_ROW("SubscribeToNews", SubscribeToNews, SubscribeToNews);
    SKYHAUL_CONTROL_ROW("TabSlider", TabSlider, TabSlider);
    SKYHAUL_CONTROL_ROW("TabSliderFuel", TabSliderFuel, TabSliderFuel);
    SKYHAUL_CONTROL_ROW("WatchVideoSlider", StandInControl, WatchVideoSlider);
    SKYHAUL_CONTROL_ROW("OfferSlider", OfferSlider, OfferSlider);
    // The intended class is VideoAdObject, not one named after the registered string, so the third
    // argument is worth reading before the row is changed.
    SKYHAUL_CONTROL_ROW("VideoAdSlider", StandInControl, VideoAdObject);
    // The three quest sliders have three distinct classes. The plain name gives the ordinary quest
    // entry, while the "Daily" and "Weekly" names give the Bonus classes, so swapping two strings
    // would still compile and only show up on screen.
    SKYHAUL_CONTROL_ROW("DailyQuestSlider", DailyQuestControl, DailyQuestControl);
    SKYHAUL_CONTROL_ROW("DailyQuestDailySlider", BonusDailyQuestControl, BonusDailyQuestControl);
    SKYHAUL_CONTROL_ROW("DailyQuestWeeklySlider", BonusWeeklyQuestControl, BonusWeeklyQuestControl);
    SKYHAUL_CONTROL_ROW("OfferSliderLoading", OfferSliderLoading, OfferSliderLoading);
    SKYHAUL_CONTROL_ROW("HBIDSlider", HBIDSlider, HBIDSlider);
    SKYHAUL_CONTROL_ROW("HBIDProfile", HBIDProfile, HBIDProfile);
    // Registered as "Task", with the class TaskObject.
    SKYHAUL_CONTROL_ROW("Task", TaskObject, TaskObject);
    SKYHAUL_CONTROL_ROW("TextChanger", TextChanger, TextChanger);
    SKYHAUL_CONTROL_ROW("TextControl", TextControl, TextControl);
    SKYHAUL_CONTROL_ROW("TextInputBox", TextInputBox, TextInputBox);
    SKYHAUL_CONTROL_ROW("Timer", Timer, Timer);
    SKYHAUL_CONTROL_ROW("TournamentTimer", TournamentTimer, TournamentTimer);
    SKYHAUL_CONTROL_ROW("UpgradeInfo", UpgradeInfo, UpgradeInfo);
    SKYHAUL_CONTROL_ROW("UpgradeSelector", UpgradeSelector, UpgradeSelector);
    SKYHAUL_CONTROL_ROW("UpgradeSelectorApparatus", UpgradeSelectorApparatus, UpgradeSelectorApparatus);
    SKYHAUL_CONTROL_ROW("ValueChanger", ValueChanger, ValueChanger);
    SKYHAUL_CONTROL_ROW("Badge", Badge, Badge);
    SKYHAUL_CONTROL_ROW("FuelButton", FuelButton, FuelButton);
    SKYHAUL_CONTROL_ROW("WaitFuelButton", WaitFuelButton, WaitFuelButton);
    SKYHAUL_CONTROL_ROW("CurrencySegment", CurrencySegment, CurrencySegment);
    SKYHAUL_CONTROL_ROW("LevelRewardsButton", LevelRewardsButton, LevelRewardsButton);
    SKYHAUL_CONTROL_ROW("PlayerProfileAvatarSelector", PlayerProfileAvatarSelector,
                        PlayerProfileAvatarSelector);
    // ChallengeTimer, TournamentTimer and Timer are separate rows with separate classes, so none
    // of these names falls back to another.
    SKYHAUL_CONTROL_ROW("ChallengeTimer", ChallengeTimer, ChallengeTimer);
    SKYHAUL_CONTROL_ROW("ChallengeBanner", ChallengeBanner, ChallengeBanner);
    SKYHAUL_CONTROL_ROW("Friend", Friend, Friend);
    SKYHAUL_CONTROL_ROW("HoldButton", HoldButton, HoldButton);
}
}

#undef SKYHAUL_UNIT_ROW
#undef SKYHAUL_CONTROL_ROW
