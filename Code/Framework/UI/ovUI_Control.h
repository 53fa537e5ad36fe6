// The base of every interactive element: a view over the objects of a small layout (the
// sub-layout of a scene object) that sorts them, by the UI_ properties designers put on them, into
// visual states, touch-sensitive active areas, always-on objects and objects started when the
// control fires. The control never owns or deletes layout objects. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{
class CMappedInput;
namespace Layout
{
class CLayout2D;
class IObject;
}
}

namespace Orvane::UI
{
class Action;
class Registry;

// Input action ids of the pointer, the press and the release; -1 until the game fills them. One
// record is shared by every unit and control.
struct InputIds
{
    int32_t Pointer = -1;
    int32_t Press = -1;
    int32_t Release = -1;
};

using ObjectList = std::vector<Layout::IObject*>;

struct ControlState
{
    int id = 0;
    std::string name;
    ObjectList objects;
    ObjectList enterObjects;
    ObjectList exitObjects;
};

// Told of a control's new checked, on or slider value. The control owns its listener.
template <typename T> class ChangeListener
{
public:
    virtual ~ChangeListener() = default;
    virtual void OnChange(T value) = 0;
};

class Control
{
public:
    enum EState
    {
        StateIdle = 0,
        StateFocused = 1,
        StateHover = 2,
        StateActive = 3,
        StateDisabled = 4,
    };
    static constexpr int kDefaultStateCount = 5;

    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Hides the default states' objects, shows the always-on objects as the control is visible,
    // clears the press and goes to Idle without animation.
    virtual void Reset();
    virtual void HandleInput(CMappedInput& input) = 0;
    virtual void Update(float dt) = 0;
    virtual const char* GetNamePrefix() const = 0;
    virtual void OnObjectRegistered(Layout::IObject* object, InputIds* inputIds, Registry* registry) = 0;
    // Derived controls read their host's settings here; nothing in the base.
    virtual void OnLayoutAttached() {}

    // A state with an id already present replaces that state under both indexes.
    void AddState(int id, const char* name);
    // The state of that id or name; null when there is none.
    ControlState* FindState(int id) const;
    ControlState* FindState(const char* name) const;

    // Registers the direct children of the layout's root (the host being the layout's parent
    // object), then OnLayoutAttached and Reset. Null layout: no host, no objects.
    void Init(Layout::CLayout2D* layout, InputIds* inputIds, Registry* registry);
    void RegisterObjects(Layout::CLayout2D* layout);
    void RegisterObject(Layout::IObject* object, InputIds* inputIds, Registry* registry);

    // The state must exist (fatal otherwise).
    void AddStateObject(int stateId, Layout::IObject* object);
    void AddEnterStateObject(int stateId, Layout::IObject* object);
    void AddActiveArea(Layout::IObject* object);
    // Hides the object, then keeps it as always-on.
    void AddAlwaysOnObject(Layout::IObject* object);

    // Leaves the current state's objects hidden and shows the new state's as the control is
    // visible; with animate, the old state's ExitState and the new state's EnterState objects start.
    void SetState(int stateId, bool animate);
    int GetState() const { return m_CurrentState; }
    // Each object visible exactly when the control is visible and show is true.
    void ShowObjects(const ObjectList& objects, bool show);

    // Shows or hides the current state's and the always-on objects; nothing else.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    // A disabled control ignores input and fails every hit test.
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    bool IsPressed() const { return m_Pressed; }
    bool IsHeld() const { return m_Held; }
    bool IsInside() const { return m_Inside; }

    // Clamped to [0, 1]; given to the host object, which is refreshed.
    void SetAlpha(float alpha);
    float GetAlpha() const { return m_Alpha; }

    // Takes ownership; the previous action is destroyed.
    void SetAction(Action* action);
    Action* GetAction() const { return m_Action.get(); }
    // Starts the action objects, then executes the action; nothing without an action.
    void ExecuteAction();

    // Restarts animated sprites, starts effects, plays sounds and Spine animations; skips the rest.
    static void StartObjects(const ObjectList& objects);
    static void MoveObjectsTo(const ObjectList& objects, const Vector2& position);

    // Whether the point (layout units) falls in an active area of a visible, enabled control.
    bool HitTest(const Vector2& point) const;
    // HitTest of the first of the frame's pointer, press and release records there is; false without
    // one or without input ids.
    bool HitTestInput(const CMappedInput& input) const;

    Layout::IObject* GetHostObject() const { return m_HostObject; }
    // Not copied: the text must outlive the control.
    void SetName(const char* name) { m_Name = name ? name : ""; }
    const char* GetName() const { return m_Name; }

    const ObjectList& GetActiveAreas() const { return m_ActiveAreas; }
    const ObjectList& GetAlwaysOnObjects() const { return m_AlwaysOnObjects; }
    const ObjectList& GetActionObjects() const { return m_ActionObjects; }

protected:
    // Whether an engine control takes input this frame: input ids present, visible and enabled.
    bool AcceptsInput() const;
    ControlState& StateAt(int stateId) const;

    ObjectList m_ActiveAreas;
    ObjectList m_AlwaysOnObjects;
    ObjectList m_ActionObjects;
    std::map<int, std::unique_ptr<ControlState>> m_StatesById;
    std::map<std::string, ControlState*> m_StatesByName;
    Layout::IObject* m_HostObject = nullptr;
    bool m_Visible = true;
    bool m_Enabled = true;
    bool m_Inside = false;
    bool m_Pressed = false;
    bool m_Held = false;
    float m_Alpha = 1.0f;
    Registry* m_Registry = nullptr;
    InputIds* m_InputIds = nullptr;
    std::unique_ptr<Action> m_Action;
    int m_CurrentState = StateIdle;
    const char* m_Name = "";
};
}
