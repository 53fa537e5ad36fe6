// The UI sample state: shows the sample unit of "Config/UI_Config.xml" through a UI manager, with a
// button, a check box, a switch and a slider that answer touches (mouse clicks in a window). The
// debug menu lists it; the start-up script data/UISample.lua opens it directly.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"

#include <memory>

namespace Orvane
{
class CInputBindingSet;
class CQuickNode;
namespace UI
{
class Manager;
class StateUnitTree;
struct InputIds;
}

class CAS_UISample : public IApplicationState
{
public:
    static constexpr const char* kUnitsFile = "Config/UI_Config.xml";

    CAS_UISample(CApplication* application, CAppConfig* config);
    ~CAS_UISample() override;
    // Reads the descriptors of its resource group once, so that the switch loads the group.
    void Prepare(const char*) override;
    // Loads the Units XML (fatal when it is missing), creates the sample units and shows the first.
    void Enter() override;
    void Leave() override;
    void HandleInput(float) override {}
    // The shown units, top first, take the frame's pointer actions.
    void OnMappedInput(CMappedInput& input) override;
    void Update(float dt) override;

    // Null while the state is not current.
    UI::Manager* GetManager() const { return m_Manager.get(); }

private:
    void Render();

    std::unique_ptr<UI::Manager> m_Manager;
    std::unique_ptr<UI::StateUnitTree> m_Tree;
    std::unique_ptr<UI::InputIds> m_InputIds;
    CInputBindingSet* m_Bindings = nullptr;
    CQuickNode* m_RenderNode = nullptr;
};
}
