// The upgrade dialog of one galley apparatus (unit "ApparatusUpgrade"), opened with the apparatus name:
// the dialog base over the script table "ApparatusManager" and the location's apparatus picture scene,
// with the auto-cooker panel. An apparatus may have an auto-cooker, a second apparatus that works by
// itself, sold through an offer and switched on and off here; the dialog leads from the regular
// apparatus to its auto-cooker and back by reopening itself for the other one once it has closed.
// Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Units/sh_UpgradeDialog.h"

#include <string>

namespace Orvane
{
class CResourceBase;
}

namespace Skyhaul
{

class ApparatusUpgradeDialog : public UpgradeDialog, public EventHandler
{
public:
    static constexpr const char* kHandlerName = "ApparatusUpgradeDialog";
    static constexpr const char* kUnitName = "ApparatusUpgrade";
    static constexpr const char* kItemTable = "ApparatusManager";
    static constexpr const char* kParameterList = "ApparatusUpgradesParameterList";
    static constexpr const char* kPictureSceneFormat = "Scene:Environments.Location_%02d.ApparatusUpgrades";
    static constexpr const char* kShowAutoCooker = "AutoCookerDialogShow";
    static constexpr const char* kHideAutoCooker = "AutoCookerDialogHide";
    static constexpr const char* kSwitchOnControl = "AutoCookerOn";
    static constexpr const char* kSwitchOffControl = "AutoCookerOff";
    static constexpr const char* kSwitchFrame = "AutoCookerOnOffButton";
    static constexpr const char* kSwitchOnAction = "AutoCookerSwitchOn";
    static constexpr const char* kSwitchOffAction = "AutoCookerSwitchOff";
    static constexpr const char* kOfferRemovedEvent = "AutoCookerOfferRemoved";

    ApparatusUpgradeDialog();
    ~ApparatusUpgradeDialog() override;

    // The panel's actions first: the layout's controls take copies of the unit's actions when bound.
    void CreateLayout() override;
    void Activate(bool fade) override;
    // Once hidden: reopens the unit for the linked apparatus when a dialog button asked for it.
    void Unload() override;
    // Binds the apparatus scripts and the pictures; a location without its picture scene, or a layout
    // without "ApparatusFrame", is refused with one logged line and sells nothing.
    void OnLayoutCreated() override;
    void RequestResources() override;
    void OnUpgrade(Orvane::UI::ActionParameters* parameters) override;

    int32_t HandleEvent(const Orvane::CEvent& event) override;

    void RefreshAutoCookerPanel();

    bool IsReturningToRegular() const { return m_ReturnToRegular; }
    bool IsOpeningAutoCooker() const { return m_OpenAutoCooker; }

private:
    void AddPanelActions();
    void OnHideAutoCooker(Orvane::UI::ActionParameters* parameters);
    void OnShowAutoCooker(Orvane::UI::ActionParameters* parameters);
    void OnSwitchOn(Orvane::UI::ActionParameters* parameters);
    void OnSwitchOff(Orvane::UI::ActionParameters* parameters);
    void Switch(bool on);
    void ShowSwitch(bool visible);

    bool m_ReturnToRegular = false;
    bool m_OpenAutoCooker = false;
};
}
