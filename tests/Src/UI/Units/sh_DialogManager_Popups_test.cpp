// The dialog manager's popups over the fixture's units: the one queue every popup request waits in,
// the service errors and the session restart after them, the checks of the bridge's state, the shop's
// tabs, the automatic shop and the account deletion; then the back button and the navigation after a
// flight.
#include "Src/UI/Units/DialogManagerFixture.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Network/Privacy/sh_PrivacyAdmob.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Offers/sh_OfferSlider.h"
#include "Src/Shop/sh_ShopMenu.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DialogPopupsTest
{
namespace
{
using DialogTest::DialogManagerTest;
using Orvane::UI::ActionParameters;
using Skyhaul::DialogManager;
using Skyhaul::Nimbrel_Helper;
using Skyhaul::StandInLog;

// Answers the platform's message box as a scripted run does and holds the keyboard's text.
class PopupsPlatform : public Plinth::Platform::CNullPlatform
{
public:
    int ShowMessageDialog(const char*, const char* message, const char**, unsigned count) override
    {
        messages.emplace_back(message ? message : "");
        return answer < static_cast<int>(count) ? answer : 0;
    }
    int answer = 0;
    std::vector<std::string> messages;
};

class DialogPopups : public DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        manager.RequestResource(
            LoadLayout(
                "Layout2D:Deletion", "Deletion",
                LayoutTest::LayoutXml(
                    "1.8", UITest::ControlObject("Delete", "Layout2D:Skin", "DialogProbe", "0;0",
                                                 UITest::StringProperty("UI_ObjectID", "DeleteAccount")))),
            false, false);
        Plinth::Platform::SetPlatform(&m_Platform);
        StandInLog::Clear();
        PassStartScreen();
    }
    void TearDown() override
    {
        Plinth::Platform::SetPlatform(nullptr);
        Skyhaul::PrivacyAdmob::SetConsentFormShowing(false);
        Skyhaul::ConsentPopupPending = false;
        DialogManagerTest::TearDown();
    }
    void Frame(float dt = 0.0f) { m_Dialogs->Update(dt); }
    void Close(const char* unit)
    {
        ActionParameters hide = Request(unit, "");
        m_Dialogs->FinishHideUnit(&hide);
    }
    std::vector<std::string> Queued() const { return m_Dialogs->GetQueuedPopups(); }
    bool ConfirmedOnTop() const
    {
        const char* top = m_Dialogs->GetTopUnitId();
        return top && std::string(top) == "Popup_ConfirmedPlayerDeletion";
    }

    PopupsPlatform m_Platform;
};

using Names = std::vector<std::string>;

TEST_F(DialogPopups, APopupIsQueuedOnceAndOpensOnePerFrameHighestFirstNeverOverAnother)
{
    Show("Menu");
    EXPECT_TRUE(m_Dialogs->ShowPopup(DialogManager::kPopupTermsOfService));
    EXPECT_TRUE(m_Dialogs->ShowPopup(DialogManager::kPopupTermsOfService))
        << "queued already, still accepted";
    EXPECT_EQ(Queued(), Names{"Popup_TermsOfService"});
    m_Dialogs->FlushPendingUnits();

    // 22 and 45 in one frame: the later id first, the other once it has closed.
    EXPECT_TRUE(m_Dialogs->ShowPopup(22));
    EXPECT_TRUE(m_Dialogs->ShowPopup(45));
    EXPECT_EQ(Queued(), (Names{"Popup_FinalRank", "Popup_CoinsNotEnough"}));
    Frame();
    EXPECT_EQ(Shown(), "Menu Popup_FinalRank");
    Frame();
    EXPECT_EQ(Shown(), "Menu Popup_FinalRank") << "never over another popup";
    // A request for the popup on top is dropped at once.
    EXPECT_TRUE(m_Dialogs->ShowPopup(45));
    EXPECT_EQ(Queued(), Names{"Popup_CoinsNotEnough"});
    Close("Popup_FinalRank");
    Frame();
    EXPECT_EQ(Shown(), "Menu Popup_CoinsNotEnough");

    // Ids without a popup, and any request while units are blocked, are refused.
    EXPECT_FALSE(m_Dialogs->ShowPopup(36));
    EXPECT_FALSE(m_Dialogs->ShowPopup(DialogManager::kPopupCount));
    m_Dialogs->SetUnitsBlocked(true);
    EXPECT_FALSE(m_Dialogs->ShowPopup(24));
    m_Dialogs->SetUnitsBlocked(false);
    EXPECT_EQ(DialogManager::GetPopupName(53), "Popup_QuitConfirmation");
    EXPECT_EQ(DialogManager::GetPopupName(36), "");
}

TEST_F(DialogPopups, TheShopHoldsBackTheGamesPopupsButNotTheServicesNorTheResourcesAdded)
{
    const struct
    {
        int id;
        bool opens;
    } cases[] = {{24, true}, {45, false}, {44, true}};
    for (const auto& c : cases) {
        const std::string name(DialogManager::GetPopupName(c.id));
        SCOPED_TRACE(name);
        Show("Shop");
        ASSERT_STREQ(m_Dialogs->GetTopUnitId(), "Shop");
        // The shop is a popup in this fixture; the game's is not, or nothing would open over it.
        m_Dialogs->FindUnit("Shop")->SetAsPopup(false);
        ASSERT_TRUE(m_Dialogs->ShowPopup(c.id));
        Frame();
        EXPECT_EQ(Shown(), c.opens ? "Shop " + name : "Shop");
        EXPECT_EQ(Queued(), c.opens ? Names{} : Names{name});
        if (c.opens) {
            Close(name.c_str());
            Close("Shop");
        } else {
            // It opens once the shop has closed.
            Close("Shop");
            Frame();
            EXPECT_EQ(Shown(), name);
            Close(name.c_str());
        }
        Frame();
    }
}

TEST_F(DialogPopups, ServiceErrorsWaitOnePerCodeAndTheLastOneClosedRestartsTheSession)
{
    m_Dialogs->QueueErrorMessage({700, "Failed to open game config file.", "local"});
    m_Dialogs->QueueErrorMessage({700, "again", "local"});
    m_Dialogs->QueueErrorMessage({12, "Too many requests", "server"});
    ASSERT_EQ(m_Dialogs->GetErrorQueue().size(), 2u);

    // Refused while units are blocked: the entry goes back to the front, and shows once they are free.
    m_Dialogs->SetUnitsBlocked(true);
    Frame();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(m_Dialogs->IsErrorPopupShown());
    ASSERT_EQ(m_Dialogs->GetErrorQueue().size(), 2u);
    EXPECT_EQ(m_Dialogs->GetErrorQueue().front().code, 700);
    m_Dialogs->SetUnitsBlocked(false);
    Frame();
    EXPECT_EQ(Shown(), "Popup_ErrorMessage");
    EXPECT_TRUE(m_Dialogs->IsErrorPopupShown());
    Frame();
    EXPECT_EQ(m_Dialogs->GetErrorQueue().size(), 1u) << "the next waits for the first to close";

    Close("Popup_ErrorMessage");
    EXPECT_FALSE(StandInLog::Contains("Nimbrel_Helper::RestartSession()")) << "another error waits";
    // A unit just closed is shown again only once it has let go of its scene, a frame later: the entry
    // waits meanwhile.
    Frame();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(m_Dialogs->GetErrorQueue().size(), 1u);
    Frame();
    EXPECT_EQ(Shown(), "Popup_ErrorMessage");
    EXPECT_TRUE(m_Dialogs->GetErrorQueue().empty());
    Close("Popup_ErrorMessage");
    EXPECT_TRUE(StandInLog::Contains("Nimbrel_Helper::RestartSession()"));
}

TEST_F(DialogPopups, TheBridgesStateDecidesWhichPopupTheDialogManagerRaises)
{
    const struct
    {
        const char* name;
        bool bridge;
        bool answered;
        bool clockWrong;
        bool terms;
        bool consentPending;
        Names queued;
        bool consentShown;
    } cases[] = {
        {"no bridge", false, false, false, true, false, {"Popup_RequestNotResponding"}, false},
        {"no answer yet", true, false, true, false, false, {"Popup_RequestNotResponding"}, false},
        {"a wrong clock", true, true, true, false, false, {"Popup_InvalidDate"}, false},
        {"terms not accepted", true, true, false, false, true, {"Popup_TermsOfService"}, false},
        {"a consent request", true, true, false, true, true, {}, true},
        {"all well", true, true, false, true, false, {}, false},
    };
    Show("Menu");
    m_Dialogs->FindUnit("Menu")->SetAsPopup(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Dialogs->FlushPendingUnits();
        StandInLog::Clear();
        Nimbrel_Helper::SetInstance(c.bridge ? &m_Bridge : nullptr);
        Nimbrel_Helper::SetServerAnswered(c.answered);
        Nimbrel_Helper::SetDeviceClockWrong(c.clockWrong);
        Skyhaul::SavesHelper::SetTermsAccepted(c.terms ? 1 : 0);
        Skyhaul::ConsentPopupPending = c.consentPending;
        // The popup on top keeps the queue waiting, so the requests stay to be seen.
        Frame();
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(StandInLog::Contains("PrivacyAdmob::ShowConsent()"), c.consentShown);
        EXPECT_EQ(Skyhaul::ConsentPopupPending, c.consentPending && !c.consentShown);
    }
    // While the consent form shows it is not asked for again.
    Skyhaul::ConsentPopupPending = true;
    Skyhaul::PrivacyAdmob::SetConsentFormShowing(true);
    StandInLog::Clear();
    Frame();
    EXPECT_FALSE(StandInLog::Contains("PrivacyAdmob::ShowConsent()"));
}

// A client still making its first connection has not failed: the popup of a server that does not
// answer waits for an attempt to open the session to fail.
TEST_F(DialogPopups, TheNoAnswerPopupWaitsForTheClientsFailedAttempt)
{
    TestSupport::MemoryPlatform platform;
    Nimbrel_Helper client(platform, Skyhaul::ServicesConfig());
    Nimbrel_Helper::SetInstance(&client);
    Show("Menu");
    m_Dialogs->FindUnit("Menu")->SetAsPopup(true);
    Frame();
    EXPECT_EQ(Queued(), Names{});
    client.OnOpenSessionFailure(nullptr, nullptr);
    Frame();
    EXPECT_EQ(Queued(), Names{"Popup_RequestNotResponding"});
    Nimbrel_Helper::SetInstance(&m_Bridge);
}

TEST_F(DialogPopups, TheShopOpensOnItsDefaultTabOrTheOneAsked)
{
    auto* shop = dynamic_cast<Skyhaul::ShopMenu*>(Unit("Shop"));
    ASSERT_NE(shop, nullptr);
    ActionParameters enter = Request("", "Shop", false);
    m_Dialogs->EnterShop(&enter);
    EXPECT_EQ(shop->GetPendingTab(), "Coins");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Shop");

    // From the shop itself the request switches it in place.
    ActionParameters fuel = Request("", "Shop", false);
    fuel.SetArguments("Fuel");
    m_Dialogs->EnterShop(&fuel);
    EXPECT_EQ(shop->GetPendingTab(), "Fuel");

    Show("Popup");
    ActionParameters showIn = Request("Popup", "", false);
    m_Dialogs->ShowInShop(&showIn);
    EXPECT_EQ(shop->GetPendingTab(), "Gems");
    PastFade();
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Shop") << "the requesting popup is gone";
}

// The shop's offers for the automatic shop: a running popup offer that started after the last check,
// with a slide in the shop.
class DialogPopupOffers : public DialogPopups
{
protected:
    static constexpr int32_t kPopupOffer = 41;

    void SetUp() override
    {
        DialogPopups::SetUp();
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_Scripts = std::make_unique<TestSupport::OfferScriptsRig>(&m_Offers);
        Nimbrel_Helper::SetServerTimeMs(5000000);
    }
    void TearDown() override
    {
        m_Scripts.reset();
        m_Server.reset();
        Skyhaul::OfferManager::SetInstance(nullptr);
        DialogPopups::TearDown();
    }
    void RunPopupOffer()
    {
        Skyhaul::Offers::OfferData offer = TestSupport::OfferScriptsRig::Offer(kPopupOffer);
        offer.popup = true;
        offer.startTime = 4000;
        TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers, offer);
        auto* shop = dynamic_cast<Skyhaul::ShopMenu*>(Unit("Shop"));
        ASSERT_NE(shop, nullptr);
        shop->AddOfferSlider(kPopupOffer, new Skyhaul::OfferSlider);
        ASSERT_TRUE(m_Offers.HasNewPopupOffers());
    }

    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_Scripts;
};

TEST_F(DialogPopupOffers, OnTheMapTheShopOpensAfterThreeSecondsWithANewOfferAndOnlyOnce)
{
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map");
    ASSERT_NO_FATAL_FAILURE(RunPopupOffer());
    // Time while the server manager still prepares offers does not count.
    m_Server->SetOffer(42, TestSupport::OfferScriptsRig::Offer(42));
    Skyhaul::EventHelper::SendEvent("OFFER_CHANGED", "ID", 42);
    ASSERT_TRUE(m_Offers.HasPendingOffers());
    for (int i = 0; i < 10; ++i)
        Frame(0.5f);
    // One offer a frame: the popup offer's own announcement, then the other one.
    m_Offers.Update(0.0f);
    m_Offers.Update(0.0f);
    ASSERT_FALSE(m_Offers.HasPendingOffers());
    for (int i = 0; i < 6; ++i)
        Frame(0.5f);
    EXPECT_EQ(Shown(), "") << "3.0 s reached, the shop opens in the next frame";
    Frame(0.5f);
    EXPECT_EQ(Shown(), "Shop");
    Close("Shop");
    for (int i = 0; i < 10; ++i)
        Frame(0.5f);
    EXPECT_EQ(Shown(), "") << "once per run";
}

TEST_F(DialogPopupOffers, WithoutANewOfferTheAutomaticShopIsGivenUpAfterFiveSeconds)
{
    Skyhaul::EventHelper::SendEvent("SessionStarted", "Name", "Map");
    for (int i = 0; i < 11; ++i)
        Frame(0.5f);
    ASSERT_NO_FATAL_FAILURE(RunPopupOffer());
    for (int i = 0; i < 10; ++i)
        Frame(0.5f);
    EXPECT_EQ(Shown(), "");
}

TEST_F(DialogPopups, TheAccountIsDeletedOnlyWithDeleteTyped)
{
    Show("Popup_ConfirmPlayerDeletion");
    Orvane::UI::Control* remove =
        m_Dialogs->FindUnit("Popup_ConfirmPlayerDeletion")->GetControl("DeleteAccount");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->IsEnabled()) << "disabled on activation";
    Orvane::Layout::IObject* object =
        m_Dialogs->FindUnit("Popup_ConfirmPlayerDeletion")->GetLayout()->GetObject(0);
    const float y = object->GetOffset().y;
    const struct
    {
        const char* typed;
        bool enabled;
    } cases[] = {{"delete", false}, {"DELETE", true}, {"DELETE ", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Skyhaul::EventHelper::SendEvent("OSK_VISIBILITY_CHANGED", "isVisible", true);
        EXPECT_FLOAT_EQ(object->GetOffset().y, y + DialogManager::kKeyboardLift);
        Plinth::Platform::SetKeyboardText(c.typed);
        Skyhaul::EventHelper::SendEvent("OSK_VISIBILITY_CHANGED", "isVisible", false);
        EXPECT_FLOAT_EQ(object->GetOffset().y, y);
        EXPECT_EQ(remove->IsEnabled(), c.enabled);
        // The action looks at the text again.
        ActionParameters press = Request("Popup_ConfirmPlayerDeletion", "");
        m_Dialogs->ConfirmAccountDeletion(&press);
        EXPECT_EQ(ConfirmedOnTop(), c.enabled);
        if (c.enabled)
            Close("Popup_ConfirmedPlayerDeletion");
    }
}

TEST_F(DialogPopups, TheDeletionDialogDeletesOnlyWhenItsDeleteButtonIsPressedWithDeleteTyped)
{
    const struct
    {
        int answer;
        const char* typed;
        bool deleted;
    } cases[] = {{0, "DELETE", false}, {1, "DELETE", true}, {1, "delete", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + " " + c.typed);
        Show("Popup_DeletePlayer");
        m_Platform.answer = c.answer;
        Plinth::Platform::SetKeyboardText(c.typed);
        ActionParameters press = Request("Popup_DeletePlayer", "");
        m_Dialogs->DeleteAccount(&press);
        EXPECT_FALSE(m_Dialogs->FindUnit("Popup_DeletePlayer")->IsActive()) << "finished at once";
        EXPECT_EQ(ConfirmedOnTop(), c.deleted);
        if (c.deleted)
            Close("Popup_ConfirmedPlayerDeletion");
        Frame();
    }
    EXPECT_EQ(m_Platform.messages.size(), 3u);
    // Not from another popup.
    Show("Popup");
    ActionParameters press = Request("Popup", "");
    m_Dialogs->DeleteAccount(&press);
    EXPECT_EQ(m_Platform.messages.size(), 3u);
}
// A shown unit that is unloaded leaves the stack, the top and the engine's list first.
TEST_F(DialogPopups, UnloadingAShownUnitTakesItOffTheStackFirst)
{
    Show("Menu");
    Show("Popup");
    EXPECT_TRUE(m_Dialogs->UnloadUnit("Popup"));
    EXPECT_EQ(m_Dialogs->FindUnit("Popup"), nullptr);
    EXPECT_EQ(Stack(), "Menu");
    EXPECT_EQ(Shown(), "Menu");
    EXPECT_STREQ(m_Dialogs->GetTopUnitId(), "Menu");
    EXPECT_FALSE(m_Dialogs->UnloadUnit("Popup"));
    Frame();
    EXPECT_EQ(Shown(), "Menu");
}
}
}
