// The slider item: its child controls, own actions and clones.
#include "Src/UI/Controllers/sh_SliderObject.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/Controllers/sh_NestedControl.h"

namespace Skyhaul
{
namespace
{
// Builds an item's child controls from the layout objects registered with it and passes resets and
// input on to them through m_Children. Each child's action is looked up while its object is
// registered, so an own action has to be added before that. Clone starts a fresh item over a
// copied host instead of copying children, actions or state. The size and offset getters measure
// the item for the list that places it.
constexpr const char* kSliderPropControl = "UI_Control";
constexpr const char* kSliderPropObjectId = "UI_ObjectID";
constexpr const char* kSliderPropAction = "UI_Action";
constexpr const char* kSliderItemSize = "ItemSize";
constexpr int kSliderItemStates[] = {SliderObject::StateLocked, SliderObject::StateUnlocked,
                                     SliderObject::StateCompleted};
}

// Reset looks these ids up through StateAt, so they have to be added before the first Reset.
SliderObject::SliderObject()
{
    AddState(StateLocked, "Locked");
    AddState(StateUnlocked, "Unlocked");
    AddState(StateCompleted, "Completed");
}

SliderObject::~SliderObject()
{
    // The children go first, so none is alive while the actions their copies were made from are
    // deleted. The table holds plain pointers, hence the delete for each entry.
    m_Children.clear();
    for (auto& entry : m_Actions)
        delete entry.value;
    m_Actions.Clear();
}

void SliderObject::Reset()
{
    // Hiding comes before Control::Reset and SetState, so whatever those two show stays visible,
    // even an object listed under several states.
    for (int id : kSliderItemStates)
        for (Orvane::Layout::IObject* object : StateAt(id).objects)
            object->SetVisible(false);
    Control::Reset();
    SetState(StateLocked, false);
    for (auto& entry : m_Children)
        entry.second->Reset();
}

void SliderObject::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_Visible || !m_Enabled || m_InputLocked)
        return;
    for (auto& entry : m_Children)
        entry.second->HandleInput(input);
}

void SliderObject::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                      Orvane::UI::Registry* registry)
{
    using Orvane::UI::GetStringPropertyValue;
    const char* id = GetStringPropertyValue(object, kSliderPropObjectId);
    if (GetStringPropertyValue(object, kSliderPropControl)) {
        std::unique_ptr<Orvane::UI::Control> child(CreateObjectControl(object, registry));
        if (!child)
            return;
        const char* actionName = GetStringPropertyValue(object, kSliderPropAction);
        const Orvane::UI::Action* prototype = actionName ? registry->FindAction(actionName) : nullptr;
        // The registry wins when both know the name. The child receives a copy, so the prototype
        // stays with its owner and can serve several children.
        if (!prototype)
            prototype = FindOwnAction(actionName);
        if (prototype)
            child->SetAction(Orvane::UI::CopyObjectAction(*prototype, object, nullptr, nullptr));
        InitObjectControl(child.get(), object, inputIds, registry);
        const std::string name = ChildName(id, child->GetNamePrefix());
        // Assigning to an existing slot destroys the earlier child but keeps its key. Map nodes do
        // not move, so the key's text stays valid for SetName while more children are added.
        auto& slot = m_Children[name];
        slot = std::move(child);
        // The map's key outlives the child, which reports itself by it.
        slot->SetName(m_Children.find(name)->first.c_str());
    } else if (Orvane::UI::TextIs(id, kSliderItemSize)) {
        m_ItemSizeObject = object;
    }
    // Also reached by the child controls' objects and the size object, which is still measured
    // while hidden.
    object->SetVisible(false);
}

std::string SliderObject::ChildName(const char* id, const char* prefix) const
{
    // An empty id counts as none. Generated names are checked against this item's children only,
    // so two items may use the same ones.
    if (id && *id)
        return id;
    return FirstFreeControlName(prefix, [this](const char* name) { return m_Children.count(name) > 0; });
}

SliderObject* SliderObject::Clone() const
{
    if (!m_HostObject)
        return nullptr;
    Orvane::Layout::IObject* host = m_HostObject->Clone();
    // The type check is what makes the cast valid; any other kind of host gives a null layout.
    auto* layout = host->GetTypeID() == Orvane::Layout::IObject::TypeScene
                       ? static_cast<Orvane::Layout::CSceneObject*>(host)->GetLayout()
                       : nullptr;
    // The virtual call keeps the subclass. Actions its constructor adds are there when Init runs;
    // those added to this item from outside are not carried over.
    SliderObject* item = CreateEmpty();
    item->Init(layout, m_InputIds, m_Registry);
    // Without a sub-layout the new item has no host of its own yet.
    if (!layout)
        item->m_HostObject = host;
    return item;
}

void SliderObject::AddAction(const char* name, const Orvane::UI::Action::Callable& callable)
{
    m_Actions.Add(name ? name : "", new Orvane::UI::Action(&callable));
}

void SliderObject::MoveBy(const Vector2& delta)
{
    if (!m_HostObject)
        return;
    const Vector2 offset = m_HostObject->GetOffset();
    m_HostObject->SetOffset(Vector2{offset.x + delta.x, offset.y + delta.y});
    m_HostObject->Refresh();
}

Vector2 SliderObject::ItemSize() const
{
    // Width and height come from the same object, so the two are never mixed between the size
    // object and the host.
    const Orvane::Layout::IObject* measure = m_ItemSizeObject ? m_ItemSizeObject : m_HostObject;
    return measure ? *measure->GetSize() : Vector2{0.0f, 0.0f};
}

float SliderObject::GetItemHeight() const
{
    return ItemSize().y;
}

float SliderObject::GetItemWidth() const
{
    return ItemSize().x;
}

Vector2 SliderObject::GetItemOffset() const
{
    // The host's own offset is not used as a fallback, because that is the item's position, which
    // MoveBy changes.
    return m_ItemSizeObject ? m_ItemSizeObject->GetOffset() : Vector2{0.0f, 0.0f};
}

Orvane::UI::Control* SliderObject::FindChild(const char* name) const
{
    // Uses find, not the index operator, so asking for an unknown name adds no empty child that
    // Reset or HandleInput would then call.
    const auto found = m_Children.find(name ? name : "");
    return found == m_Children.end() ? nullptr : found->second.get();
}

Orvane::UI::Action* SliderObject::FindOwnAction(const char* name) const
{
    // The table stores pointers, so Find returns the address of one. The null test covers objects
    // without an action name.
    Orvane::UI::Action* const* found = name ? m_Actions.Find(name) : nullptr;
    return found ? *found : nullptr;
}
}
