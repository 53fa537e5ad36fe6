// "upd-achv": achievement updates wait while the device is offline, before the first session and
// while a level is being played, unless a sender asks for the next one to go at once.
#pragma once

#include "Src/Network/sh_BaseCommand.h"

namespace Skyhaul
{
class AchievementUpdateCommand : public BaseCommand
{
public:
    AchievementUpdateCommand(Nimbrel::Object* owner, const char* name);

    // The plain sends clear the send-now flag; the sends with a listener leave it.
    int Send(bool now) override;
    int Send(const nlohmann::json& data, bool now) override;
    using BaseCommand::Send;

    bool CanSend() override;

    void SetSendNow(bool sendNow) { m_SendNow = sendNow; }
    bool IsSendNow() const { return m_SendNow; }

    static constexpr const char* kName = "upd-achv";

private:
    bool m_SendNow = false;
};
}
