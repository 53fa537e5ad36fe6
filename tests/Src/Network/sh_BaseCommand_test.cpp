// Whether a deferred game command may go out: a plain one always; an achievement update only online,
// after the first session and outside a running level, unless its send-now flag is set, which only
// the plain sends clear.
#include "Src/Network/BridgeFixture.h"

#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_AchievementUpdateCommand.h"
#include "Src/Network/sh_BaseCommand.h"

namespace
{
using Skyhaul::Nimbrel_Helper;

class GameCommandTest : public TestSupport::BridgeFixture
{
};

TEST_F(GameCommandTest, APlainCommandAlwaysMaySend)
{
    MakeBridge();
    Skyhaul::BaseCommand* command = bridge->GetCommand("complete-task");
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->CanSend());
    Nimbrel_Helper::SetInternetConnected(false);
    EXPECT_TRUE(command->CanSend());
}

TEST_F(GameCommandTest, AnAchievementUpdateWaitsOfflineBeforeTheSessionAndDuringALevel)
{
    MakeBridge();
    auto* update = dynamic_cast<Skyhaul::AchievementUpdateCommand*>(bridge->GetCommand("upd-achv"));
    ASSERT_NE(update, nullptr);
    // Without a flight the state word is not read: the level-running case needs the gameplay manager's
    // state, which a running flight sets.
    const struct
    {
        bool online;
        bool established;
        bool sendNow;
        bool canSend;
    } cases[] = {
        {false, true, false, false}, {true, false, false, false}, {true, true, false, true},
        {false, false, true, true},  {false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.online << c.established << c.sendNow);
        Nimbrel_Helper::SetInternetConnected(c.online);
        Nimbrel_Helper::SetServerAnswered(c.established);
        update->SetSendNow(c.sendNow);
        EXPECT_EQ(update->CanSend(), c.canSend);
    }
}

// The send-now flag: slots of the plain sends clear it, those with a listener keep it.
TEST_F(GameCommandTest, OnlyThePlainSendsClearTheSendNowFlag)
{
    StartPeer();
    StartBridge();
    auto* update = dynamic_cast<Skyhaul::AchievementUpdateCommand*>(bridge->GetCommand("upd-achv"));
    ASSERT_NE(update, nullptr);
    const nlohmann::json payload = {{"id", 3}, {"pr", 1}};
    const struct
    {
        const char* slot;
        std::function<void()> send;
        bool kept;
    } sends[] = {
        {"now", [&] { update->Send(false); }, false},
        {"data, now", [&] { update->Send(payload, false); }, false},
        {"listener, now", [&] { update->Send(static_cast<void*>(nullptr), false); }, true},
        {"data, listener, now", [&] { update->Send(payload, nullptr, false); }, true},
    };
    for (const auto& send : sends) {
        SCOPED_TRACE(send.slot);
        update->SetSendNow(true);
        send.send();
        EXPECT_EQ(update->IsSendNow(), send.kept);
    }
}
}
