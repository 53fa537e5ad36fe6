// The engine's default unit: clones its layout resource, makes one control per scene object of the
// root that names a registered UI_Control class, and fades in and out over 0.2 s.
#pragma once

#include "Framework/UI/ovUI_Unit.h"

#include <map>
#include <memory>
#include <string>

namespace Orvane::Layout
{
class IObject;
}

namespace Orvane::UI
{
class BasicUnit : public Unit
{
public:
    using ControlMap = std::map<std::string, Control*>;

    static constexpr float kDefaultFadeTime = 0.2f;

    BasicUnit();
    ~BasicUnit() override;

    // A missing or unloaded resource leaves the unit without layout and controls.
    void Init(const char* name, const char* resourceName, CResourceManager* resources, Registry* registry,
              InputIds* inputIds) override;
    // While active, every control's HandleInput in id order.
    bool ProcessInput(CMappedInput& input) override;
    // The layout, the controls in id order, then the fade.
    bool Update(float dt) override;
    void Activate(bool fade) override;
    void Deactivate(bool fade) override;
    void Unload() override {}
    bool IsActive() const override { return m_State == StateActive; }
    bool IsInactive() const override { return m_State == StateInactive; }
    bool IsActivating() const override { return m_State == StateActivating; }
    bool IsDeactivating() const override { return m_State == StateDeactivating; }
    CResourceLayout2D* GetLayoutResource() const override { return m_LayoutResource; }
    Layout::CLayout2D* GetLayout() const override { return m_Layout.get(); }
    Control* GetControl(const char* id) const override;
    const char* GetName() const override { return m_Name.c_str(); }

    int GetState() const { return m_State; }
    float GetFadeValue() const { return m_FadeValue; }
    float GetFadeTime() const { return m_FadeTime; }
    void SetFadeTime(float seconds) { m_FadeTime = seconds; }
    // Controls by the class names "Button", "Slider", "CheckBox" and "Switch".
    const ControlMap& GetButtons() const { return m_Buttons; }
    const ControlMap& GetSliders() const { return m_Sliders; }
    const ControlMap& GetCheckBoxes() const { return m_CheckBoxes; }
    const ControlMap& GetSwitches() const { return m_Switches; }
    const std::map<std::string, std::unique_ptr<Control>>& GetControls() const { return m_Controls; }
    // Takes a control made after the layout (a clone of an item, say) under the id, replacing the one of
    // that id; it is named by the id and gets input and updates like the built ones.
    Control* AddControl(const std::string& id, std::unique_ptr<Control> control);

private:
    void BuildControls(CResourceManager* resources, Registry* registry, InputIds* inputIds);
    std::string MakeControlId(const Control& control, Layout::IObject* object) const;
    void SetState(int state);
    void ApplyFade();
    void ResetControls();

    ControlMap m_Buttons;
    ControlMap m_Sliders;
    ControlMap m_CheckBoxes;
    ControlMap m_Switches;
    std::map<std::string, std::unique_ptr<Control>> m_Controls;
    CResourceLayout2D* m_LayoutResource = nullptr;
    std::unique_ptr<Layout::CLayout2D> m_Layout;
    int m_State = StateInactive;
    float m_FadeValue = 0.0f;
    float m_FadeTime = kDefaultFadeTime;
    std::string m_Name = "Uninitialised";
};
}
