/*
 * Gates deferred achievement updates: the two sends without a listener reset the send-now flag
 * before handing over to the base class, and CanSend weighs connection, session and gameplay state
 * before falling back to that flag.
 */
#include "Src/Network/sh_AchievementUpdateCommand.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameContext.h"

namespace Skyhaul
{
namespace
{
// The gameplay manager's state word while a level is being played, with no other bit set.
constexpr uint32_t kLevelRunningState = 1;
}

AchievementUpdateCommand::AchievementUpdateCommand(Nimbrel::Object* owner, const char* name)
    : BaseCommand(owner, name)
{}

int AchievementUpdateCommand::Send(bool now)
{
    m_SendNow = false;
    return BaseCommand::Send(now);
}

int AchievementUpdateCommand::Send(const nlohmann::json& data, bool now)
{
    m_SendNow = false;
    return BaseCommand::Send(data, now);
}

bool AchievementUpdateCommand::CanSend()
{
    if (Nimbrel_Helper::IsInternetConnected() && Nimbrel_Helper::IsSessionEstablished()) {
        const GameContext* context = GameContext::GetInstance();
        if (!context || !context->GetGameplayManager())
            return true;
        // The whole word is compared, so a state of 3, the running bit plus another, differs from
        // 1 and lets the update go.
        if (GameplayManager::GetState() != kLevelRunningState)
            return true;
    }
    return m_SendNow;
}
}
