/*
 * Copies the settings of a changed video ad offer from OfferManager into GameData. ApplyChanged
 * picks the offer by its type name, stores its id, end time and active flag, then its numbers,
 * which arrive as text and pass through ReadOfferInteger. An offer that has already ended is still
 * copied in full, only marked inactive.
 */
#include "Src/Offers/sh_VideoAdOffer.h"

#include "Plinth/Log.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <string>

namespace Skyhaul::VideoAdOffer
{
namespace
{
// An optional sign and the leading digits; the rest is ignored and no digits read 0. A number beyond
// the range is held at its end, which keeps what the server meant (a huge limit is still no limit
// worth counting).
int32_t ReadOfferInteger(int32_t id, const char* key, const std::string& text, const char* logPrefix)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // The negative side reaches one further, 2147483648 against 2147483647. INT32_MIN is widened
    // before the negation, which would overflow in 32 bits.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    bool held = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Holding the value inside the loop keeps the next multiplication by ten well within 64
        // bits, however long the text is. "-3000000000" passes the limit at its last digit and
        // ends as -2147483648.
        if (magnitude > limit) {
            magnitude = limit;
            held = true;
        }
    }
    const auto value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    if (held)
        Plinth::Log("%s: offer %d \"%s\" \"%s\" is beyond the integer range; %d is used\n", logPrefix, id,
                    key, text.c_str(), value);
    return value;
}
}

void ApplyChanged(int32_t id, uint32_t serverTime, const char* logPrefix)
{
    OfferManager* offers = OfferManager::GetInstance();
    GameData* player = GameData::GetInstance();
    if (!offers || !player)
        return;
    const std::string type = offers->GetServerOfferStringProperty(id, "typeName");
    if (type != kType) {
        // Both the id and the type must match. The flag is only ever set here, not cleared.
        if (id == kVideoUpgradesId && type == kVideoUpgradesType)
            player->SetVideoUpgradesOffer(true);
        return;
    }

    player->SetVideoAdOfferId(id);
    const uint32_t end = offers->GetOfferData(id).endTime;
    player->SetVideoAdOfferEndTime(end);
    // An end time of 0 means no end, and the end second itself still counts: with end 1000 the
    // offer is active at 1000 and inactive at 1001.
    player->SetVideoAdOfferActive(end == 0 || end >= serverTime);

    const struct
    {
        const char* key;
        void (GameData::*set)(int32_t);
    } numbers[] = {
        {"WatchDelayInSeconds", &GameData::SetVideoAdWatchDelay},
        {"VideoAdEveryNDelay", &GameData::SetVideoAdEveryN},
        {"DayLimit", &GameData::SetVideoAdDayLimit},
    };
    for (const auto& number : numbers) {
        const std::string text = offers->GetServerOfferStringProperty(id, number.key);
        // A missing or empty property keeps the player's earlier value, while text without leading
        // digits, such as "abc", stores 0.
        if (!text.empty())
            (player->*number.set)(ReadOfferInteger(id, number.key, text, logPrefix));
    }
    // Unlike the numbers, these two are overwritten on each call, whatever the offer holds.
    player->SetShowClaimSpinner(offers->GetServerOfferBoolProperty(id, "ShowClaimSpinner"));
    player->SetVideoAdOfferRewards(offers->GetServerOfferObjectProperty(id, "rewards"));
}
}
