// The game events the flight's navigation bar hears: units shown, tournaments and offers changed,
// counters and tutorials. The video-ads offer's settings come from the server as texts and are stored
// only when they are what they claim to be.
#include "Src/UI/Units/sh_NavigationButtonsFlight.h"

#include "Core/Event/sh_Event.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Skyhaul
{
namespace
{
const GameplayManager* NavEventsGameplay()
{
    const GameContext* context = GameContext::GetInstance();
    return context ? context->GetGameplayManager() : nullptr;
}

// A whole decimal number in the integer range and nothing after it.
bool NavEventsParseInt32(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}
}

int32_t NavigationButtonsFlight::HandleEvent(const Orvane::CEvent& event)
{
    if (const auto* game = dynamic_cast<const Event*>(&event))
        HandleGameEvent(*game);
    return 1;
}

void NavigationButtonsFlight::HandleGameEvent(const Event& event)
{
    const char* name = event.GetName();
    const GameplayManager* gameplay = NavEventsGameplay();
    const int32_t location = gameplay ? gameplay->GetCurrentLocation() : -1;

    if (!IsInactive()) {
        if (Orvane::UI::TextIs(name, "DEVICE_ORIENTATION_CHANGED")) {
            ApplyNotchOffsets();
            ArrangeButtons(false);
        } else if (Orvane::UI::TextIs(name, "ActivatedUnit")) {
            ArrangeButtons(true);
            const std::string unit = event.GetArg<const char*>("Name");
            if (unit == "LevelSelection") {
                m_TournamentEntry = false;
                const TournamentManager* tournaments = TournamentManager::GetInstance();
                for (int32_t type = 0; type <= 1; ++type) {
                    const std::string key = kSkipTournamentMenuKey + std::to_string(type);
                    if (tournaments &&
                        tournaments->GetTournamentState(location, type) == kTournamentRunning) {
                        if (const TournamentData* data = tournaments->GetTournamentData(location, type))
                            SavesHelper::SaveCacheString(key, data->GetName());
                    } else {
                        SavesHelper::SaveCacheString(key, "");
                    }
                }
            } else if (unit == "TournamentBase" || unit == "DailyTournamentBase") {
                const int32_t type = unit == "TournamentBase" ? 0 : 1;
                m_TournamentEntry = gameplay && gameplay->IsTournamentType(type);
                if (m_TournamentEntry)
                    m_TournamentType = type;
                SavesHelper::SaveCacheString(kSkipTournamentMenuKey + std::to_string(type), "");
            }
        }
    }

    if (Orvane::UI::TextIs(name, "TOURNAMENT_UPDATED")) {
        if (!m_TournamentEntry)
            m_TournamentEntry = IsTournamentRunning();
        if (!IsInactive()) {
            RefreshTournamentButtons();
            ArrangeButtons(false);
        }
    } else if (Orvane::UI::TextIs(name, "OFFER_DELETED")) {
        const int32_t id = event.GetArg<int32_t>("ID");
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
    } else if (Orvane::UI::TextIs(name, "OFFER_CHANGED")) {
        ApplyVideoAdOffer(event.GetArg<int32_t>("ID"));
        ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "OFFER_PROCESSED") || Orvane::UI::TextIs(name, "OFFER_REMOVED")) {
        const int32_t id = event.GetArg<int32_t>("ID");
        if (id != -1 && id == PopupPiggyBankMain::GetPiggyBankOfferId())
            ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "CountersUpdated")) {
        if (m_PiggyButton && m_PiggyButton->IsVisible())
            ArrangeButtons(false);
    } else if (Orvane::UI::TextIs(name, "TutorialActivated")) {
        ArrangeButtons(true);
    }
}

void NavigationButtonsFlight::ApplyVideoAdOffer(int32_t id)
{
    const OfferManager* offers = OfferManager::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!offers || !data)
        return;
    const std::string type = offers->GetServerOfferStringProperty(id, "typeName");
    if (type != kVideoAdsOfferType) {
        if (id == kVideoUpgradesOfferId && type == kVideoUpgradesOfferType)
            data->SetVideoUpgradesOffer(true);
        return;
    }
    data->SetVideoAdOfferId(id);
    const uint32_t end = offers->GetOfferData(id).endTime;
    data->SetVideoAdOfferEndTime(end);
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const uint32_t now = bridge ? bridge->GetServerTime() : 0;
    data->SetVideoAdOfferActive(end == 0 || end >= now);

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
        if (text.empty())
            continue;
        int32_t value = 0;
        if (NavEventsParseInt32(text, value))
            (data->*number.set)(value);
        else
            Plinth::Log("NavigationButtonsFlight: offer %d \"%s\" \"%s\" is no whole number in the integer "
                        "range; ignored\n",
                        id, number.key, text.c_str());
    }
    data->SetShowClaimSpinner(offers->GetServerOfferBoolProperty(id, "ShowClaimSpinner"));
    // The offer manager answers null for a value that is no JSON structure; the old steps then stay.
    const nlohmann::json rewards = offers->GetServerOfferObjectProperty(id, "rewards");
    if (rewards.is_object() || rewards.is_array())
        data->SetVideoAdOfferRewards(rewards);
}
}
