// The base of every game screen and popup: a private clone of a 2D layout scene whose object
// properties name its controls, actions, object movers and marked parts; a four-state activation
// cycle whose fades move, scale, rotate and tint the whole layout through the Spine slot "Fade_In";
// input for the controls while active; screen and button analytics; the scene's resources held
// around activation; and the objects kept clear of the screen notch. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovLuaExposed.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/ovNameTable.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvane
{
class CSpineAnimation;
namespace Layout
{
class CSoundObject;
class CSpineAnimObject;
class IObject;
}
}

namespace KettleCore::Utilities
{
class AnimatedObjectManager;
}

namespace Skyhaul
{
class BaseUnit : public Orvane::UI::Unit, public Orvane::LuaExposed<BaseUnit>
{
public:
    using Callable = Orvane::UI::Action::Callable;
    using ControlMap = std::map<std::string, Orvane::UI::Control*>;
    using NotchMap = std::map<Orvane::Layout::IObject*, Vector2>;

    static constexpr const char* kDefaultFadeResource = "SpineAnim:GUI.GeneralFrame.Animations.GeneralFrame";
    static constexpr const char* kFadeSlot = "Fade_In";
    static constexpr const char* kFadeInAnimation = "Fade_In";
    static constexpr const char* kFadeOutAnimation = "Fade_Out";
    // Nested scenes of this asset are searched for controls without being asked to.
    static constexpr const char* kGeneralFrameScene = "Layout2D:GUI.GeneralFrame.GeneralFrame";
    static constexpr const char* kStartScreenId = "StartScreen";

    BaseUnit();
    ~BaseUnit() override;

    // The engine unit's operations, in its order.
    void Init(const char* name, const char* resourceName, Orvane::CResourceManager* resources,
              Orvane::UI::Registry* registry, Orvane::UI::InputIds* inputIds) override;
    // False unless input is enabled and the unit is active; every scroller first, in creation order,
    // then the controls from the last created.
    bool ProcessInput(Orvane::CMappedInput& input) override;
    // False while inactive.
    bool Update(float dt) override;
    void Activate(bool fade) override;
    // Does not play the fade-out; StartFadeOut does.
    void Deactivate(bool fade) override;
    void Unload() override;
    bool IsActive() const override { return m_State == StateActive; }
    bool IsInactive() const override { return m_State == StateInactive; }
    bool IsActivating() const override { return m_State == StateActivating; }
    bool IsDeactivating() const override { return m_State == StateDeactivating; }
    Orvane::CResourceLayout2D* GetLayoutResource() const override { return m_Scene; }
    Orvane::Layout::CLayout2D* GetLayout() const override { return m_Layout.get(); }
    Orvane::UI::Control* GetControl(const char* id) const override;
    const char* GetName() const override { return m_Id.c_str(); }

    // The game's own hooks, in this order.
    // After the controls are built.
    virtual void OnLayoutCreated() {}
    // Enables input and resets every control.
    virtual void OnActivate();
    virtual void StartObjectMovers();
    // Every object mover gives the object back the transform it had before it moved it.
    virtual void RestoreObjectMover(Orvane::Layout::IObject* object);
    // Hides the dialog manager's top unit when it is active.
    virtual void OnBack();
    virtual bool HasBackCallback() const { return static_cast<bool>(m_BackCallback); }
    virtual void OnPause() {}
    virtual void OnResume() {}
    // A value outside 0..3 is caught by the next Update.
    virtual void SetState(int state);
    virtual void RequestResources();
    virtual void ReleaseResources(bool flush, bool destroyLayout);
    virtual void CreateLayout();
    // Also forgets the notch objects, which it deletes.
    virtual void DestroyLayout();

    const char* GetId() const { return m_Id.c_str(); }
    Orvane::CResourceLayout2D* GetScene() const { return m_Scene; }
    int GetState() const { return m_State; }

    // Registers a clone of the callable; the first registration of a name stays in force. Controls
    // bound later find it when the registry has no action of that name.
    void AddAction(const char* name, const Callable& callable);
    template <typename T>
    void AddAction(const char* name, T* object, void (T::*method)(Orvane::UI::ActionParameters*))
    {
        AddAction(name, Orvane::FunctionMember<void, T, Orvane::UI::ActionParameters*>(object, method));
    }
    // Found ignoring case; null when the unit has none of that name.
    Orvane::UI::Action* FindAction(const char* name) const;

    // Takes ownership. An id already present keeps its entry; the control still takes input.
    void AddControl(const char* id, Orvane::UI::Control* control);
    // Forgets the control without deleting it; nothing for an unknown id.
    void RemoveControl(const char* id);
    Orvane::UI::Control* GetControlAt(size_t index) const { return m_ControlList[index]; }
    // In creation order, the scroller left out.
    std::vector<Orvane::UI::Control*> GetControls() const { return m_ControlList; }
    // By id, the scroller included.
    const ControlMap& GetControlMap() const { return m_Controls; }
    // The last scroller created; a unit may have several, and all of them take input.
    Orvane::UI::Control* GetScroller() const { return m_Scroller; }
    const std::vector<Orvane::UI::Control*>& GetScrollers() const { return m_Scrollers; }

    void SetArguments(const char* arguments);
    const char* GetArguments() const { return m_Arguments.c_str(); }

    bool IsPopup() const { return m_Popup; }
    void SetAsPopup(bool popup) { m_Popup = popup; }
    // An overlay lets input through to the units below it.
    bool IsOverlay() const { return m_Overlay; }
    void SetOverlay(bool overlay) { m_Overlay = overlay; }
    bool IsTrackingAnalytics() const { return m_TrackingAnalytics; }
    int32_t GetAnalyticsVersion() const { return m_AnalyticsVersion; }
    void SetAnalytics(bool tracking, int32_t version);

    bool IsInputEnabled() const { return m_InputEnabled; }
    void EnableInput() { m_InputEnabled = true; }
    void DisableInput() { m_InputEnabled = false; }
    bool IsPaused() const { return m_Paused; }
    // OnPause or OnResume only when the value changes.
    void SetPaused(bool paused);
    void SetLoadResourcesOnActivate(bool load) { m_LoadResourcesOnActivate = load; }
    bool LoadsResourcesOnActivate() const { return m_LoadResourcesOnActivate; }
    Orvane::CResourceManager* GetResources() const { return m_Resources; }
    bool HoldsActivationResources() const { return m_ResourcesHeld; }
    bool IgnoresBackButton() const { return m_IgnoreBackButton; }
    void SetIgnoreBackButton(bool ignore) { m_IgnoreBackButton = ignore; }
    // Called by the back button instead of the dialog manager's own handling.
    void SetBackCallback(std::function<bool()> callback) { m_BackCallback = std::move(callback); }
    bool CallBackCallback() const { return m_BackCallback && m_BackCallback(); }

    // True when a fade-out started: the unit's own player, else the object movers' "Fade_Out".
    bool StartFadeOut();
    bool IsFadeOutFinished() const;
    // Instances of the prototype; null removes the player.
    void SetFadeInAnimation(Orvane::CSpineAnimation* prototype);
    void SetFadeOutAnimation(Orvane::CSpineAnimation* prototype);
    Orvane::CSpineAnimation* GetFadeInAnimation() const { return m_FadeIn.get(); }
    Orvane::CSpineAnimation* GetFadeOutAnimation() const { return m_FadeOut.get(); }

    // Every top-level object moved by the delta.
    void MoveLayoutObjects(const Vector2& delta);
    // The marked objects at their collected offsets, moved clear of the notch; applying again does
    // not add up.
    void ApplyNotchOffsets();
    const NotchMap& GetRightNotchObjects() const { return m_RightNotchObjects; }
    const NotchMap& GetLeftNotchObjects() const { return m_LeftNotchObjects; }
    // Objects with an "Occasion" are shown only in the saved occasion; "none" keeps its visibility.
    void ApplyOccasion();
    const std::vector<Orvane::Layout::IObject*>& GetObjectMovers() const { return m_ObjectMovers; }
    const std::vector<Orvane::Layout::IObject*>& GetOccasionObjects() const { return m_OccasionObjects; }

    // The layout binding (sh_BaseUnit_Binding.cpp): every top-level object of the layout in index
    // order, and one object, which units call for objects they add at run time.
    void BuildControls(Orvane::Layout::CLayout2D* layout, const char* unitName,
                       Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                       Orvane::UI::InputIds* inputIds);
    void BindLayoutObject(Orvane::Layout::IObject* object, const char* unitName,
                          Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                          Orvane::UI::InputIds* inputIds);
    // The id of the unit whose layout objects are being bound, for the errors that the controls built
    // meanwhile report about their layouts (which come in downloaded packages too); null otherwise.
    static const char* GetBindingUnitId();

    // The script method table "LuaExposed.Skyhaul::BaseUnit" (sh_BaseUnit_lua.cpp); a unit reaches the
    // scripts as its one cached handle.
    static const Orvane::LuaClassDef& GetLuaClassDef();
    // Script operations. A control id that names no control is logged: the position reads (0, 0)
    // and the action is not set.
    void SetActionFunction(const char* controlId, const char* name, const Orvane::LuaObject& data,
                           const Orvane::LuaObject& function);
    void RunScriptAction(Orvane::UI::ActionParameters* parameters);
    Vector2 GetControlPosition(const char* controlId) const;
    float GetControlPositionX(const char* controlId) const { return GetControlPosition(controlId).x; }
    float GetControlPositionY(const char* controlId) const { return GetControlPosition(controlId).y; }
    // Switches the smart button's hold mode; an id that names no smart button is logged.
    void SetIsControlHoldButton(const char* controlId, bool hold);

protected:
    // The input's activation callback while a control handles input.
    void OnControlActivated(const char* controlId);
    // A layout object of the kind its id asks for; null, logged with the unit and the id, for another
    // kind (layouts come in downloaded packages too).
    Orvane::Layout::CSpineAnimObject* SpineObjectOf(Orvane::Layout::IObject* object, const char* id) const;
    Orvane::Layout::CSoundObject* SoundObjectOf(Orvane::Layout::IObject* object, const char* id) const;
    // The layout root's objects whose "UI_ObjectID" begins with "Sound", by id; one of another kind is
    // logged and left out.
    std::map<std::string, Orvane::Layout::CSoundObject*> CollectSoundObjects() const;
    // Each layout object that has a "UI_ObjectID", with that id, in the layout's order; nothing
    // without a layout.
    void
    ForEachIdentifiedObject(const std::function<void(Orvane::Layout::IObject*, const char*)>& visit) const;
    // For an overlay drawn in the flight scene's space: the layout's root scaled by the shared world
    // matrix's vertical scale on both axes and placed at its translation.
    void FitRootToWorld();
    // Asks the dialog manager to hide this unit; nothing without one.
    void HideThroughDialogs(bool fade);

private:
    // A clone of the scene's loaded layout with its controls, hidden.
    void BuildLayout();
    void CollectNotchObjects();
    void ResetControls();
    void LoadFadePlayers();
    void DeleteFadePlayers();
    void UnregisterObjectMovers();
    // The fade player's slot geometry as the root's parent transform; true while it plays on.
    bool StepFadePlayer(Orvane::CSpineAnimation* player, float dt);
    void SendUnitEvent(const char* name) const;
    void ReportScreen(const char* event, const char* buttonId) const;
    // The control's copy of the action its object names, the registry's before the unit's own; with
    // the suffix "_Secondary", the second action's.
    Orvane::UI::Action* CopyBoundAction(Orvane::Layout::IObject* object, const char* unitName,
                                        Orvane::CResourceManager* resources, Orvane::UI::Registry* registry,
                                        const char* suffix = "") const;

    Orvane::CNameTable<Orvane::UI::Action*> m_Actions;
    std::string m_Arguments;
    ControlMap m_Controls;
    std::vector<Orvane::UI::Control*> m_ControlList;
    std::vector<std::string> m_TrackedButtons;
    Orvane::UI::Control* m_Scroller = nullptr;
    std::vector<Orvane::UI::Control*> m_Scrollers;
    Orvane::CResourceLayout2D* m_Scene = nullptr;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    bool m_LayoutDeferred = true;
    bool m_InputEnabled = true;
    bool m_Overlay = false;
    bool m_Paused = false;
    bool m_Popup = false;
    bool m_TrackingAnalytics = false;
    int32_t m_AnalyticsVersion = 0;
    bool m_IgnoreBackButton = false;
    bool m_LoadResourcesOnActivate = true;
    bool m_ResourcesHeld = false;
    int32_t m_State = StateInactive;
    std::string m_Id = "Uninitialised";
    KettleCore::Utilities::AnimatedObjectManager* m_AnimatedObjects = nullptr;
    std::vector<Orvane::Layout::IObject*> m_ObjectMovers;
    std::vector<Orvane::Layout::IObject*> m_OccasionObjects;
    std::unique_ptr<Orvane::CSpineAnimation> m_FadeIn;
    std::unique_ptr<Orvane::CSpineAnimation> m_FadeOut;
    std::function<bool()> m_BackCallback;
    Orvane::UI::Registry* m_Registry = nullptr;
    Orvane::UI::InputIds* m_InputIds = nullptr;
    // The manager given to Init, the one the game's assets live in.
    Orvane::CResourceManager* m_Resources = nullptr;
    NotchMap m_RightNotchObjects;
    NotchMap m_LeftNotchObjects;
    std::unordered_map<std::string, std::pair<Orvane::LuaObject, Orvane::LuaObject>> m_ScriptActions;
    // The fade resource is reported once when it is missing.
    bool m_FadeResourceReported = false;
};
}
