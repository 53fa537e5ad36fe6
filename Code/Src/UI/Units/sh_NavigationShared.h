// What the flight's navigation bar and the world map's unit do alike: badge controls bound inside their
// buttons, the video-ads badge with its 21:00 UTC day, the server's video-ads offer mirrored into the
// player data, the piggy button's visibility, the smiles button's look and the bar laid out in key
// order. Free functions over the controls the caller found; a null control skips its part. Main
// thread only.
#pragma once

#include "Src/Offers/sh_VideoAdOffer.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace Orvane
{
class CResourceManager;
namespace Layout
{
class IObject;
}
namespace UI
{
class Control;
class Registry;
struct InputIds;
}
}

namespace Skyhaul
{
class Badge;
class BaseUnit;
class Container;
class PopupPiggyBankMain;
class SmartButton;

namespace NavigationShared
{
// The video-ads offer counts as over this many seconds before its end.
constexpr uint32_t kVideoOfferEndMargin = 120;
// The video-ad day starts at 21:00 UTC.
constexpr uint32_t kVideoAdDayShift = 10800;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr const char* kVideoAdsOfferType = VideoAdOffer::kType;
constexpr const char* kVideoUpgradesOfferType = VideoAdOffer::kVideoUpgradesType;
constexpr int32_t kVideoUpgradesOfferId = VideoAdOffer::kVideoUpgradesId;

struct BadgePair
{
    const char* button;
    const char* badge;
};

// Which objects of a button's sub-layout become its badge: the first scene object, or every text and
// scene object, whose "UI_ObjectID" is the badge's name.
enum class BadgeHosts
{
    FirstScene,
    AllScenesAndTexts,
};

// What BindLayoutObject needs, as the unit's Init was given it.
struct BindContext
{
    Orvane::CResourceManager* resources = nullptr;
    Orvane::UI::Registry* registry = nullptr;
    Orvane::UI::InputIds* inputIds = nullptr;
};

// Registers a control under the badge's name for each pair; a badge the layout binds itself is kept.
void BindBadgeControls(BaseUnit& unit, const BadgePair* pairs, size_t count, BadgeHosts hosts,
                       const BindContext& context);

// A smart button hides through its host object, any other control through its own flag.
void SetShown(Orvane::UI::Control* control, bool shown);
// Enabled and shown together: a badge left enabled would show its count again at its next update.
void ShowBadge(Badge* badge, bool shown);

// (server time + 3 hours) / 1 day.
int32_t GetVideoAdDay(uint32_t serverSeconds);
// The badge's count and the button's visibility from the video-ads offer, the day's watch count, the
// video-ads manager's placement and the cached claim state. The cached claimable count is taken when it
// is a number in the integer range, or with positiveOnly only when it is above 0. Nothing without a
// badge.
void UpdateVideoAdsBadge(Badge* badge, SmartButton* button, bool positiveOnly);
// The periodic refresh: true, with the timer restarted, once it has run past the period; otherwise it
// runs on by dt.
bool TickRefreshTimer(float& timer, float dt, float period);
// Switches an active offer with an end time off once the server time is within the margin of it.
void ExpireVideoAdOffer();
// "OFFER_CHANGED": VideoAdOffer::ApplyChanged at the bridge's server time.
void ApplyChangedOffer(int32_t id, const char* logPrefix);
// "OFFER_DELETED": the video-ads offer goes inactive, or the video-upgrades flag is cleared.
void ApplyDeletedOffer(int32_t id);

// The piggy bank is available and not fresh (tier 1 with progress 0).
bool IsPiggyButtonDue();
// The piggy popup unit of the dialog manager; null when there is none.
PopupPiggyBankMain* FindPiggyPopup();

// "SmileAnimation" plays and "SmileIcon" hides while at least one claim is possible.
void ApplySmileLook(SmartButton* smilesButton, bool claimable);

// The bar cleared, its cell the slot's size, then each button in key order: one whose host object has
// "Exclude" is hidden and disabled, every visible one appended, and the bar laid out from the right.
void LayOutBar(Container* bar, Orvane::Layout::IObject* slot,
               const std::multimap<int32_t, Orvane::UI::Control*>& buttons);

// A whole decimal number and nothing after it; texts from the server and the cache may hold anything.
bool ParseInt64(const char* text, long long& value);
bool ParseInt32(const char* text, int32_t& value);
}
}
