// The location unlock screen: the price shown, the purchase and its reports.
#include "Src/Map/sh_LocationUnlock.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Analytics/sh_Analytics.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Content/sh_GameConfigValues.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_LocationResourceName.h"
#include "Src/Map/sh_LocationPresentScreen.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_SpineSlotPose.h"
#include "Src/Utilities/sh_Json.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>

namespace Skyhaul
{
namespace
{
using KettleCore::Utilities::TextHelper;
using Orvane::Layout::IObject;

// Runs the purchase of one location, from finding its layout objects to queueing the present.
// OnLayoutCreated sorts the objects into members by their "UI_ObjectID"; OnActivate then takes the
// location number, and Refresh copies that location's prices into the members that OnSubmit later
// charges. OnSubmit picks one of the two purchases, which check the balance and end in
// FinishPurchase, or calls ShowStarShortage, which offers the unlock for gems. The enabled state
// of the unlock-now button carries over from one submit to the next and tells whether that offer
// is already on show.
constexpr int32_t kUnlockOtherSoundGroup = 16;
// The state FinishPurchase stores for a bought location and OnSubmit reads as "already bought".
constexpr int32_t kUnlockLocationState = -1;
constexpr int32_t kUnlockAttributionLocation = 3;
// The order is a priority: ShowEventBanner stops at the first running type, so type 0 wins when
// both run.
constexpr int32_t kUnlockTournamentTypes[] = {0, 1};

bool UnlockExtraIs(IObject* object, const char* value)
{
    return Orvane::UI::TextIs(GetObjectStringProperty(object, "AdditionalStringProperty", nullptr), value);
}

void ShowUnlockObjects(const std::vector<IObject*>& objects, bool shown)
{
    for (IObject* object : objects)
        object->SetVisible(shown);
}

void ShowUnlockObject(IObject* object, bool shown)
{
    if (object)
        object->SetVisible(shown);
}

// The smart button's own SetVisible also shows or hides its host object.
void ShowUnlockControl(Orvane::UI::Control* control, bool shown)
{
    if (auto* smart = dynamic_cast<SmartButton*>(control))
        smart->SetVisible(shown);
    else if (control)
        control->SetVisible(shown);
}

// Absent: 0. A damaged price refuses the entry, so the location is never sold at a wrong price; a
// damaged reward reads 0.
bool UnlockConfigPrice(const nlohmann::json& entry, const char* key, const std::string& path, int32_t& out)
{
    // Set before the read, so a price the entry lacks stays 0 and still counts as readable.
    out = 0;
    return GameConfigValues::ReadCount(entry, key, path, "the location's unlock is refused", out) !=
           GameConfigValues::Read::Refused;
}

int32_t UnlockConfigReward(const nlohmann::json& entry, const char* key, const std::string& path)
{
    int32_t value = 0;
    GameConfigValues::ReadCount(entry, key, path, "read as 0", value);
    return value;
}

}

LocationUnlock::LocationUnlock() = default;

LocationUnlock::~LocationUnlock() = default;

void LocationUnlock::Activate(bool fade)
{
    AddAction("Submit", this, &LocationUnlock::OnSubmit);
    BaseUnit::Activate(fade);
}

void LocationUnlock::OnLayoutCreated()
{
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        CollectObject(layout->GetObject(static_cast<int>(i)));
    m_UnlockButton = GetControl(kUnlockButton);
    m_UnlockNowButton = GetControl(kUnlockNowButton);
    // While m_Location is still 0 this is false, so a fresh layout starts on its purchase side.
    // Refresh sets both sides again through ShowLockState once the number is known.
    const bool locked = IsIntroLocked();
    ShowUnlockObject(m_IntroText, locked);
    ShowUnlockObjects(m_IntroLockFrame, locked);
    ShowUnlockControl(m_UnlockButton, !locked);
    ShowUnlockObject(m_UnlockButtonText, !locked);
    ShowUnlockObject(m_UnlockButtonAnimation, !locked);
    ShowUnlockObjects(m_Price, !locked);
    ShowUnlockObject(m_PriceValue, !locked);
}

// Files one layout object under the member its id stands for; an object without an id is skipped.
// Where the member is a single pointer, the last object with that id wins, while the vectors keep
// all of theirs.
void LocationUnlock::CollectObject(IObject* object)
{
    const char* id = GetObjectStringProperty(object, "UI_ObjectID", nullptr);
    if (!id)
        return;
    // The conversions are lambdas so that they run just in the branch whose id matches, not for
    // every object of the layout.
    const auto spine = [this, object, id]() { return SpineObjectOf(object, id); };
    const auto sound = [this, object, id]() { return SoundObjectOf(object, id); };
    // Prepares a text and, for a star count, saves its wording as a template before FormatStars
    // writes numbers over it. Texts whose source is not plain, or is empty of text, get no
    // template and are formatted as they stand.
    const auto text = [this](IObject* found) {
        auto* prepared =
            static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(found));
        if (prepared && UnlockExtraIs(prepared, "StarsCount")) {
            Orvane::Layout::ITextSource* source = prepared->GetTextSource();
            if (source && source->GetTypeID() == Orvane::Layout::ITextSource::TypePlain && source->GetText())
                m_StarsFormats[prepared] = source->GetText();
        }
        return prepared;
    };
    if (Orvane::UI::TextIs(id, "LocDownloadable")) {
        m_LocDownloadable = TextHelper::CastTextObjectAndPrepare(object);
    } else if (Orvane::UI::TextIs(id, "PriceValue")) {
        m_PriceValue =
            static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
    } else if (Orvane::UI::TextIs(id, "Price")) {
        m_Price.push_back(object);
    } else if (Orvane::UI::TextIs(id, "StarsRequired")) {
        m_StarsRequired.push_back(object);
        // The count is kept twice: in the group, which is shown and hidden as a whole, and on its
        // own, so that Refresh can address it alone.
        if (UnlockExtraIs(object, "StarsCount"))
            m_StarsRequiredCount = text(object);
    } else if (Orvane::UI::TextIs(id, "UnlockNow")) {
        m_UnlockNow.push_back(object);
        // The gem text is just prepared here and gets no member of its own. ShowUnlockNow finds it
        // again in m_UnlockNow by the same "Gems" property.
        if (UnlockExtraIs(object, "StarsCount"))
            m_UnlockNowStarsCount = text(object);
        else if (UnlockExtraIs(object, "Gems"))
            text(object);
    } else if (Orvane::UI::TextIs(id, "Attendant")) {
        m_Attendant = spine();
    } else if (Orvane::UI::TextIs(id, "BannerText")) {
        m_BannerText = object;
    } else if (Orvane::UI::TextIs(id, "UNStartAnim")) {
        // Null results are left out, which lets ShowStarShortage use the entries without a check.
        if (Orvane::Layout::CSpineAnimObject* found = spine())
            m_StartAnims.push_back(found);
    } else if (Orvane::UI::TextIs(id, "BannerAnimation")) {
        m_BannerAnimation = spine();
    } else if (Orvane::UI::TextIs(id, "Intro_Tutotials_Text")) {
        m_IntroText = object;
    } else if (Orvane::UI::TextIs(id, "Unlock_Button_Text")) {
        m_UnlockButtonText = object;
    } else if (Orvane::UI::TextIs(id, "Unlock_Button_Animation")) {
        m_UnlockButtonAnimation = object;
    } else if (Orvane::UI::TextIs(id, "StartIcon")) {
        m_StartIcon = object;
    } else if (Orvane::UI::TextIs(id, "IntroTutorialLockFrame")) {
        m_IntroLockFrame.push_back(object);
    } else if (Orvane::UI::TextIs(id, "tournament")) {
        m_Tournament.push_back(object);
    } else if (Orvane::UI::TextIs(id, "daily_race")) {
        m_DailyRace.push_back(object);
    } else if (Orvane::UI::TextIs(id, "OpenSound")) {
        m_OpenSound = sound();
        if (m_OpenSound &&
            Orvane::UI::TextIs(GetObjectStringProperty(object, "SoundGroup", nullptr), "Other"))
            m_OpenSound->SetSoundGroupId(kUnlockOtherSoundGroup);
    } else if (Orvane::UI::TextIs(id, "UnlockSound")) {
        m_UnlockSound = sound();
    } else if (Orvane::UI::TextIs(id, "UnlockBadgeSound")) {
        m_UnlockBadgeSound = sound();
    } else if (Orvane::UI::TextIs(id, "RequireTextSound")) {
        m_RequireTextSound = sound();
    }
}

void LocationUnlock::OnActivate()
{
    BaseUnit::OnActivate();
    const char* arguments = GetArguments();
    // Without arguments the number from the previous activation stays. "7" gives 7; text that does
    // not start with a number gives 0, which IsIntroLocked treats as no location.
    if (arguments && *arguments)
        m_Location = std::atoi(arguments);
    // Only to have a damaged package fetched again; the screen shows either way.
    if (DLC_Helper* content = DLC_Helper::GetInstance())
        content->IsLocationReady(m_Location, true);
    Refresh();
    Orvane::CSpineAnimation* banner = m_BannerAnimation ? m_BannerAnimation->GetAnimation() : nullptr;
    if (banner && banner->DoesAnimationExist(kBannerLoop))
        banner->AddAnimation(kBannerLoop, true, 0, 0.0f);
}

bool LocationUnlock::Update(float dt)
{
    // The banner text is placed again on each active frame, so it keeps up with a slot that the
    // animation moves. The open sound waits for the first active frame and plays once; Refresh
    // arms it again.
    if (!IsInactive()) {
        FollowBannerSlot();
        if (!m_OpenSoundPlayed) {
            PlayLayoutSound(m_OpenSound);
            m_OpenSoundPlayed = true;
        }
    }
    return BaseUnit::Update(dt);
}

void LocationUnlock::FollowBannerSlot()
{
    PlaceOnSpineSlot(m_BannerText, m_BannerAnimation ? m_BannerAnimation->GetAnimation() : nullptr,
                     kBannerSlot);
}

void LocationUnlock::ReleaseResources(bool flush, bool destroyLayout)
{
    m_Requirements.clear();
    BaseUnit::ReleaseResources(flush, destroyLayout);
}

// A layout that stays keeps its objects for the next showing; a new one finds them again.
void LocationUnlock::DestroyLayout()
{
    // These pointers refer to objects of the layout, so they are dropped before the base class
    // destroys it. The location number, the prices and the requirements do not depend on the
    // layout and stay.
    m_LocDownloadable = nullptr;
    m_PriceValue = m_StarsRequiredCount = m_UnlockNowStarsCount = nullptr;
    m_Price.clear();
    m_StarsRequired.clear();
    m_UnlockNow.clear();
    m_Attendant = m_BannerAnimation = nullptr;
    m_BannerText = nullptr;
    m_StartAnims.clear();
    m_IntroText = m_UnlockButtonText = m_UnlockButtonAnimation = m_StartIcon = nullptr;
    m_IntroLockFrame.clear();
    m_Tournament.clear();
    m_DailyRace.clear();
    m_OpenSound = m_UnlockSound = m_UnlockBadgeSound = m_RequireTextSound = nullptr;
    m_UnlockButton = m_UnlockNowButton = nullptr;
    // Keyed by text object, so the templates must go with the layout: a new text at an old address
    // could otherwise pick up a foreign template.
    m_StarsFormats.clear();
    BaseUnit::DestroyLayout();
}

std::vector<LocationUnlock::Requirement> LocationUnlock::ReadRequirements(const nlohmann::json& config)
{
    std::vector<Requirement> requirements;
    const nlohmann::json& locations = Json::GetOrNull(config, "locations");
    if (!locations.is_object()) {
        // A null configuration means it has not arrived yet, which Refresh deals with, so it is
        // not logged.
        if (!config.is_null())
            Plinth::Log("LocationUnlock: the game configuration has no object \"locations\"\n");
        return requirements;
    }
    for (const auto& [key, entry] : locations.items()) {
        if (!entry.is_object()) {
            Plinth::Log("LocationUnlock: the location entry \"%s\" is no object\n", key.c_str());
            continue;
        }
        const std::string path = GameConfigValues::KeyOf("locations", key);
        Requirement requirement;
        // The key is the location number: "3" gives 3. Keys are walked in text order, so "10"
        // comes before "2" and the result is not sorted by number. If "03" and "3" both exist,
        // both become 3 and Refresh uses "03", the first it meets.
        requirement.number = std::atoi(key.c_str());
        // The reads stop at the first refused price, and the entry is then left out as a whole,
        // rewards included.
        if (!UnlockConfigPrice(entry, "costCoins", path, requirement.costCoins) ||
            !UnlockConfigPrice(entry, "costGems", path, requirement.costGems) ||
            !UnlockConfigPrice(entry, "stars", path, requirement.stars) ||
            !UnlockConfigPrice(entry, "unlockCostGems", path, requirement.unlockCostGems))
            continue;
        requirement.completeRewardPoor = UnlockConfigReward(entry, "rewPoor", path);
        requirement.completeRewardExpert = UnlockConfigReward(entry, "rewExpert", path);
        requirements.push_back(requirement);
    }
    return requirements;
}

// Before the first arguments there is no location to ask about, and asking would make it a record.
bool LocationUnlock::IsIntroLocked() const
{
    GameData* data = GameData::GetInstance();
    return m_Location > 0 && data && data->IsLockedForNewcomer(m_Location);
}

// Writes the player's stars and the required stars into a text, in that order. The saved template
// is put back first, because a formatted text has no placeholders left: "%d/%d" becomes "12/20",
// and without the template a later call with 15 stars could not change it. The template goes
// through "%s" so that its own percent signs survive the copying.
void LocationUnlock::FormatStars(Orvane::Layout::CTextObject* text)
{
    GameData* data = GameData::GetInstance();
    if (!text || !data)
        return;
    const auto format = m_StarsFormats.find(text);
    if (format != m_StarsFormats.end())
        TextHelper::SetPlainText(text, "%s", format->second.c_str());
    TextHelper::FormatText(text, data->GetStars(), m_RequiredStars);
}

void LocationUnlock::Refresh()
{
    m_OpenSoundPlayed = false;
    // Starts from a hidden state, so nothing from the previous showing is left over. ShowLockState
    // below decides again on the price and the star objects; the unlock-now group mostly waits for
    // ShowStarShortage.
    ShowUnlockObjects(m_Price, false);
    ShowUnlockObject(m_PriceValue, false);
    ShowUnlockObjects(m_StarsRequired, false);
    ShowUnlockObjects(m_UnlockNow, false);

    GameData* data = GameData::GetInstance();
    const int32_t stars = data ? data->GetStars() : 0;
    // The table is read once and reused by later refreshes. While there is no configuration a
    // download is requested and the table stays empty, so the next Refresh tries again.
    if (m_Requirements.empty()) {
        const nlohmann::json& config = GameData::GetGameConfig();
        if (config.is_null()) {
            if (DLC_Helper* content = DLC_Helper::GetInstance())
                content->CheckDownloadParseGameConfig();
        } else {
            m_Requirements = ReadRequirements(config);
        }
    }

    const bool locked = IsIntroLocked();
    // Copies the prices of the first entry with this number. They are what OnSubmit charges, so
    // the price on show and the price taken come from the same entry. Without a match the members
    // keep their earlier values.
    for (const Requirement& requirement : m_Requirements) {
        if (requirement.number != m_Location)
            continue;
        m_CostCoins = requirement.costCoins;
        m_CostGems = requirement.costGems;
        m_UnlockCostGems = requirement.unlockCostGems;
        m_RequiredStars = requirement.stars;
        if (m_PriceValue)
            TextHelper::UpdateTextWithString(m_PriceValue,
                                             TextHelper::GetNumberPlacementText(m_CostCoins).c_str());
        // The group also holds objects that are no texts, so the type is checked before the cast.
        for (IObject* object : m_StarsRequired)
            if (object->GetTypeID() == IObject::TypeText && UnlockExtraIs(object, "StarsCount"))
                FormatStars(static_cast<Orvane::Layout::CTextObject*>(object));
        // Hides the group but still fills in its gem price and star count, so they are current
        // when ShowStarShortage reveals it. It must run before the lines below, which may show the
        // star count of this group again: with 20 stars required and 12 owned, it is shown.
        ShowUnlockNow(false, m_UnlockCostGems);
        if (!locked) {
            ShowUnlockObject(m_StarsRequiredCount, m_RequiredStars <= stars);
            ShowUnlockObject(m_UnlockNowStarsCount, m_RequiredStars > stars);
        }
        // Disabled here means that the gem offer has not been made since this refresh.
        // ShowStarShortage reads this state to tell the first submit from a repeated one.
        if (m_UnlockNowButton)
            m_UnlockNowButton->SetEnabled(false);
        if (m_UnlockButton)
            m_UnlockButton->SetEnabled(true);
        break;
    }

    // Outside the loop, so the lock is shown even when no requirement matches the location.
    ShowLockState(locked);
    if (m_Attendant)
        m_Attendant->AnimationPlay();
    ShowEventBanner();
}

// Both sides follow the lock: a unit kept between showings may have shown the other side last.
void LocationUnlock::ShowLockState(bool locked)
{
    ShowUnlockObjects(m_Price, !locked);
    ShowUnlockObject(m_PriceValue, !locked);
    ShowUnlockObjects(m_StarsRequired, !locked);
    ShowUnlockObject(m_StartIcon, !locked);
    ShowUnlockObject(m_UnlockButtonText, !locked);
    ShowUnlockObject(m_UnlockButtonAnimation, !locked);
    ShowUnlockControl(m_UnlockButton, !locked);
    ShowUnlockObjects(m_IntroLockFrame, locked);
    ShowUnlockObject(m_IntroText, locked);
}

void LocationUnlock::ShowEventBanner()
{
    // Stays -1 when no tournament manager exists or neither type runs, which hides both banners.
    int32_t running = -1;
    if (const TournamentManager* tournaments = TournamentManager::GetInstance())
        for (int32_t type : kUnlockTournamentTypes)
            if (tournaments->GetTournamentState(m_Location, type) == TournamentManager::kStateRunning) {
                running = type;
                break;
            }
    ShowUnlockObjects(m_Tournament, running == 0);
    ShowUnlockObjects(m_DailyRace, running == 1);
}

void LocationUnlock::ShowUnlockNow(bool show, int32_t gems)
{
    for (IObject* object : m_UnlockNow) {
        object->SetVisible(show);
        // Icons and other non-text parts of the group just follow the visibility. The texts are
        // filled in even when hiding.
        if (object->GetTypeID() != IObject::TypeText)
            continue;
        auto* text = static_cast<Orvane::Layout::CTextObject*>(object);
        if (UnlockExtraIs(object, "Gems"))
            TextHelper::UpdateTextWithInt(text, gems);
        else if (UnlockExtraIs(object, "StarsCount"))
            FormatStars(text);
    }
    ShowUnlockControl(m_UnlockNowButton, show);
}

// Reveals the gem offer and draws attention to the missing stars. The first call after a refresh
// starts all idle animations and plays both sounds; a repeated call restarts what may be replayed
// and is silent if nothing restarts.
void LocationUnlock::ShowStarShortage()
{
    ShowUnlockNow(true, m_UnlockCostGems);
    if (m_UnlockNowButton && m_UnlockNowButton->IsEnabled()) {
        bool started = false;
        for (Orvane::Layout::CSpineAnimObject* anim : m_StartAnims) {
            Orvane::CSpineAnimation* animation = anim->GetAnimation();
            const char* playOnce = GetObjectStringProperty(anim, "PlayOnce", nullptr);
            // An animation is left alone while it plays, or when "PlayOnce" is set to anything but
            // "False". Of three animations, one still playing, one with "PlayOnce" set to "True"
            // and one idle without the property, just the last starts again.
            if ((animation && animation->IsPlaying(0)) ||
                (playOnce && !Orvane::UI::TextIs(playOnce, "False")))
                continue;
            anim->AnimationPlay();
            started = true;
        }
        if (started)
            PlayLayoutSound(m_RequireTextSound);
    } else {
        for (Orvane::Layout::CSpineAnimObject* anim : m_StartAnims)
            if (!anim->AnimationIsPlaying())
                anim->AnimationPlay();
        PlayLayoutSound(m_UnlockBadgeSound);
        PlayLayoutSound(m_RequireTextSound);
    }
    // Has to follow the test above: enabling the button earlier would make the first shortage look
    // like a repeated one.
    if (m_UnlockNowButton)
        m_UnlockNowButton->SetEnabled(true);
    // Brings the icons of the star group back into view and leaves its texts as they are.
    for (IObject* object : m_StarsRequired)
        if (object->GetTypeID() != IObject::TypeText)
            object->SetVisible(true);
}

void LocationUnlock::OnSubmit(Orvane::UI::ActionParameters* parameters)
{
    GameData* data = GameData::GetInstance();
    // A bought location ends here, so a second submit while the screen is still open takes nothing
    // more.
    if (!data || data->GetLocationState(m_Location) == kUnlockLocationState)
        return;
    int32_t result = kBought;
    int32_t coins = 0;
    int32_t gems = 0;
    // The gem unlock replaces the star requirement, so this branch does not look at the stars. Any
    // other arguments, or none, lead to the regular purchase.
    if (parameters && Orvane::UI::TextIs(parameters->GetArguments(), kBuyForGems)) {
        result = BuyForGems(m_UnlockCostGems);
        gems = m_UnlockCostGems;
    } else if (data->GetStars() < m_RequiredStars) {
        EventHelper::SendEvent("LocationFailedToUnlock", "LocationNumber", m_Location, "Currency", "Stars");
        ShowStarShortage();
        return;
    } else {
        result = BuyForCoinsAndGems(m_CostCoins, m_CostGems);
        coins = m_CostCoins;
        gems = m_CostGems;
    }
    // Popup numbers are not negative while kBought is -1, so the sign separates the two: 25 opens
    // the popup for missing gems, -1 goes on to the present.
    if (result >= 0) {
        if (DialogManager* dialogs = DialogManager::GetInstance())
            dialogs->ShowPopup(result);
        return;
    }
    QueuePresent();
    const std::string location = LocationKey(m_Location);
    // One event for each currency with an amount: 500 coins and 0 gems send one, 500 coins and 10
    // gems send two, a free location sends none.
    if (coins > 0)
        Analytics::LogEventThreeStringsInt("location_unlock", "location", location.c_str(), "offer",
                                           "regular", "virtual_currency_name", "coins", "value", coins);
    if (gems > 0)
        Analytics::LogEventThreeStringsInt("location_unlock", "location", location.c_str(), "offer",
                                           "regular", "virtual_currency_name", "gems", "value", gems);
}

void LocationUnlock::QueuePresent() const
{
    DialogManager* dialogs = DialogManager::GetInstance();
    const GameData* data = GameData::GetInstance();
    if (!dialogs || !data)
        return;
    // The popup receives its data as JSON text. For location 4 with a gift of 50 fuel, "reward" is
    // an array of one object, {"Fuel": 50}, and "locationNr" is 4.
    const nlohmann::json arguments = {
        {"reward", nlohmann::json::array({{{"Fuel", data->GetLocationUnlockGiftFuel()}}})},
        {"locationNr", m_Location},
        {"LocationUnlockUnitID", GetId()}};
    // Kept in a named variable because the request is built on its characters, which must live
    // until the popup has been queued.
    const std::string text = arguments.dump();
    const Orvane::UI::ActionParameters request("LocationCompleted", LocationPresentScreen::kUnitId, false,
                                               false, false, nullptr, text.c_str(), 0);
    dialogs->QueuePopup(&request);
}

void LocationUnlock::ReportShortage(const char* currency, const char* modifier, const char* name,
                                    int32_t missing) const
{
    // Shares its event name with the star shortage in OnSubmit, told apart by the currency. The
    // two reports below carry the missing amount and are sent for gems and coins, not for stars.
    EventHelper::SendEvent("LocationFailedToUnlock", "LocationNumber", m_Location, "Currency", currency);
    EventHelper::SendExternalEvent("PLAYER", "", "", modifier, "INSUFICIENT", missing);
    Analytics::LogEventStringInt("resources_insufficient", "virtual_currency_name", name, "value", missing);
}

// Checks both balances before anything is taken, so a refusal leaves the player's coins and gems
// untouched. Just the first shortage is reported: at a price of 500 coins and 10 gems, a player
// with 300 coins and 4 gems is told of 6 missing gems, and the 200 missing coins come up on a
// later try.
int32_t LocationUnlock::BuyForCoinsAndGems(int32_t coins, int32_t gems)
{
    GameData* data = GameData::GetInstance();
    if (!data)
        PLINTH_FATAL("LocationUnlock: a purchase without player data");
    if (data->GetGems() < gems) {
        const int32_t missing = gems - data->GetGems();
        data->SetMissingGems(missing);
        ReportShortage("Gems", "GEMS", "gems", missing);
        return kPopupGemsNotEnough;
    }
    if (data->GetCoins() < coins) {
        const int32_t missing = coins - data->GetCoins();
        data->SetMissingCoins(missing);
        ReportShortage("Coins", "COINS", "coins", missing);
        return DialogManager::kPopupCoinsNotEnough;
    }
    FinishPurchase(false, coins, gems);
    return kBought;
}

int32_t LocationUnlock::BuyForGems(int32_t gems)
{
    GameData* data = GameData::GetInstance();
    if (!data)
        PLINTH_FATAL("LocationUnlock: a purchase without player data");
    // The star requirement is not checked here; this price is what the player pays to skip it.
    if (data->GetGems() < gems) {
        const int32_t missing = gems - data->GetGems();
        data->SetMissingGems(missing);
        ReportShortage("Gems", "GEMS", "gems", missing);
        return kPopupGemsNotEnough;
    }
    FinishPurchase(true, 0, gems);
    return kBought;
}

// Takes the price and records the sale. It does not check the balance or the player data itself,
// so it may be called only after the caller has checked both, as the two purchases do.
void LocationUnlock::FinishPurchase(bool forGems, int32_t coins, int32_t gems)
{
    GameData* data = GameData::GetInstance();
    PlayLayoutSound(m_UnlockSound);
    // Raised before the achievement progress is read from it, so the progress includes this
    // purchase. The counter also grows when there is no achievement manager.
    data->AddAchievementCounter(kUnlockAchievement, 1);
    if (AchievementManager* achievements = AchievementManager::GetInstance())
        achievements->SetProgress(kUnlockAchievement, data->GetAchievementCounter(kUnlockAchievement), true);
    // The two kinds of purchase are booked under different reasons. A regular one may cost both
    // currencies; a part that costs nothing is booked as a change of 0.
    if (forGems) {
        data->AddGems(-gems, "buy_location_for_gems");
    } else {
        data->AddCoins(-coins, "buy_location");
        data->AddGems(-gems, "buy_location");
    }
    // From here on OnSubmit ignores further submits for this location.
    data->SetLocationState(m_Location, kUnlockLocationState);
    data->SetLocationOwned(m_Location, true);
    EventHelper::SendEvent("LocationUnlocked", "LocationNumber", m_Location, "Currency",
                           forGems ? "Gems" : "Coins");
    // The amount is sent as a loss, hence the minus: 500 coins are reported as -500.
    EventHelper::SendExternalEvent("LOCATION", LocationKey(m_Location).c_str(), "REGULAR",
                                   forGems ? "GEMS" : "COINS", "UNLOCK", forGems ? -gems : -coins);
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->BuyLocation(m_Location, forGems);
    if (m_Location == kUnlockAttributionLocation)
        EventHelper::SendAttributionEvent("sydney_unlock");
}
}
