// The bridge's small status queries that the screens read; each is safe without a bridge.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/Network/sh_NetworkConnectionManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"

#include <cstdlib>

namespace Skyhaul
{
namespace
{
// Compared strictly in IsDeviceClockOff: a difference of exactly 86400000 still passes, 86400001
// does not. In milliseconds this is 24 × 60 × 60 × 1000, one day.
constexpr int64_t kDeviceClockTolerance = 86400000;
bool g_GameCenterSignInPending = false;
}

bool Nimbrel_Helper::IsInternetConnected()
{
    StandInLog::Record("Nimbrel_Helper::IsInternetConnected()");
    // The test is on the optional, not on the value inside it, so a fixed false is returned as it
    // is and doesn't fall through to the real check.
    if (const std::optional<bool> fixed = NimbrelHelperState::GetAnswers().InternetConnected)
        return *fixed;
    // The game context is tested first, so the connection manager isn't asked before that context
    // exists.
    return GameContext::GetInstance() && NetworkConnectionManager::IsConnected();
}

bool Nimbrel_Helper::IsSessionEstablished()
{
    return GetInstance() && NimbrelHelperState::Get().sessionEstablished;
}

bool Nimbrel_Helper::IsSessionOpenedOnce()
{
    StandInLog::Record("Nimbrel_Helper::IsSessionOpenedOnce()");
    return GetInstance() && NimbrelHelperState::Get().sessionOpen;
}

// Not recorded: the start screen asks every frame.
bool Nimbrel_Helper::IsConnectingTooLong()
{
    // No bridge counts as too long here, the opposite of the neighbouring queries, which answer
    // false without one.
    return !GetInstance() ||
           NimbrelHelperState::Get().connectingTime > NimbrelHelperState::kConnectingTooLong;
}

// Not recorded: the dialog manager asks every frame. The client's first look-up and connection take
// seconds, so before a failure there is only a wait, not a server that does not answer.
bool Nimbrel_Helper::HasConnectionFailed()
{
    // An established session outranks any failure time that is still stored, so this check has to
    // come first.
    if (IsSessionEstablished())
        return false;
    // While the answers apply there is no wait to allow for, so a session that isn't established
    // counts as failed at once. Otherwise a negative time means no failure yet, and 0.0 already
    // counts as one.
    return AnswersApply() || GetOpenSessionFailureTime() >= 0.0f;
}

bool Nimbrel_Helper::IsDeviceClockOff()
{
    StandInLog::Record("Nimbrel_Helper::IsDeviceClockOff()");
    const Nimbrel_Helper* bridge = GetInstance();
    if (!bridge)
        return false;
    const GameData* data = GameData::GetInstance();
    // Placed before the answers check, so an automated test run reports a good clock even when the
    // answers say it is wrong.
    if (data && data->IsAutotest())
        return false;
    if (bridge->m_Mode == Mode::Answers)
        return NimbrelHelperState::GetAnswers().DeviceClockWrong;
    if (!bridge->m_UtilsHelper)
        return false;
    const Nimbrel::Context::Session* session = bridge->m_Services->manager->GetSession();
    // Until the session is opened the clocks aren't compared, and the clock is reported as fine.
    if (!session || session->GetState() != Nimbrel::Context::SessionState::Opened)
        return false;
    const int64_t device = static_cast<int64_t>(bridge->m_UtilsHelper->GetTimestamp(true));
    const int64_t server = GetServerTimestamp();
    // The absolute value catches a clock that runs ahead as well as one that runs behind: a
    // difference of -90000000 becomes 90000000, which is over the tolerance, so the result is
    // true.
    return std::llabs(device - server) > kDeviceClockTolerance;
}

bool Nimbrel_Helper::IsSessionAlive()
{
    StandInLog::Record("Nimbrel_Helper::IsSessionAlive()");
    // This looks at the end flag alone, so it is also true before a session has opened.
    // IsSessionReady is the stricter test.
    return GetInstance() && !NimbrelHelperState::Get().sessionEnded;
}

bool Nimbrel_Helper::IsSessionReady() const
{
    StandInLog::Record("Nimbrel_Helper::IsSessionReady()");
    // Answers mode returns before m_Services is touched; past this point the services and their
    // manager must exist.
    if (m_Mode == Mode::Answers)
        return NimbrelHelperState::GetAnswers().SessionReady;
    const Nimbrel::Context::Session* session = m_Services->manager->GetSession();
    return session && session->GetState() == Nimbrel::Context::SessionState::Opened &&
           !NimbrelHelperState::Get().sessionEnded;
}

bool Nimbrel_Helper::IsPlayerDataReady()
{
    StandInLog::Record("Nimbrel_Helper::IsPlayerDataReady()");
    // With a content helper the configuration must be loaded, with no check running and no retry
    // pending. A loaded configuration that is being checked again therefore makes the player data
    // not ready for that time.
    const DLC_Helper* content = DLC_Helper::GetInstance();
    // Without a content helper the answers file installs the game configuration itself.
    const bool configReady = content ? content->IsGameConfigLoaded() && !content->IsGameConfigChecking() &&
                                           !content->IsGameConfigRetryPending()
                                     : !GameData::GetGameConfig().is_null();
    return GetInstance() && configReady && NimbrelHelperState::Get().playerDataReady;
}

int32_t Nimbrel_Helper::GetLastErrorCode()
{
    const std::vector<ErrorRecord>& errors = NimbrelHelperState::Get().currentErrors;
    // The code, message and domain getters all read the front record, so they describe the same
    // error as long as the list doesn't change between the calls. An empty list gives 0 here and
    // empty strings in the other two.
    return errors.empty() ? 0 : errors.front().code;
}

std::string Nimbrel_Helper::GetLastErrorMessage()
{
    const std::vector<ErrorRecord>& errors = NimbrelHelperState::Get().currentErrors;
    return errors.empty() ? std::string() : errors.front().message;
}

std::string Nimbrel_Helper::GetLastErrorDomain()
{
    const std::vector<ErrorRecord>& errors = NimbrelHelperState::Get().currentErrors;
    return errors.empty() ? std::string() : errors.front().domain;
}

// Each record adds a bar, its code, a dash and its domain, in list order: codes 5 "net" and 7
// "auth" give "|5-net|7-auth". The text starts with a bar unless the list is empty, and messages
// are left out.
std::string Nimbrel_Helper::FormatErrorStack(const std::vector<ErrorRecord>& errors)
{
    std::string text;
    for (const ErrorRecord& error : errors)
        text += "|" + std::to_string(error.code) + "-" + error.domain;
    return text;
}

std::string Nimbrel_Helper::GetAllErrorStack()
{
    return GetInstance() ? FormatErrorStack(NimbrelHelperState::Get().allErrors) : std::string();
}

std::string Nimbrel_Helper::GetRecoveredErrorStack()
{
    return GetInstance() ? FormatErrorStack(NimbrelHelperState::Get().recoveredErrors) : std::string();
}

std::string Nimbrel_Helper::GetCurrentErrorStack()
{
    return GetInstance() ? FormatErrorStack(NimbrelHelperState::Get().currentErrors) : std::string();
}

int64_t Nimbrel_Helper::GetServerTimestamp()
{
    return GetServerTimeMs();
}

Nimbrel::Utils::Utils* Nimbrel_Helper::GetUtils()
{
    Nimbrel::Manager* manager = GetManager();
    // The result is null while there is no manager, so callers must check it.
    return manager ? manager->GetUtils() : nullptr;
}

bool Nimbrel_Helper::HasPendingNotificationAction() const
{
    StandInLog::Record("Nimbrel_Helper::HasPendingNotificationAction()");
    // An empty string stands for no action, so setting an empty action has the same effect as
    // clearing.
    return !m_PendingNotificationAction.empty();
}

std::string Nimbrel_Helper::GetPendingNotificationAction() const
{
    // Reading doesn't use the action up; it stays pending until it is cleared or replaced.
    return m_PendingNotificationAction;
}

void Nimbrel_Helper::ClearPendingNotificationAction()
{
    StandInLog::Record("Nimbrel_Helper::ClearPendingNotificationAction()");
    m_PendingNotificationAction.clear();
}

void Nimbrel_Helper::SetPendingNotificationAction(const std::string& action)
{
    // One action is held at a time, and a new one overwrites an action that nobody has read yet.
    m_PendingNotificationAction = action;
}

void Nimbrel_Helper::SetGameCenterSignInPending(bool pending)
{
    // The flag lives in this source file and not in the bridge, so it can be set and read before a
    // bridge exists.
    g_GameCenterSignInPending = pending;
}

bool Nimbrel_Helper::IsGameCenterSignInPending()
{
    return g_GameCenterSignInPending;
}
}
