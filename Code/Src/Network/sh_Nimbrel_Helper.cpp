// The game-services bridge's stand-in.
#include "Src/Network/sh_Nimbrel_Helper.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

#include <nlohmann/json.hpp>

namespace Skyhaul
{
namespace
{
struct BridgeAnswers
{
    bool InternetConnected = false;
    bool SessionAlive = false;
    bool PlayerDataReady = false;
    int64_t ServerTimeMs = 0;
    Nimbrel::Manager* Manager = nullptr;
};

BridgeAnswers& CurrentBridgeAnswers()
{
    static BridgeAnswers answers;
    return answers;
}

Nimbrel_Helper* g_BridgeInstance = nullptr;
}

Nimbrel_Helper::Nimbrel_Helper()
{
    StandInLog::Record("Nimbrel_Helper::Nimbrel_Helper()");
}

Nimbrel_Helper::~Nimbrel_Helper()
{
    StandInLog::Record("Nimbrel_Helper::~Nimbrel_Helper()");
    if (g_BridgeInstance == this)
        g_BridgeInstance = nullptr;
}

Nimbrel_Helper* Nimbrel_Helper::GetInstance()
{
    return g_BridgeInstance;
}

void Nimbrel_Helper::SetInstance(Nimbrel_Helper* instance)
{
    g_BridgeInstance = instance;
}

void Nimbrel_Helper::Init()
{
    StandInLog::Record("Nimbrel_Helper::Init()");
}

void Nimbrel_Helper::Start()
{
    StandInLog::Record("Nimbrel_Helper::Start()");
}

void Nimbrel_Helper::Update(float dt)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::Update", dt));
}

void Nimbrel_Helper::OnPause()
{
    StandInLog::Record("Nimbrel_Helper::OnPause()");
}

void Nimbrel_Helper::OnResume()
{
    StandInLog::Record("Nimbrel_Helper::OnResume()");
}

void Nimbrel_Helper::OpenSupportPage(const std::string& data)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::OpenSupportPage", data));
}

void Nimbrel_Helper::SendFirebaseTags(const nlohmann::json& tags)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::SendFirebaseTags", tags.dump()));
}

void Nimbrel_Helper::UpdateCounter(const std::string& name, int32_t value)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::UpdateCounter", name, value));
}

// One clock answers both forms.
uint32_t Nimbrel_Helper::GetServerTime() const
{
    StandInLog::Record("Nimbrel_Helper::GetServerTime()");
    return static_cast<uint32_t>(CurrentBridgeAnswers().ServerTimeMs / 1000);
}

void Nimbrel_Helper::SetServerTime(uint32_t seconds)
{
    CurrentBridgeAnswers().ServerTimeMs = static_cast<int64_t>(seconds) * 1000;
}

void Nimbrel_Helper::SendClaimGemsForSmiles()
{
    StandInLog::Record("Nimbrel_Helper::SendClaimGemsForSmiles()");
}

int64_t Nimbrel_Helper::GetServerTimeMs()
{
    StandInLog::Record("Nimbrel_Helper::GetServerTimeMs()");
    return CurrentBridgeAnswers().ServerTimeMs;
}

void Nimbrel_Helper::SetServerTimeMs(int64_t ms)
{
    CurrentBridgeAnswers().ServerTimeMs = ms;
}

bool Nimbrel_Helper::IsInternetConnected() const
{
    StandInLog::Record("Nimbrel_Helper::IsInternetConnected()");
    return CurrentBridgeAnswers().InternetConnected;
}

bool Nimbrel_Helper::IsSessionAlive() const
{
    StandInLog::Record("Nimbrel_Helper::IsSessionAlive()");
    return CurrentBridgeAnswers().SessionAlive;
}

bool Nimbrel_Helper::IsPlayerDataReady() const
{
    StandInLog::Record("Nimbrel_Helper::IsPlayerDataReady()");
    return CurrentBridgeAnswers().PlayerDataReady;
}

void Nimbrel_Helper::SetInternetConnected(bool connected)
{
    CurrentBridgeAnswers().InternetConnected = connected;
}

void Nimbrel_Helper::SetSessionAlive(bool alive)
{
    CurrentBridgeAnswers().SessionAlive = alive;
}

void Nimbrel_Helper::SetPlayerDataReady(bool ready)
{
    CurrentBridgeAnswers().PlayerDataReady = ready;
}

void Nimbrel_Helper::ResetAnswers()
{
    CurrentBridgeAnswers() = BridgeAnswers();
}

void Nimbrel_Helper::SelectServer(int32_t index)
{
    StandInLog::Record(StandInCall("Nimbrel_Helper::SelectServer", index));
}

Nimbrel::Manager* Nimbrel_Helper::GetManager() const
{
    return CurrentBridgeAnswers().Manager;
}

void Nimbrel_Helper::SetManager(Nimbrel::Manager* manager)
{
    CurrentBridgeAnswers().Manager = manager;
}
}
