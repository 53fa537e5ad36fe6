// The item control of the game's lists and carousels: a control over the sub-layout of its host object
// that builds child controls from the objects carrying "UI_Control", offers its own named actions to
// them, adds the states "Locked", "Unlocked" and "Completed", tells its size to the list that places
// it, can be locked against input while its list scrolls, and can be cloned into more items. Many
// item classes derive from it. Main thread only.
#pragma once

#include "Framework/Core/ovNameTable.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Control.h"

#include <map>
#include <memory>
#include <string>

namespace Skyhaul
{
class SliderObject : public Orvane::UI::Control
{
public:
    enum ItemState
    {
        StateLocked = 5,
        StateUnlocked = 6,
        StateCompleted = 7,
    };

    using ChildMap = std::map<std::string, std::unique_ptr<Orvane::UI::Control>>;

    SliderObject();
    ~SliderObject() override;

    // The states' objects of 5, 6 and 7 hidden as well, state 5 without animation, the children reset
    // in name order.
    void Reset() override;
    // To every child in name order while the item is visible, enabled and not input locked.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "SliderObject-"; }
    // An object with "UI_Control" becomes a child control, with the registry's action of its "UI_Action"
    // or else the item's own, under its "UI_ObjectID" or the first free prefix-number name ("%s%d" of
    // the child's prefix); a later child of a name replaces the earlier one. A class the registry does
    // not know is skipped and its object left alone. "ItemSize" becomes the item size object. Every
    // other object is hidden: Reset shows what belongs.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // A new item of the same class over a copy of the host object, with the same input ids and
    // registry. The caller places the copy (GetHostObject of the new item) into a layout, which owns it.
    // Null without a host object.
    virtual SliderObject* Clone() const;
    // An action the children can name in their "UI_Action"; the item owns it. Names ignore case, and a
    // name added again is not found.
    void AddAction(const char* name, const Orvane::UI::Action::Callable& callable);
    template <typename T>
    void AddAction(const char* name, T* object, void (T::*method)(Orvane::UI::ActionParameters*))
    {
        AddAction(name, Orvane::FunctionMember<void, T, Orvane::UI::ActionParameters*>(object, method));
    }

    // Adds delta to the host object's Offset and refreshes the host; nothing without a host.
    void MoveBy(const Vector2& delta);
    // The final size of the "ItemSize" object, or of the host object without one; 0 without either.
    float GetItemHeight() const;
    float GetItemWidth() const;
    // The "ItemSize" object's Offset; (0, 0) without one.
    Vector2 GetItemOffset() const;

    // While locked the children get no input, so a press made before the lock never clicks.
    void SetInputLocked(bool locked) { m_InputLocked = locked; }
    bool IsInputLocked() const { return m_InputLocked; }
    const ChildMap& GetChildren() const { return m_Children; }
    // Null when no child has that name.
    Orvane::UI::Control* FindChild(const char* name) const;
    Orvane::Layout::IObject* GetItemSizeObject() const { return m_ItemSizeObject; }

protected:
    // The object the item is made of: subclasses return their own class.
    virtual SliderObject* CreateEmpty() const { return new SliderObject; }

private:
    Orvane::UI::Action* FindOwnAction(const char* name) const;
    // The object's UI_ObjectID, or else the first prefix-number name no child has.
    std::string ChildName(const char* id, const char* prefix) const;
    Vector2 ItemSize() const;

    ChildMap m_Children;
    Orvane::CNameTable<Orvane::UI::Action*> m_Actions;
    Orvane::Layout::IObject* m_ItemSizeObject = nullptr;
    bool m_InputLocked = false;
};
}
