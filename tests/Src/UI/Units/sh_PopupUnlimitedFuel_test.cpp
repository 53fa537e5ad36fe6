// The unlimited-fuel popup over the game's own layout and the game context's notice: which hour text
// each bought time shows, that a showing takes the bought time so the notice asks no more, and that
// either answer of the bridge closes the popup.
#include "Src/UI/Units/sh_PopupUnlimitedFuel.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Src/GameAssetsRig.h"
#include "Src/Map/sh_BoughtUnlimitedFuelNotice.h"
#include "Src/Network/sh_NimbrelCommandListeners.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::PopupUnlimitedFuel;

constexpr const char* kUnlimitedFuelLayout = "Layout2D:GUI.Units.Popup_UnlimitedFuel";

// Each test gets a headless game, a real game context and m_Bridge installed as the helper's
// instance, so the test itself can give the answers that the popup waits for.
class PopupUnlimitedFuelTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        // The states are static and outlast a fixture, so they are reset here as well as at the
        // end of TearDown.
        Skyhaul::StateChanger::ResetStates();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        // The groups are loaded before the context exists, because the tests then load the popup's
        // layout through its dialog manager.
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Context->Init();
        // The helper gets the address of a fixture member, so TearDown has to take it back before
        // the fixture is destroyed.
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Notice = m_Context->GetBoughtUnlimitedFuelNotice();
        ASSERT_NE(m_Notice, nullptr);
    }
    void TearDown() override
    {
        // The context goes first, while the bridge and the game rig still stand, so whatever its
        // units do on destruction still finds them. The static helper, its answers and the log are
        // cleared afterwards for the next test.
        m_Context.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
    }

    Skyhaul::DialogManager& Dialogs() { return *m_Context->GetDialogManager(); }
    // The top unit id is null when no unit is on top. It becomes an empty string here, because
    // building a std::string from null is undefined.
    std::string Top() { return Dialogs().GetTopUnitId() ? Dialogs().GetTopUnitId() : ""; }
    // Made through the game's factory row, as the dialog manager makes it.
    PopupUnlimitedFuel* Popup()
    {
        // The cast gives null when the factory made another class, so each caller asserts the
        // result before using it.
        return dynamic_cast<PopupUnlimitedFuel*>(
            Dialogs().LoadUnit(PopupUnlimitedFuel::kUnitId, kUnlimitedFuelLayout, "UnlimitedFuelPopup"));
    }
    static Orvane::Layout::CTextObject* Text(PopupUnlimitedFuel& popup, const char* id)
    {
        // Null when the id is missing or belongs to an object that is not a text.
        return dynamic_cast<Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), id));
    }

    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
    // Borrowed from m_Context and dangling once that is reset.
    Skyhaul::BoughtUnlimitedFuelNotice* m_Notice = nullptr;
};

// One popup goes through all rows, so each showing must undo the visibility left by the one
// before. The zero row checks that a showing with nothing bought falls back to the one-hour text.
TEST_F(PopupUnlimitedFuelTest, TheBoughtHoursPickTheTextAndTheShowingTakesThem)
{
    const struct
    {
        uint64_t bought;
        bool oneHour;
        // Null where the text for several hours must stay hidden.
        const char* hours;
    } cases[] = {
        {1, true, nullptr},
        {24, false, "24 hours of unlimited fuel"},
        {0, true, nullptr},
        {2, false, "2 hours of unlimited fuel"},
        // Beyond the text's int: the largest, not the low 32 bits (5).
        {(uint64_t(1) << 32) + 5, false, "2147483647 hours of unlimited fuel"},
    };
    PopupUnlimitedFuel* popup = Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(Text(*popup, "TimeRemain_1H"), nullptr);
    ASSERT_NE(Text(*popup, "TimeRemain_XH"), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bought);
        // Set again for each row, because the previous showing took the time down to zero.
        m_Notice->SetBoughtTime(c.bought);
        // Activated directly, without the manager's queue or any frames: the texts must be right
        // as soon as the call returns.
        popup->Activate(false);
        EXPECT_EQ(Text(*popup, "TimeRemain_1H")->IsVisible(), c.oneHour);
        EXPECT_EQ(Text(*popup, "TimeRemain_XH")->IsVisible(), c.hours != nullptr);
        if (c.hours)
            EXPECT_STREQ(Text(*popup, "TimeRemain_XH")->GetText(), c.hours);
        EXPECT_EQ(m_Notice->GetBoughtTime(), 0u);
        popup->Deactivate(false);
    }
}

TEST_F(PopupUnlimitedFuelTest, AfterOneShowingTheNoticeAsksNoMore)
{
    using Names = std::vector<std::string>;
    m_Notice->SetBoughtTime(24);
    // With 24 hours waiting, one update is enough to queue the popup.
    m_Notice->Update(0.1f);
    ASSERT_EQ(Dialogs().GetQueuedPopups(), Names{PopupUnlimitedFuel::kUnitId});
    Dialogs().FlushPendingUnits();
    PopupUnlimitedFuel* popup = Popup();
    ASSERT_NE(popup, nullptr);
    popup->Activate(false);
    popup->Deactivate(false);
    // The list below is empty only if the first request has left the queue and neither of these
    // updates queued another.
    m_Notice->Update(0.1f);
    m_Notice->Update(0.1f);
    EXPECT_EQ(Dialogs().GetQueuedPopups(), Names{});
}

TEST_F(PopupUnlimitedFuelTest, SubmitAsksForTheStartAndEitherAnswerHidesThePopup)
{
    // The second round also shows that the popup can be shown and can ask again after an earlier
    // answer.
    for (const bool success : {true, false}) {
        SCOPED_TRACE(success);
        PopupUnlimitedFuel* popup = Popup();
        ASSERT_NE(popup, nullptr);
        m_Notice->SetBoughtTime(3);
        Dialogs().ShowPopup(Skyhaul::BoughtUnlimitedFuelNotice::kUnlimitedFuelPopup);
        // Shown through the manager this time, so it needs frames to reach the top. The limit of
        // 40 frames of 0.1 s gives it 4 s and makes a popup that does not appear a failure instead
        // of an endless loop.
        for (int frame = 0; frame < 40 && Top() != PopupUnlimitedFuel::kUnitId; ++frame)
            m_Context->Update(0.1f);
        ASSERT_EQ(Top(), PopupUnlimitedFuel::kUnitId);
        Skyhaul::StandInLog::Clear();

        // Despite its name, this handler sends the request and leaves the popup open. The five
        // frames below, half a second, would reveal a popup that closed without waiting.
        popup->OnHide(nullptr);
        EXPECT_TRUE(Skyhaul::StandInLog::Contains(
            "Nimbrel_Helper::ActivateUnlimitedFuel(activate-unlimited-fuel, {})"));
        for (int frame = 0; frame < 5; ++frame)
            m_Context->Update(0.1f);
        EXPECT_EQ(Top(), PopupUnlimitedFuel::kUnitId) << "open until the answer comes";

        Skyhaul::GetUnlimitedFuelActivateListener& answers = m_Bridge.GetUnlimitedFuelListener();
        EXPECT_TRUE(answers.HasCallbacks()) << "the popup holds its request's token";
        if (success)
            answers.OnSuccess(nlohmann::json::object());
        else
            answers.OnFail(nlohmann::json::object(), nullptr);
        EXPECT_FALSE(answers.HasCallbacks()) << "one answer per request";
        // Two seconds, enough for the hiding to finish before the popup is checked as inactive.
        for (int frame = 0; frame < 20; ++frame)
            m_Context->Update(0.1f);
        EXPECT_NE(Top(), PopupUnlimitedFuel::kUnitId);
        EXPECT_TRUE(popup->IsInactive());
    }
}

// Without the bridge nothing is sent, and nothing would close the popup.
TEST_F(PopupUnlimitedFuelTest, SubmitWithoutTheBridgeSendsNothing)
{
    PopupUnlimitedFuel* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // Removed after the popup is loaded, so the handler itself has to cope with a missing
    // instance. m_Bridge still exists, and its listener can be checked for a callback that should
    // not be there.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
    Skyhaul::StandInLog::Clear();
    popup->OnHide(nullptr);
    EXPECT_TRUE(Skyhaul::StandInLog::GetCalls().empty());
    EXPECT_FALSE(m_Bridge.GetUnlimitedFuelListener().HasCallbacks());
}
}
