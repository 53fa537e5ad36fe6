// The subscription manager: the context pointers it starts with, with and without an owner, and what
// the manager's attachment gives it and the objects the manager built.
#include "ClientFixture.h"
#include "Nimbrel/Commands/Subscribe.h"
#include "Nimbrel/Commands/Unsubscribe.h"
#include "Nimbrel/Subscriptions/BaseSubscription.h"
#include "Nimbrel/Subscriptions/SubscriptionManager.h"

#include <gtest/gtest.h>

#include <vector>

using Nimbrel::Object;
using Nimbrel::Subscriptions::SubscriptionManager;

namespace
{
class SubscriptionManagerTest : public TestSupport::ClientFixture
{
};

std::vector<const void*> ContextOf(const Object& object)
{
    return {object.GetManager(), object.GetListener(), object.GetSettings(), object.GetSession(),
            object.GetDLC(),     object.GetUtils(),    object.GetConsole(),  object.GetSubscriptionManager()};
}

TEST_F(SubscriptionManagerTest, StartsWithItsOwnersContextOrNoneAndWithoutCommandsOrSubscriptions)
{
    const SubscriptionManager alone(nullptr);
    EXPECT_EQ(ContextOf(alone), std::vector<const void*>(8, nullptr));
    EXPECT_TRUE(alone.GetSubscriptions().empty());
    EXPECT_EQ(alone.GetSubscribeCommand(), nullptr);
    EXPECT_EQ(alone.GetUnsubscribeCommand(), nullptr);
    EXPECT_EQ(alone.GetResponseCallback(), nullptr);
    EXPECT_EQ(alone.GetFailureCallback(), nullptr);

    const SubscriptionManager owned(&Client());
    EXPECT_EQ(ContextOf(owned), ContextOf(Client()));
    EXPECT_NE(owned.GetManager(), nullptr);
    EXPECT_NE(owned.GetSettings(), nullptr);
    // Commands come only with the manager's attachment.
    EXPECT_EQ(owned.GetSubscribeCommand(), nullptr);
}

TEST_F(SubscriptionManagerTest, TheManagersAttachmentGivesItTheRegisteredCommandsAndItsContext)
{
    SubscriptionManager* subscriptions = Client().GetSubscriptionManager();
    ASSERT_NE(subscriptions, nullptr);
    EXPECT_EQ(subscriptions->GetManager(), &Client());
    EXPECT_EQ(subscriptions->GetSubscriptionManager(), subscriptions);
    ASSERT_NE(subscriptions->GetSubscribeCommand(), nullptr);
    EXPECT_EQ(subscriptions->GetSubscribeCommand()->GetName(), "subscribe");
    ASSERT_NE(subscriptions->GetUnsubscribeCommand(), nullptr);
    EXPECT_EQ(subscriptions->GetUnsubscribeCommand()->GetName(), "unsubscribe");
    // The objects the manager built after it carry it among their pointers.
    for (Nimbrel::Commands::BaseCommand* command : Client().GetCommands())
        EXPECT_EQ(command->GetSubscriptionManager(), subscriptions) << command->GetName();
    for (Nimbrel::Subscriptions::BaseSubscription* subscription : Client().GetSubscriptions())
        EXPECT_EQ(subscription->GetSubscriptionManager(), subscriptions) << subscription->GetChannel();

    SubscriptionManager late(nullptr);
    late.Attach(&Client());
    EXPECT_EQ(ContextOf(late), ContextOf(Client()));
    EXPECT_EQ(late.GetSubscribeCommand(), subscriptions->GetSubscribeCommand());
    EXPECT_EQ(late.GetUnsubscribeCommand(), subscriptions->GetUnsubscribeCommand());
}
}
