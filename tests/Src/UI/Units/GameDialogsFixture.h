// The game context over the game's own layouts and unit declarations, loaded as the states load them,
// with the bridge's stand-in answering that the server answered and a save module for the record.
// Frames run the shadow's and the dialog manager's part of the context's frame: the whole frame would
// save the record, and this save module has no save service.
#pragma once

#include "Src/GameAssetsRig.h"

#include "Core/Utilities/Rendering/sh_BackgroundShadowManager.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>

namespace TestSupport
{
class GameDialogsFixture : public testing::Test, protected HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::Nimbrel_Helper::SetServerAnswered(true);
        Skyhaul::Nimbrel_Helper::SetInstance(&m_Bridge);
        m_Context = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_Context->Init();
        BeforeUnits();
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
    // After the context's Init, before the unit declarations load.
    virtual void BeforeUnits() {}

    Skyhaul::DialogManager& Dialogs() { return *m_Context->GetDialogManager(); }
    std::string Top() { return Dialogs().GetTopUnitId() ? Dialogs().GetTopUnitId() : ""; }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            m_Context->GetBackgroundShadowManager()->Update(0.1f);
            Dialogs().Update(0.1f);
        }
    }
    // Frames until the check holds, 40 at most.
    void FramesUntil(const std::function<bool()>& reached)
    {
        for (int frame = 0; frame < 40 && !reached(); ++frame)
            Frames(1);
    }

    Orvane::CSaveModule m_Saves;
    Skyhaul::Nimbrel_Helper m_Bridge;
    std::unique_ptr<Skyhaul::GameContext> m_Context;
};
}
