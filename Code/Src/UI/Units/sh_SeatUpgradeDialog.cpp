// The seat upgrade dialog's binding, resources and purchase. The refresh is in
// sh_SeatUpgradeDialog_Refresh.cpp.
#include "Src/UI/Units/sh_SeatUpgradeDialog.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/Upgrades/sh_UpgradeManager.h"

#include <cstdio>
#include <cstring>

namespace Skyhaul
{
namespace
{
constexpr const char* kSeatUpgradeDialogObjectId = "UI_ObjectID";
}

SeatUpgradeDialog::SeatUpgradeDialog() = default;

SeatUpgradeDialog::~SeatUpgradeDialog()
{
    ReleaseResources(false, true);
    m_ClassNameTexts.clear();
}

void SeatUpgradeDialog::OnLayoutCreated()
{
    UpgradeDialog::OnLayoutCreated();
    m_ClassNameTexts.clear();
    // The class names take the place of the base's single name, which must never be written.
    m_NameText = nullptr;
    m_ClassLevelMaxFn = m_UpgradeHelper.GetTableField("GetClassUpgradeLevelMax");
    m_ClassParameterTableFn = m_UpgradeHelper.GetTableField("GetClassUpgradeParameterTable");
    m_ClassCoinCostFn = m_UpgradeHelper.GetTableField("GetClassUpgradeCoinCost");
    m_ClassGemCostFn = m_UpgradeHelper.GetTableField("GetClassUpgradeGemCost");
    Orvane::Layout::CLayout2D* layout = GetLayout();
    if (!IsLayoutAccepted() || !layout)
        return;
    // The display layout is placed by it: without it the dialog sells nothing.
    if (!m_ApparatusFrame) {
        Plinth::Log("SeatUpgradeDialog %s: refused: the layout has no \"ApparatusFrame\"\n", GetId());
        RefuseLayout();
        return;
    }

    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        const char* id = GetObjectStringProperty(object, kSeatUpgradeDialogObjectId, nullptr);
        if (id && std::strcmp(id, kNameTextId) == 0)
            m_ClassNameTexts.emplace(GetObjectIntProperty(object, kClassProperty, -1), object);
    }

    const auto* scene =
        dynamic_cast<Orvane::CResourceLayout2D*>(FindLocationScene(kPictureSceneFormat, m_Location));
    if (scene && scene->GetLayout()) {
        m_PictureLayout.reset(scene->GetLayout()->Clone());
    } else {
        char name[64];
        std::snprintf(name, sizeof name, kPictureSceneFormat, m_Location);
        Plinth::Log("SeatUpgradeDialog %s: location %d has no loaded picture scene %s; it shows no "
                    "pictures\n",
                    GetId(), m_Location, name);
    }
    InsertDisplayLayout(kDisplayRootName);
}

Orvane::Layout::IObject* SeatUpgradeDialog::GetClassNameText(int32_t classNumber) const
{
    const auto found = m_ClassNameTexts.find(classNumber);
    return found != m_ClassNameTexts.end() ? found->second : nullptr;
}

void SeatUpgradeDialog::RequestResources()
{
    RequestPictureTree(FindLocationScene(kPictureSceneFormat, m_Location));
    UpgradeDialog::RequestResources();
}

void SeatUpgradeDialog::ReleaseResources(bool flush, bool destroyLayout)
{
    UpgradeDialog::ReleaseResources(flush, destroyLayout);
    // A layout that outlives the release keeps its names, as the base keeps its bindings.
    if (!GetLayout())
        m_ClassNameTexts.clear();
}

// A refused payment has queued its popup with the manager; the dialog shows the unchanged level again.
void SeatUpgradeDialog::OnUpgrade(Orvane::UI::ActionParameters*)
{
    if (m_NextLevel == -1)
        return;
    if (!IsLayoutAccepted() || !m_UpgradeManager) {
        Plinth::Log("SeatUpgradeDialog %s: %s; level %d of class %d is not bought\n", GetId(),
                    IsLayoutAccepted() ? "no upgrade manager" : "its layout was refused", m_NextLevel,
                    m_ClassNumber);
        return;
    }
    ReleaseLevelObjects();
    ReturnItemPictures();
    const bool refused = m_UpgradeManager->UpgradeSeats(m_Location, m_ClassNumber, m_NextLevel);
    FinishUpgrade(refused ? UpgradeManager::kPaymentRefused : UpgradeManager::kUpgraded);
}
}
