// The behaviour that the flight's navigation bar and the map's unit share.
#include "Src/UI/Units/sh_NavigationShared.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Src/Ads/sh_VideoAdsManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_VideoAdOffer.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Controllers/sh_Container.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

namespace Skyhaul::NavigationShared
{
namespace
{
// The helpers keep no state of their own: they read the player data, the offers and the cached
// strings, and write into the controls passed in and back into the player data. ApplyDeletedOffer
// and ExpireVideoAdOffer can switch the video-ads offer off, and UpdateVideoAdsBadge turns the
// offer's state into a count and a shown or hidden button. LayOutBar reads the buttons'
// visibility, so whatever shows or hides them has to run before it.
constexpr const char* kNavSharedObjectId = "UI_ObjectID";

// Answers 0 without a bridge. The video-ad day then comes out as 0, and an offer with an end time
// of 120 or more stays active.
uint32_t NavSharedServerTime()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    return bridge ? bridge->GetServerTime() : 0;
}
}

// Writes the value only on success, so a caller's default survives a failed parse. "12" and "-12"
// pass; an empty text, " 12" and "12a" do not.
bool ParseInt64(const char* text, long long& value)
{
    // strtoll would skip leading blanks, which a number from the server or the cache never has.
    if (!text || !(std::isdigit(static_cast<unsigned char>(*text)) || *text == '-' || *text == '+'))
        return false;
    // strtoll does not reset errno on success, so an older error left in it would make a good
    // number fail below.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    // errno reports overflow, an end that has not moved catches a lone sign such as "-", and a
    // leftover character catches "12a".
    if (errno != 0 || !end || end == text || *end != '\0')
        return false;
    value = parsed;
    return true;
}

// A number such as 2147483648 passes the 64-bit parse but is refused here rather than wrapped, and
// the value stays untouched.
bool ParseInt32(const char* text, int32_t& value)
{
    long long parsed = 0;
    if (!ParseInt64(text, parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Looks inside each button's sub-layout for the object named like the badge and binds it as a
// control of the unit itself, so the unit can later find it by name. Pairs already bound are
// skipped, and a pair whose button, scene or sub-layout is missing is passed over without stopping
// the others.
void BindBadgeControls(BaseUnit& unit, const BadgePair* pairs, size_t count, BadgeHosts hosts,
                       const BindContext& context)
{
    for (size_t p = 0; p < count; ++p) {
        const BadgePair& pair = pairs[p];
        if (unit.GetControl(pair.badge))
            continue;
        const Orvane::UI::Control* button = unit.GetControl(pair.button);
        Orvane::Layout::IObject* host = button ? button->GetHostObject() : nullptr;
        // The type test must come before the static_cast below, which checks nothing.
        if (!host || host->GetTypeID() != Orvane::Layout::IObject::TypeScene)
            continue;
        Orvane::Layout::CLayout2D* sub = static_cast<Orvane::Layout::CSceneObject*>(host)->GetLayout();
        if (!sub)
            continue;
        for (size_t i = 0; i < sub->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* child = sub->GetObject(static_cast<int>(i));
            const char* id = GetObjectStringProperty(child, kNavSharedObjectId, nullptr);
            if (!id || std::string(id) != pair.badge)
                continue;
            const int32_t type = child->GetTypeID();
            const bool scene = type == Orvane::Layout::IObject::TypeScene;
            const bool text = type == Orvane::Layout::IObject::TypeText;
            // In FirstScene mode a text with the right name is passed over and the search goes on;
            // the other mode has no break, so several matches in one button are all bound.
            if (!scene && !(text && hosts == BadgeHosts::AllScenesAndTexts))
                continue;
            unit.BindLayoutObject(child, unit.GetId(), context.resources, context.registry, context.inputIds);
            if (hosts == BadgeHosts::FirstScene)
                break;
        }
    }
}

void SetShown(Orvane::UI::Control* control, bool shown)
{
    if (!control)
        return;
    if (auto* button = dynamic_cast<SmartButton*>(control))
        button->SetVisible(shown);
    else
        control->SetVisible(shown);
}

void ShowBadge(Badge* badge, bool shown)
{
    if (!badge)
        return;
    badge->SetEnabled(shown);
    badge->Show(shown);
}

int32_t GetVideoAdDay(uint32_t serverSeconds)
{
    // Widened to 64 bits so that adding the shift cannot wrap near the top of uint32_t. 75599
    // gives 86399 / 86400 = 0 and 75600 gives 1, which is the turn at 21:00.
    return static_cast<int32_t>((static_cast<uint64_t>(serverSeconds) + kVideoAdDayShift) / kSecondsPerDay);
}

// More than a display update: it can create or reset the day's counters in the player data and
// start loading an ad.
void UpdateVideoAdsBadge(Badge* badge, SmartButton* button, bool positiveOnly)
{
    GameData* data = GameData::GetInstance();
    if (!badge || !data)
        return;
    int32_t index = 0;
    int32_t watched = 0;
    const bool hasIndex = data->GetCounter("VideoAdIndex", index);
    const bool watchedSame = hasIndex && data->GetCounter("VideoAdWatchedIndex", watched) && index == watched;
    const int32_t offerId = data->GetVideoAdOfferId();
    // Returns before the day's counters are touched, so a day change is noticed at the first call
    // with an active offer.
    if (!data->IsVideoAdOfferActive() || offerId == -1) {
        SetShown(button, false);
        ShowBadge(badge, false);
        return;
    }

    const int32_t day = GetVideoAdDay(NavSharedServerTime());
    int32_t storedDay = 0;
    if (!data->GetCounter("VideoAdDayCount", storedDay))
        data->SetCounter("VideoAdDayCount", 0);
    int32_t watchCount = 0;
    if (!data->GetCounter("VideoAdWatchCountPerDay", watchCount))
        data->SetCounter("VideoAdWatchCountPerDay", 0);
    // On a new day the local count is zeroed along with the stored one, or the limit test below
    // would still use the earlier day's count.
    if (day != storedDay) {
        data->SetCounter("VideoAdDayCount", day);
        data->SetCounter("VideoAdWatchCountPerDay", 0);
        watchCount = 0;
    }

    bool ready = false;
    const int32_t limit = data->GetVideoAdDayLimit();
    // An index counter is required, plus one of these: the current index was already watched,
    // nothing was watched today, there is no limit (below 1), or the limit is not reached. With a
    // limit of 5 and 5 watched, only an index equal to the watched one gets through.
    if ((watchedSame || watchCount < 1 || limit < 1 || watchCount < limit) && hasIndex) {
        if (VideoAdsManager* ads = VideoAdsManager::GetInstance()) {
            const char* placement = ads->GetCurrentPlacement();
            ready = ads->IsReadyToShow(placement);
            // Requested now so that a later refresh can find it ready.
            if (!ready)
                ads->LoadPlacement(placement);
        }
    }

    int32_t count = ready ? 1 : 0;
    int32_t cached = 0;
    long long opened = 0;
    // A usable cached count overrides the ready-ad result, and the opening time is then not
    // consulted. Without one, an opening less than 86400 seconds ago by the device clock forces
    // the count to 0. With positiveOnly a cached 0 falls through to that second test.
    if (ParseInt32(SavesHelper::GetCacheString("VideoAdClaimableCount").c_str(), cached) &&
        (!positiveOnly || cached > 0)) {
        count = cached;
    } else if (ParseInt64(SavesHelper::GetCacheString("VideoAdUnitOpenedTS").c_str(), opened) &&
               opened != 0 &&
               static_cast<long long>(std::time(nullptr)) - opened < static_cast<long long>(kSecondsPerDay)) {
        count = 0;
    }
    // While the offer is active the button and badge are shown even with a count of 0.
    badge->SetCount(count);
    ShowBadge(badge, true);
    SetShown(button, true);
}

// The test precedes the addition, so the call that crosses the period still answers false and the
// next one fires. With a period of 5, a timer at 4.9 and a dt of 0.2, this call leaves 5.1 and the
// next returns true with the timer at 0; the excess is dropped.
bool TickRefreshTimer(float& timer, float dt, float period)
{
    if (timer > period) {
        timer = 0.0f;
        return true;
    }
    timer += dt;
    return false;
}

void ExpireVideoAdOffer()
{
    GameData* data = GameData::GetInstance();
    if (!data || !data->IsVideoAdOfferActive() || data->GetVideoAdOfferEndTime() == 0)
        return;
    const uint32_t now = NavSharedServerTime();
    const uint32_t end = data->GetVideoAdOfferEndTime();
    // The first test guards the unsigned subtraction, which would wrap once the end has passed.
    // With an end of 1000 the offer is still on at 880 and goes off at 881.
    if (now >= end || end - now < kVideoOfferEndMargin)
        data->SetVideoAdOfferActive(false);
}

void ApplyChangedOffer(int32_t id, const char* logPrefix)
{
    VideoAdOffer::ApplyChanged(id, NavSharedServerTime(), logPrefix);
}

void ApplyDeletedOffer(int32_t id)
{
    const OfferManager* offers = OfferManager::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!offers || !data)
        return;
    const std::string type = offers->GetServerOfferStringProperty(id, "typeName");
    if (type == kVideoAdsOfferType) {
        data->SetVideoAdOfferId(id);
        data->SetVideoAdOfferActive(false);
    } else if (id == kVideoUpgradesOfferId && type == kVideoUpgradesOfferType) {
        data->SetVideoUpgradesOffer(false);
    }
}

bool IsPiggyButtonDue()
{
    const GameData* data = GameData::GetInstance();
    if (!data || !PopupPiggyBankMain::IsPiggyBankAvailable())
        return false;
    // Preset to the fresh state. Tier 1 with progress 1 is due, and so is tier 2 with progress 0.
    int32_t tier = 1;
    int32_t progress = 0;
    data->GetCounter(PopupPiggyBankMain::kTierCounter, tier);
    data->GetCounter(PopupPiggyBankMain::kProgressCounter, progress);
    return !(tier == 1 && progress == 0);
}

PopupPiggyBankMain* FindPiggyPopup()
{
    const DialogManager* dialogs = DialogManager::GetInstance();
    const std::string name(DialogManager::GetPopupName(PopupPiggyBankMain::kPopupId));
    // A unit of another class under the popup's name gives null too.
    return dialogs && !name.empty() ? dynamic_cast<PopupPiggyBankMain*>(dialogs->FindUnit(name.c_str()))
                                    : nullptr;
}

void ApplySmileLook(SmartButton* smilesButton, bool claimable)
{
    if (!smilesButton)
        return;
    if (claimable)
        smilesButton->PlaySpineParts(kNavSharedObjectId, "SmileAnimation");
    else
        smilesButton->StopSpineParts(kNavSharedObjectId, "SmileAnimation");
    smilesButton->SetSceneChildrenVisible(kNavSharedObjectId, "SmileIcon", !claimable);
}

// Buttons with equal keys keep the order in which they were inserted. Entries must not be null.
// Without a bar the "Exclude" property is still applied.
void LayOutBar(Container* bar, Orvane::Layout::IObject* slot,
               const std::multimap<int32_t, Orvane::UI::Control*>& buttons)
{
    if (bar) {
        bar->ClearItems();
        if (slot)
            bar->SetCellSize(*slot->GetSize());
    }
    for (const auto& entry : buttons) {
        Orvane::UI::Control* control = entry.second;
        Orvane::Layout::IObject* host = control->GetHostObject();
        // Comes before the visibility test below, so a button shown earlier in the same refresh
        // still drops out of the bar.
        if (host && GetObjectBoolProperty(host, "Exclude", false)) {
            SetShown(control, false);
            control->SetEnabled(false);
        }
        if (bar && control->IsVisible())
            bar->AddItem(control);
    }
    if (bar)
        bar->Layout(Container::SizeSameCell, Container::AlignRight);
}
}
