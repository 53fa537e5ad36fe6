// The terms popup over the game's own layout and unit declarations, opened by the dialog manager's service
// checks over a save-slot record without the acceptance: its button stores the acceptance for saving
// and closes the popup it names, and a second acceptance changes nothing.
#include "Src/UI/Units/sh_PopupTermsOfService.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace
{
using Skyhaul::PopupTermsOfService;

class PopupTermsOfServiceTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::Nimbrel_Helper::SetServerAnswered(true);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Context->Init();
        // The game's unit declarations, which the states load in the game.
        tinyxml2::XMLDocument units;
        ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", units), tinyxml2::XML_SUCCESS);
        m_Context->GetUIManager()->LoadUnits(units, m_Resources);
    }
    void TearDown() override
    {
        m_Context.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StandInLog::Clear();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
    }

    Skyhaul::DialogManager& Dialogs() { return *m_Context->GetDialogManager(); }
    std::string Top() { return Dialogs().GetTopUnitId() ? Dialogs().GetTopUnitId() : ""; }
    int32_t TermsField()
    {
        return TestSupport::ReadSaveI32(m_Saves.GetSlotBuffer(Skyhaul::DataIniter::kSlotName),
                                        TestSupport::SaveOffsets::kTermsAccepted);
    }
    // The shadow's and the dialog manager's part of the context's frame: the whole frame would save the
    // record, and this save module has no save service.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            m_Context->GetBackgroundShadowManager()->Update(0.1f);
            Dialogs().Update(0.1f);
        }
    }

    Orvane::CSaveModule m_Saves;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
};

TEST_F(PopupTermsOfServiceTest, TheAcceptButtonStoresOneAndClosesThePopupItNames)
{
    ASSERT_EQ(TermsField(), 0);
    // Input reaches the popup only once it is in.
    const auto shown = [this] {
        const Skyhaul::BaseUnit* unit = Dialogs().FindUnit(PopupTermsOfService::kUnitId);
        return unit && unit->IsActive();
    };
    for (int frame = 0; frame < 40 && !shown(); ++frame)
        Frames(1);
    ASSERT_EQ(Top(), PopupTermsOfService::kUnitId) << "the service checks open it";
    ASSERT_TRUE(shown());
    auto* popup = dynamic_cast<PopupTermsOfService*>(Dialogs().FindUnit(PopupTermsOfService::kUnitId));
    ASSERT_NE(popup, nullptr) << "the configuration names the class";
    Orvane::UI::Control* accept = popup->GetControl("AcceptButton");
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(accept->GetAction(), nullptr);
    EXPECT_STREQ(accept->GetAction()->GetParameters()->GetActiveUnit(), PopupTermsOfService::kUnitId);
    Skyhaul::SavesHelper* settings = m_Context->GetSavesHelper();
    ASSERT_NE(settings, nullptr);

    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        settings->SetDirty(false);
        accept->ExecuteAction();
        EXPECT_EQ(TermsField(), 1);
        EXPECT_TRUE(Skyhaul::SavesHelper::IsTermsAccepted());
        EXPECT_TRUE(settings->IsDirty());
        Frames(20);
        EXPECT_NE(Top(), PopupTermsOfService::kUnitId);
        EXPECT_TRUE(popup->IsInactive());
    }
}
}
