// The terms popup over the game's own layout and unit declarations, opened by the dialog manager's service
// checks over a save-slot record without the acceptance: its button stores the acceptance for saving
// and closes the popup it names, and a second acceptance changes nothing.
#include "Src/UI/Units/sh_PopupTermsOfService.h"

#include "Src/UI/Units/GameDialogsFixture.h"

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

class PopupTermsOfServiceTest : public TestSupport::GameDialogsFixture
{
protected:
    int32_t TermsField()
    {
        return TestSupport::ReadSaveI32(m_Saves.GetSlotBuffer(Skyhaul::DataIniter::kSlotName),
                                        TestSupport::SaveOffsets::kTermsAccepted);
    }
};

TEST_F(PopupTermsOfServiceTest, TheAcceptButtonStoresOneAndClosesThePopupItNames)
{
    ASSERT_EQ(TermsField(), 0);
    // Input reaches the popup only once it is in.
    const auto shown = [this] {
        const Skyhaul::BaseUnit* unit = Dialogs().FindUnit(PopupTermsOfService::kUnitId);
        return unit && unit->IsActive();
    };
    FramesUntil(shown);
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
