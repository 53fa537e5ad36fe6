// The map state's deep links, its account reminder and the quit request. A pending deep link comes from
// outside the program: its pieces are read within the link's own length, and an address is opened only
// for the http and https schemes.
#include "Src/Map/sh_MapState.h"

#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/Log.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Map/sh_OilRigs.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_PopupTournament.h"
#include "Src/UI/sh_NotificationManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace Skyhaul
{
namespace
{
// Handles what reaches the running map from outside its own frame: a quit request, a deep link or
// a due account reminder. UpdateLinksAndReminder waits until the start screen, the tutorials and
// the terms are out of the way, then serves a pending link before the reminder. HandleDeepLink
// tells a menu unit from a web address, and its result decides whether the link is cleared or
// tried again on a later frame. The quit request and the reminder's check are process-wide flags,
// not members of one state object.
bool g_MapQuitRequested = false;
// The account reminder's check runs once a process.
bool g_MapAccountReminderDone = false;

// A scheme longer than this is not named in the log.
constexpr size_t kMapStateLoggedSchemeLength = 32;

// The non-empty pieces between the separators.
std::vector<std::string> MapStateSplitLink(std::string_view link, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // A search that finds nothing is cut to the link's size, so the last piece ends there and
    // start becomes size + 1, which ends the loop. "Menu:Shop:3" has 11 characters: the ends are
    // 4, 9 and 11, giving "Menu", "Shop" and "3". "Menu::Shop" gives two pieces, as the empty one
    // is skipped.
    while (start <= link.size()) {
        const size_t end = std::min(link.find(separator, start), link.size());
        if (end > start)
            pieces.emplace_back(link.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// A scheme as the address syntax has it: a letter, then letters, digits, '+', '-' and '.'.
bool MapStateIsSchemeText(std::string_view scheme)
{
    // The casts to unsigned char are needed because the character functions are undefined for
    // negative values, which a plain char can hold for non-ASCII bytes.
    if (scheme.empty() || scheme.size() > kMapStateLoggedSchemeLength ||
        !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool MapStateIsWebScheme(std::string_view scheme)
{
    // Compared in lower case because schemes ignore case: "HTTPS" counts as "https".
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower == "http" || lower == "https";
}

// Opens "http://..." and "https://..." addresses; any other is refused with its scheme in the log, never
// the address itself.
void MapStateOpenAddress(std::string_view address)
{
    // The first colon ends the scheme; later ones, such as the one before a port, stay in the
    // rest.
    const size_t colon = address.find(':');
    const std::string_view scheme =
        colon == std::string_view::npos ? std::string_view() : address.substr(0, colon);
    // Checked before anything is logged, so the messages below can only print a scheme of at most
    // 32 plain characters.
    if (colon == std::string_view::npos || !MapStateIsSchemeText(scheme)) {
        Plinth::Log("MapState: refused a deep-link address without a readable scheme\n");
        return;
    }
    const std::string_view rest = address.substr(colon + 1);
    if (!MapStateIsWebScheme(scheme)) {
        // A string_view has no terminating zero, so the length is passed along with the text.
        Plinth::Log("MapState: refused a deep-link address of the scheme \"%.*s\"\n",
                    static_cast<int>(scheme.size()), scheme.data());
        return;
    }
    // At least one character must follow the slashes: "//" alone has size 2 and is refused, "//a"
    // has 3 and passes.
    if (rest.size() <= 2 || rest.substr(0, 2) != "//") {
        Plinth::Log("MapState: refused a deep-link address of the scheme \"%.*s\" without a host\n",
                    static_cast<int>(scheme.size()), scheme.data());
        return;
    }
    // The call takes a zero-terminated string, so the view is copied. The address goes out as it
    // came, with its original case.
    Plinth::Platform::OpenLink(std::string(address).c_str());
}

// The action of the reminder's notification. It runs later, so it looks the bridge up again
// instead of relying on an earlier pointer.
void MapStateToggleAccountLogin(Orvane::UI::ActionParameters*)
{
    if (Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance())
        bridge->ToggleLogin(MapState::kAccountProvider);
}
}

// Only sets the flag; the map's next unpaused Update turns it into the request to advance.
void MapState::OnQuitGame()
{
    g_MapQuitRequested = true;
}

bool MapState::IsQuitRequested()
{
    return g_MapQuitRequested;
}

void MapState::ResetQuitRequest()
{
    g_MapQuitRequested = false;
}

void MapState::ResetProcessState()
{
    g_MapQuitRequested = false;
    g_MapAccountReminderDone = false;
}

void MapState::UpdateLinksAndReminder()
{
    if (m_DialogManager && m_DialogManager->IsStartScreenShown())
        return;
    const TutorialManager* tutorials = TutorialManager::GetInstance();
    // Returning here leaves the link pending and the reminder unmarked, so both get their turn on
    // a later frame.
    if ((tutorials && tutorials->IsTutorialActive()) || !SavesHelper::IsTermsAccepted())
        return;
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // A link takes the whole frame, and the reminder is not marked as done, so it still follows
    // once no link is pending.
    if (bridge->HasPendingDeepLink()) {
        HandleDeepLink();
        return;
    }
    if (g_MapAccountReminderDone)
        return;
    const GameData* data = GameData::GetInstance();
    // The reminder needs progress in the first location: with a reward level of 10, a best level
    // of 9 shows nothing and 10 shows it. The check counts as done either way.
    if (data && !bridge->IsLoggedIn(kAccountProvider) &&
        data->GetLastPlayedMaxLevel(kQuickStartLocation) >= data->GetAccountRewardLevel())
        ShowAccountReminder();
    g_MapAccountReminderDone = true;
}

void MapState::HandleDeepLink()
{
    Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // A copy of its own, so the text stays valid while units are opened and the pending link is
    // cleared.
    const std::string link = bridge->GetPendingDeepLink();
    bool finished = true;
    const size_t address = link.find(kAddressLink);
    if (link.size() > 4 && link.find(kMenuLink) != std::string::npos) {
        // The prefix was found anywhere in the link, but the first piece must be exactly "Menu",
        // so "x:Menu:Shop" is dropped. "Menu:Shop:3" opens "Shop" with the argument "3", and a
        // fourth piece is ignored.
        const std::vector<std::string> pieces = MapStateSplitLink(link, ':');
        if (pieces.size() < 2 || pieces.front() != "Menu")
            Plinth::Log("MapState: dropped a menu deep link that names no unit\n");
        else
            finished = OpenMenuUnit(pieces[1], pieces.size() >= 3 ? pieces[2] : std::string());
    } else if (address != std::string::npos) {
        // Everything after the five characters of "Link:" is taken whole, not split, because an
        // address has colons of its own.
        MapStateOpenAddress(
            std::string_view(link).substr(address + std::char_traits<char>::length(kAddressLink)));
    } else {
        Plinth::Log("MapState: dropped a deep link of neither kind\n");
    }
    // Refused and malformed links count as finished too; otherwise they would come back on each
    // frame.
    if (finished)
        bridge->ClearPendingDeepLink();
}

bool MapState::OpenMenuUnit(const std::string& unit, const std::string& argument)
{
    Orvane::UI::Manager* ui = m_GameContext ? m_GameContext->GetUIManager() : nullptr;
    // A unit counts as known if it exists already or has a description to create it from. The log
    // prints at most 64 characters of the name, since the link decides its length.
    if (!ui || !m_DialogManager || (!ui->FindUnit(unit.c_str()) && !ui->GetUnitDescription(unit.c_str()))) {
        Plinth::Log("MapState: dropped a deep link to the unknown unit \"%.64s\"\n", unit.c_str());
        return true;
    }
    Orvane::UI::ActionParameters parameters;
    parameters.SetTargetUnit(unit.c_str());
    parameters.SetArguments(argument.c_str());
    // The number in the link does not choose the rig. If FindReadyOilRig gives 3, "OilRig_7" opens
    // "OilRig_3" with the argument "3"; a result of 0 or less becomes 1.
    if (unit.find(kOilRigUnit) != std::string::npos) {
        const int32_t rig = std::max(FindReadyOilRig(), 1);
        parameters.SetArguments(std::to_string(rig).c_str());
        parameters.SetTargetUnit((kOilRigUnit + std::to_string(rig)).c_str());
    }
    if (unit == kShopUnit) {
        // The shop takes the tab only once it exists.
        m_DialogManager->FindOrCreateUnit(kShopUnit);
        m_DialogManager->EnterShop(&parameters);
    } else if (unit == kTournamentPopup || unit == kDailyTournamentPopup)
        return OpenTournamentPopup(unit, argument);
    m_DialogManager->ShowUnit(&parameters);
    return true;
}

bool MapState::OpenTournamentPopup(const std::string& unit, const std::string& argument)
{
    // Without an argument no tournament can ever be found: waiting would hold every later link.
    if (argument.empty()) {
        Plinth::Log("MapState: dropped a deep link to \"%s\" without a tournament\n", unit.c_str());
        return true;
    }
    // The dialog manager must not be null here; OpenMenuUnit has tested it. The cast gives null
    // both for a unit that could not be created and for one of another type.
    auto* popup = dynamic_cast<PopupTournament*>(m_DialogManager->FindOrCreateUnit(unit.c_str()));
    if (!popup) {
        Plinth::Log("MapState: dropped a deep link to \"%s\", which is no tournament popup\n", unit.c_str());
        return true;
    }
    // False keeps the link pending, so the name is looked up again on later frames until the
    // tournament is known.
    if (popup->ResolveTournamentName(argument).empty())
        return false;
    Orvane::UI::ActionParameters parameters;
    parameters.SetTargetUnit(unit.c_str());
    parameters.SetArguments(argument.c_str());
    m_DialogManager->ShowUnit(&parameters);
    return true;
}

void MapState::ShowAccountReminder()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    if (!bridge)
        return;
    // The moment comes from the server and not from the device's clock, but the day is worked out
    // in the device's time zone.
    const std::time_t now = static_cast<std::time_t>(bridge->GetServerTime());
    std::tm local{};
    localtime_r(&now, &local);
    // The day of the year counts from 0, so 1 January is stored as "0" and 1 February as "31".
    const std::string today = std::to_string(local.tm_yday);
    const bool linked = bridge->IsProviderLinked(kAccountProvider);
    if (!linked && SavesHelper::GetCacheString(kAccountDayKey) != today) {
        // Stored before the popup is shown, so a second run on the same day gives the notification
        // instead.
        SavesHelper::SaveCacheString(kAccountDayKey, today);
        if (m_DialogManager)
            m_DialogManager->ShowAccountPopup();
        return;
    }
    NotificationManager* notifications = NotificationManager::GetInstance();
    if (!notifications)
        return;
    NotificationData notification;
    notification.type = kAccountNotificationType;
    notification.duration = kAccountNotificationSeconds;
    // A linked account gets the notification without this text; tapping it toggles the login in
    // both cases.
    if (!linked)
        notification.text = kAccountNotificationText;
    const Orvane::FunctionFunction<void, Orvane::UI::ActionParameters*> toggle(&MapStateToggleAccountLogin);
    notification.action.SetCallable(&toggle);
    notifications->AddNotification(notification);
}
}
