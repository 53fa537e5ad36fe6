// The video-ads offer as the player data keeps it: the one reader of a changed offer's settings, for
// the server manager and for the navigation bars, and the names that mark the offers it reads.
// Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul::VideoAdOffer
{
constexpr const char* kType = "video_ads_offer_rewards";
constexpr const char* kVideoUpgradesType = "offer_video_upgrades";
constexpr int32_t kVideoUpgradesId = 919191919;

// For an offer of kType: its id, end time and activity at the server time (seconds), its
// "WatchDelayInSeconds", "VideoAdEveryNDelay" and "DayLimit" (each only when not empty; a sign and
// the leading digits, 0 without any, held at the integer range's end with a line under the prefix),
// "ShowClaimSpinner" and "rewards" go to the player data. The video-upgrades offer under its own id
// sets the video-upgrades flag; any other offer changes nothing. Nothing without an offer manager or
// player data.
void ApplyChanged(int32_t id, uint32_t serverTime, const char* logPrefix);
}
