// The challenge timer made by its control factory: no logo and no challenge name until the layout
// object called "TimerLogo" is registered with it.
#include "Src/UI/sh_ChallengeTimer.h"

#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/ovProperty.h"
#include "Framework/UI/ovObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using LayoutTest::TestObject;
using Orvane::Layout::CStringProperty;
using Orvane::Layout::IObject;

// One test makes timers through the typed control factory, then offers a timer objects with
// different UI_ObjectID values and checks which one it holds on to. The fixture supplies the
// layout context those objects are built with.
class ChallengeTimerTest : public LayoutTest::ScreenFixture
{
};

TEST_F(ChallengeTimerTest, TheFactoryMakesATimerThatKeepsOnlyTheTimerLogoObject)
{
    const Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::ChallengeTimer> factory;
    std::unique_ptr<Orvane::UI::Control> control(factory.Create());
    auto* timer = dynamic_cast<Skyhaul::ChallengeTimer*>(control.get());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetTimerLogo(), nullptr);
    EXPECT_TRUE(timer->GetChallengeName().empty());
    std::unique_ptr<Skyhaul::ChallengeTimer> untyped(
        static_cast<Skyhaul::ChallengeTimer*>(factory.CreateUntyped()));
    EXPECT_EQ(untyped->GetTimerLogo(), nullptr);

    // "TimerLogo" has to stay last. Each object lives for one pass of the loop and may sit at the
    // same address as the one before, so a later case could compare equal to the pointer already
    // kept.
    const struct
    {
        const char* id;
        bool kept;
    } cases[] = {{"Background", false}, {"timerlogo", false}, {nullptr, false}, {"TimerLogo", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id ? c.id : "(no id)");
        TestObject object(IObject::TypeSprite, Context());
        if (c.id)
            object.GetProperties()->Add(new CStringProperty("UI_ObjectID", c.id));
        timer->OnObjectRegistered(&object, nullptr, nullptr);
        EXPECT_EQ(timer->GetTimerLogo() == &object, c.kept);
    }
}
}
