// The social buttons and the rate-the-app popup over the game's dialogs: the Facebook button's text
// for each login state, the popup's text, its buttons' pages and parameters, and the one thanks
// after the review page.
#include "Src/Social/SocialDialogsFixture.h"

#include "Core/Event/sh_Event.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Platform/AppDelegate.h"
#include "Plinth/PlinthPlatform.h"
#include "Sdk/Social/Social.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Social/LinkPlatform.h"
#include "Src/Social/sh_RateApp.h"
#include "Src/Social/sh_SocialButtons.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Skyhaul::StandInLog;

constexpr const char* kRatePopup = "Popup_RateApp";

class SocialButtonsTest : public TestSupport::SocialDialogsFixture
{
protected:
    void SetUp() override
    {
        SocialDialogsFixture::SetUp();
        Plinth::Platform::SetPlatform(&m_Platform);
    }
    void TearDown() override
    {
        // The platform is a global pointer to a member of this fixture, so it is cleared before
        // that member is destroyed.
        Plinth::Platform::SetPlatform(nullptr);
        Social::Reset();
        SocialDialogsFixture::TearDown();
    }
    void ReturnToTheGame()
    {
        // Takes the registered event by its name and hands it to the popup. The unit has to exist
        // even after it was closed, since the popup is dereferenced here; a unit of another type
        // would make the reference cast throw.
        const Skyhaul::Event* activate = Skyhaul::EventHelper::GetInstance()->GetEvent("ACTIVATE_APP");
        ASSERT_NE(activate, nullptr);
        // This rig's bus has no application dispatcher: the popup hears the event directly.
        dynamic_cast<Skyhaul::RateApp&>(*Dialogs().FindUnit(kRatePopup)).HandleEvent(*activate);
    }
    // Counts the notifications whose logged call has both the expected beginning and the thanks
    // text, so other notifications do not disturb the number. Each comparison adds 0 or 1.
    static int Thanks()
    {
        int count = 0;
        for (const std::string& call : StandInLog::GetCalls())
            count += call.rfind("NotificationManager::AddNotification(1, 3", 0) == 0 &&
                     call.find("Thank you for rating Skyhaul!") != std::string::npos;
        return count;
    }

    TestSupport::LinkPlatform m_Platform;
};

TEST_F(SocialButtonsTest, TheFacebookButtonShowsTheLoginAsPlainText)
{
    // The percent signs show that the name is never used as a format: "100% Ace %s" must appear as
    // it is. With a login but no name, the button leaves its text alone, which the "-" stands for.
    const struct
    {
        const char* name;
        const char* answers;
        const char* shown;
    } cases[] = {
        {"logged out", "{}", "Login to FB"},
        {"logged in, a name with a percent sign", R"({"facebook": {"loggedIn": true, "userId": "fb-7",
                                                     "userName": "100% Ace %s"}})",
         "fb-7\n100% Ace %s"},
        {"logged in without a name", R"({"facebook": {"loggedIn": true, "userId": "fb-7"}})", "-"},
    };
    Skyhaul::BaseUnit& sample = Open(kSampleUnit);
    auto& button = ControlOf<Skyhaul::FBButton>(sample, "FB");
    auto* layout = static_cast<Orvane::Layout::CSceneObject*>(button.GetHostObject())->GetLayout();
    auto* text =
        dynamic_cast<Orvane::Layout::CTextObject*>(Skyhaul::FindLayoutChildById(layout, "TextObject"));
    ASSERT_NE(text, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One button serves all the cases, so the text is set back to "-" each time. Without this,
        // the last case would still show the name from the case before it, and an untouched text
        // could not be recognised.
        KettleCore::Utilities::TextHelper::SetPlainText(text, "-");
        // The answers must be replaced before Reset, which is when the button takes up the login
        // state.
        Social::SetAnswersPath(m_Dir.WriteFile("social.json", c.answers));
        button.Reset();
        EXPECT_EQ(TextOf(text), c.shown);
    }
}

TEST_F(SocialButtonsTest, TheRatePopupNamesTheServiceAndThanksOnceAfterTheReviewPage)
{
    Skyhaul::BaseUnit& popup = Open(kRatePopup);
    EXPECT_EQ(TextOf(Skyhaul::FindLayoutChildById(popup.GetLayout(), "Text")),
              "Tell other pilots: rate us on Harbrook Market!");

    // Closed without rating: no thanks.
    StandInLog::Clear();
    // Closing is tried first, so that the return to the game afterwards shows that the thanks
    // depend on the rating and not on the popup having been open.
    Press(ControlOf<Orvane::UI::Control>(popup, "CloseButton"));
    EXPECT_TRUE(WaitGone(kRatePopup));
    ReturnToTheGame();
    EXPECT_EQ(Thanks(), 0);
    EXPECT_TRUE(m_Platform.links.empty());

    // Rated: the review page, the popup closed, one thanks however often the game comes back.
    Press(ControlOf<Orvane::UI::Control>(Open(kRatePopup), "RateButton"));
    // Exactly one page was opened in the whole test, as closing the popup earlier added none.
    EXPECT_EQ(m_Platform.links, std::vector<std::string>{Platform::GetLaunchSettings().bundle.reviewPageUrl});
    EXPECT_TRUE(WaitGone(kRatePopup));
    ReturnToTheGame();
    ReturnToTheGame();
    // The log has not been cleared since the start, so this total covers all three returns: none
    // after closing, one after rating, and none for the repeat.
    EXPECT_EQ(Thanks(), 1);
}

TEST_F(SocialButtonsTest, EveryPressOfThePopupsButtonsStartsFromTheLayoutsParameters)
{
    for (const char* id : {"CloseButton", "RateButton"}) {
        SCOPED_TRACE(id);
        // Both buttons normally just close the popup, so a target unit that shows up can only come
        // from the parameters changed below.
        auto& button = ControlOf<Orvane::UI::Control>(Open(kRatePopup), id);
        // What a press leaves in the parameters it ran with is gone by the next press.
        button.GetAction()->GetParameters()->SetTargetUnit("Options");
        Press(button);
        // Seeing the other unit proves that the change reached the press. Otherwise the later
        // checks would pass without testing anything.
        FramesUntil([this] { return IsShown("Options"); });
        EXPECT_TRUE(IsShown("Options")) << "this press ran with what the action held";
        Close("Options");
        // Pressed twice, with the popup opened and the button looked up afresh each time: the
        // first press must not see the changed target, and the second must not see anything left
        // by the first.
        for (int again = 0; again < 2; ++again) {
            Press(ControlOf<Orvane::UI::Control>(Open(kRatePopup), id));
            EXPECT_TRUE(WaitGone(kRatePopup));
            EXPECT_FALSE(IsShown("Options"));
        }
    }
}
}
