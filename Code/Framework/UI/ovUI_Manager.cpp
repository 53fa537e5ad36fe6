// The UI manager, its unit stack and the Units XML.
#include "Framework/UI/ovUI_Manager.h"

#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovLayout2DRenderer.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Button.h"
#include "Framework/UI/ovUI_CheckBox.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Slider.h"
#include "Framework/UI/ovUI_StateUnitTree.h"
#include "Framework/UI/ovUI_Switch.h"
#include "Framework/UI/ovUI_Utils.h"

#include <tinyxml2.h>

#include <algorithm>
#include <utility>

namespace Orvane::UI
{
namespace
{
constexpr const char* kPropActionTarget = "UI_Action_Target";
// Draws none of the optional object kinds (dummy, graph, sound, mask and the rest).
constexpr uint32_t kStackTypeMask = 0;

// One list for all managers, made on first use. It holds plain pointers and owns nothing, so a
// unit must leave it before being destroyed, or Update would call into freed memory.
std::vector<Unit*>& UnloadList()
{
    static std::vector<Unit*> list;
    return list;
}

void PutOnUnloadList(Unit* unit)
{
    std::vector<Unit*>& list = UnloadList();
    // A unit can be closed again while it still waits; a second entry would make Update unload it
    // twice.
    if (std::find(list.begin(), list.end(), unit) == list.end())
        list.push_back(unit);
}

void TakeOffUnloadList(const Unit* unit)
{
    std::vector<Unit*>& list = UnloadList();
    list.erase(std::remove(list.begin(), list.end(), unit), list.end());
}

// A missing attribute reads as empty text, as a std::string must not be built from null.
std::string Text(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// Null when there is no resource manager, no resource of that name, or one that is not a script.
CScript* FindScript(CResourceManager* resources, const char* name)
{
    auto* resource = resources ? dynamic_cast<IScriptResource*>(resources->GetResource(name)) : nullptr;
    return resource ? resource->GetScript() : nullptr;
}

using ManagerAction = FunctionMember<void, Manager, ActionParameters*>;
}

ActionDescription::ActionDescription(std::string id, const char* target, const char* script)
    : ID(std::move(id)), Target(target ? target : ""), Script(script ? script : "")
{}

Manager::StackEntry::StackEntry() = default;
Manager::StackEntry::~StackEntry() = default;

Manager::Manager() : m_Registry(std::make_unique<Registry>())
{
    m_Registry->SetDefaultUnitClass(Registry::kDefaultUnitClass);
    m_Registry->SetDefaultUnitFactory(new GenericTypedFactory<Unit, BasicUnit>());
    m_Registry->RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
    m_Registry->RegisterControlFactory("CheckBox", new GenericTypedFactory<Control, CheckBox>());
    m_Registry->RegisterControlFactory("Switch", new GenericTypedFactory<Control, UI::Switch>());
    m_Registry->RegisterControlFactory("Slider", new GenericTypedFactory<Control, Slider>());
    // The names are lookup keys: an Action element in the XML whose ID is "Close" sets the target
    // or script of the action registered here under that name.
    m_Registry->RegisterAction("Switch", ManagerAction(this, &Manager::Switch));
    m_Registry->RegisterAction("Overlay", ManagerAction(this, &Manager::Overlay));
    m_Registry->RegisterAction("Close", ManagerAction(this, &Manager::Close));
}

// Taken down from user to used: the draw lists point into the stack entries, the entries point to
// units, and the units' controls keep a plain pointer to the registry, which therefore goes last.
Manager::~Manager()
{
    m_Renderers.clear();
    m_ShownUnits.clear();
    m_Root.children.clear();
    DestroyUnits();
    m_Registry.reset();
}

const std::vector<Unit*>& Manager::GetUnloadList()
{
    return UnloadList();
}

// Reads the Units, Actions and Controls sections under the root element, each of them optional.
// Descriptions are keyed by ID, so a repeated ID, in one document or in a later call, replaces the
// earlier record.
void Manager::LoadUnits(const tinyxml2::XMLDocument& document, CResourceManager* resources)
{
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root)
        return;
    if (const tinyxml2::XMLElement* units = root->FirstChildElement("Units")) {
        for (const tinyxml2::XMLElement* unit = units->FirstChildElement("Unit"); unit;
             unit = unit->NextSiblingElement("Unit")) {
            UnitDescription description;
            description.ID = Text(unit, "ID");
            description.ResourceID = Text(unit, "ResourceID");
            description.Class = Text(unit, "Class");
            description.TrackAnalytics = Text(unit, "TrackAnalytics");
            description.IgnoreBackButton = unit->BoolAttribute("IgnoreBackButton", false);
            // Each button is inserted at the front, so the list runs opposite to the document: A,
            // B, C is kept as C, B, A.
            for (const tinyxml2::XMLElement* button = unit->FirstChildElement("Button"); button;
                 button = button->NextSiblingElement("Button"))
                description.Buttons.insert(description.Buttons.begin(), Text(button, "UI_ObjectID"));
            // The element is cloned into a document the description holds itself, so Element stays
            // valid after the caller's document is gone. The shared pointer keeps that copy alive
            // for as long as a copy of the description exists.
            description.Document = std::make_shared<tinyxml2::XMLDocument>();
            tinyxml2::XMLNode* copy = unit->DeepClone(description.Document.get());
            description.Document->InsertEndChild(copy);
            description.Element = copy->ToElement();
            // std::move is only a cast here; the ID is read as the key before the assignment
            // empties the record.
            m_UnitDescriptions[description.ID] = std::move(description);
        }
    }
    if (const tinyxml2::XMLElement* actions = root->FirstChildElement("Actions")) {
        for (const tinyxml2::XMLElement* element = actions->FirstChildElement("Action"); element;
             element = element->NextSiblingElement("Action")) {
            ActionDescription description(Text(element, "ID"), element->Attribute("UI_Action_Target"),
                                          element->Attribute("Script"));
            // Only actions registered by now are configured, and an absent or empty attribute
            // leaves their parameters alone. The description is stored in either case.
            if (Action* action = m_Registry->FindAction(description.ID.c_str())) {
                if (!description.Target.empty())
                    action->GetParameters()->SetTargetUnit(description.Target.c_str());
                if (!description.Script.empty())
                    if (CScript* script = FindScript(resources, description.Script.c_str()))
                        action->GetParameters()->SetScript(script);
            }
            m_ActionDescriptions[description.ID] = std::move(description);
        }
    }
    if (const tinyxml2::XMLElement* controls = root->FirstChildElement("Controls")) {
        for (const tinyxml2::XMLElement* element = controls->FirstChildElement("Control"); element;
             element = element->NextSiblingElement("Control")) {
            ControlDescription description{Text(element, "ID"), Text(element, "Class"),
                                           Text(element, "Script")};
            m_ControlDescriptions[description.ID] = std::move(description);
        }
    }
}

const UnitDescription* Manager::GetUnitDescription(const char* id) const
{
    const auto found = m_UnitDescriptions.find(id ? id : "");
    return found == m_UnitDescriptions.end() ? nullptr : &found->second;
}

const ActionDescription* Manager::GetActionDescription(const char* id) const
{
    const auto found = m_ActionDescriptions.find(id ? id : "");
    return found == m_ActionDescriptions.end() ? nullptr : &found->second;
}

const ControlDescription* Manager::GetControlDescription(const char* id) const
{
    const auto found = m_ControlDescriptions.find(id ? id : "");
    return found == m_ControlDescriptions.end() ? nullptr : &found->second;
}

// Builds the tree's units and then, through CreateActionTargets, the units their layouts can lead
// to. A null tree just leaves everything destroyed.
void Manager::CreateUnits(StateUnitTree* tree, CResourceManager* resources, InputIds* inputIds)
{
    DestroyAllUnits();
    // Set after DestroyAllUnits, which clears this pointer.
    m_StateUnitTree = tree;
    if (!tree)
        return;
    for (const std::string& name : tree->GetUnitsToLoad()) {
        // An earlier unit may have brought this one in as an action target; creating it again
        // would replace and destroy the first.
        if (FindUnit(name.c_str()))
            continue;
        if (Unit* unit = CreateFromDescription(name.c_str(), resources, inputIds))
            CreateActionTargets(unit, resources, inputIds);
    }
}

Unit* Manager::CreateFromDescription(const char* name, CResourceManager* resources, InputIds* inputIds)
{
    const UnitDescription* description = GetUnitDescription(name);
    if (!description)
        return nullptr;
    return CreateUnit(description->ID.c_str(), description->ResourceID.c_str(), description->Class.c_str(),
                      resources, inputIds);
}

// Follows the UI_Action_Target properties of the layout's objects from unit to unit, depth first.
// A target without a description is skipped.
void Manager::CreateActionTargets(Unit* unit, CResourceManager* resources, InputIds* inputIds)
{
    const Layout::CLayout2D* layout = unit->GetLayout();
    if (!layout)
        return;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        const char* target =
            GetStringPropertyValue(layout->GetObject(static_cast<int>(i)), kPropActionTarget);
        // Ends the recursion on cycles, since CreateUnit stores a unit before its own targets are
        // followed: with A leading to B and B back to A, the second visit finds A and stops.
        if (!target || FindUnit(target))
            continue;
        if (Unit* created = CreateFromDescription(target, resources, inputIds))
            CreateActionTargets(created, resources, inputIds);
    }
}

void Manager::ShowInitialUnits()
{
    if (!m_StateUnitTree)
        return;
    struct Walker
    {
        Manager& manager;
        void Show(const std::vector<StateUnitTree::Node>& nodes, const std::string& parent)
        {
            for (const StateUnitTree::Node& node : nodes) {
                ActionParameters parameters(parent.c_str(), node.name.c_str(), false, false, false, nullptr,
                                            "", 0);
                // A parent goes on the stack before its children, because Overlay looks for the
                // parent's entry and does nothing for a unit that exists but is not shown.
                manager.Overlay(&parameters);
                Show(node.children, node.name);
            }
        }
    };
    Walker{*this}.Show(m_StateUnitTree->GetInitialUnits(), "");
}

// A class name without a factory falls back to the default one; null comes back only when that is
// absent too. An existing unit of the same name is replaced and destroyed.
Unit* Manager::CreateUnit(const char* name, const char* resourceName, const char* className,
                          CResourceManager* resources, InputIds* inputIds)
{
    Registry::UnitFactory* factory = m_Registry->GetUnitFactory(className);
    if (!factory)
        factory = m_Registry->GetDefaultUnitFactory();
    if (!factory)
        return nullptr;
    std::unique_ptr<Unit> unit(factory->Create());
    // Init runs before the unit enters m_Units, so during it FindUnit with this name still gives
    // the previous unit or null.
    unit->Init(name, resourceName, resources, m_Registry.get(), inputIds);
    Unit* created = unit.get();
    std::unique_ptr<Unit>& slot = m_Units[name ? name : ""];
    // The assignment below destroys the old unit, so it must leave the unload list first.
    if (slot)
        TakeOffUnloadList(slot.get());
    slot = std::move(unit);
    return created;
}

Unit* Manager::FindUnit(const char* name) const
{
    const auto found = m_Units.find(name ? name : "");
    return found == m_Units.end() ? nullptr : found->second.get();
}

void Manager::DestroyUnit(const char* name)
{
    const auto found = m_Units.find(name ? name : "");
    if (found == m_Units.end())
        return;
    // A closed unit waits on the unload list until it is inactive; it must not be read there after
    // it is gone.
    TakeOffUnloadList(found->second.get());
    m_Units.erase(found);
}

void Manager::DestroyUnits()
{
    // The list is shared between managers, so just the units about to be destroyed here are taken
    // off.
    for (auto& entry : m_Units)
        TakeOffUnloadList(entry.second.get());
    m_Units.clear();
}

void Manager::DestroyAllUnits()
{
    m_Renderers.clear();
    m_ShownUnits.clear();
    // Deactivates the shown units while they still exist. Doing so puts them on the unload list,
    // which is why the list is cleared after this call and before the units are destroyed.
    CloseChildren(m_Root, false);
    UnloadList().clear();
    DestroyUnits();
    m_StateUnitTree = nullptr;
}

void Manager::CloseAll()
{
    // Both draw lists go first, as the renderers they point to are destroyed with the entries. The
    // units stay in m_Units and wait on the unload list for Update.
    m_Renderers.clear();
    m_ShownUnits.clear();
    CloseChildren(m_Root, false);
}

Manager::StackEntry* Manager::FindEntry(const Unit* unit)
{
    return const_cast<StackEntry*>(static_cast<const Manager*>(this)->FindEntry(unit));
}

const Manager::StackEntry* Manager::FindEntry(const Unit* unit) const
{
    // A null unit must not match an entry that has no unit of its own.
    if (!unit)
        return nullptr;
    std::vector<const StackEntry*> pending{&m_Root};
    while (!pending.empty()) {
        const StackEntry* entry = pending.back();
        pending.pop_back();
        if (entry->unit == unit)
            return entry;
        // Pushed in reverse so that the first child is examined first; if a unit is on the stack
        // more than once, the first match in that order is returned.
        for (auto child = entry->children.rbegin(); child != entry->children.rend(); ++child)
            pending.push_back(child->get());
    }
    return nullptr;
}

// Makes an entry with its own renderer but leaves it detached: the caller adds it to the parent's
// children and rebuilds the draw list.
std::unique_ptr<Manager::StackEntry> Manager::MakeEntry(Unit* unit, StackEntry* parent,
                                                        const ActionParameters& parameters)
{
    auto entry = std::make_unique<StackEntry>();
    entry->unit = unit;
    entry->parent = parent;
    entry->renderer = std::make_unique<CLayout2DRenderer>(unit->GetLayout());
    entry->renderer->SetTypeMask(kStackTypeMask);
    entry->name = parameters.GetTargetUnit();
    entry->order = parameters.GetOrder();
    return entry;
}

// Closes the whole subtree from the bottom up, leaving the given entry in place. The renderers die
// with their entries while m_Renderers may still point to them, so the caller must clear or
// rebuild the draw list before it is used again.
void Manager::CloseChildren(StackEntry& entry, bool fade)
{
    for (std::unique_ptr<StackEntry>& child : entry.children) {
        CloseChildren(*child, fade);
        PutOnUnloadList(child->unit);
        child->unit->Deactivate(fade);
        child.reset();
    }
    entry.children.clear();
}

// The entry must have a parent. It is destroyed on return, so the caller's reference must not be
// used afterwards.
void Manager::RemoveEntry(StackEntry& entry)
{
    std::vector<std::unique_ptr<StackEntry>>& siblings = entry.parent->children;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [&entry](const std::unique_ptr<StackEntry>& e) { return e.get() == &entry; });
    if (found == siblings.end())
        return;
    // Rebuilt before the entry goes, so that no list holds its renderer.
    std::unique_ptr<StackEntry> owned = std::move(*found);
    siblings.erase(found);
    RebuildDrawList();
}

// Shows the target as a child of the active unit's entry, leaving that unit on the stack below it.
void Manager::Overlay(ActionParameters* parameters)
{
    if (!parameters)
        return;
    Unit* active = FindUnit(parameters->GetActiveUnit());
    Unit* target = FindUnit(parameters->GetTargetUnit());
    if (!target)
        return;
    // An active name that finds no unit puts the target under the root; a unit that exists but is
    // not on the stack ends the call before anything changes.
    StackEntry* parent = active ? FindEntry(active) : &m_Root;
    if (!parent)
        return;
    target->Activate(parameters->GetFade());
    std::unique_ptr<StackEntry> entry = MakeEntry(target, parent, *parameters);
    if (parameters->GetDeactivateSiblings())
        CloseChildren(*parent, parameters->GetFade());
    // Attached only after the siblings are closed, or the new entry would be closed with them: C
    // laid over A and B with that flag set leaves C alone.
    parent->children.push_back(std::move(entry));
    RebuildDrawList();
    // Only the unit is deactivated; its entry stays as the target's parent, so Close can later
    // bring it back.
    if (parameters->GetDeactivateParent() && active) {
        active->Deactivate(parameters->GetFade());
        PutOnUnloadList(active);
    }
}

// Puts the target beside the active unit, under the same parent, then removes the active entry
// with everything above it. If the active unit is not on the stack, the target goes under the root
// and the active unit is still deactivated.
void Manager::Switch(ActionParameters* parameters)
{
    if (!parameters)
        return;
    Unit* active = FindUnit(parameters->GetActiveUnit());
    Unit* target = FindUnit(parameters->GetTargetUnit());
    if (!target)
        return;
    StackEntry* activeEntry = FindEntry(active);
    StackEntry* parent = &m_Root;
    if (activeEntry) {
        parent = activeEntry->parent;
        if (!parent)
            return;
    }
    std::unique_ptr<StackEntry> entry = MakeEntry(target, parent, *parameters);
    target->Activate(parameters->GetFade());
    // Growing the vector moves only the owning pointers, not the entries, so activeEntry stays
    // valid for the steps below.
    parent->children.push_back(std::move(entry));
    if (active) {
        if (activeEntry)
            CloseChildren(*activeEntry, parameters->GetFade());
        active->Deactivate(parameters->GetFade());
        PutOnUnloadList(active);
        if (activeEntry)
            RemoveEntry(*activeEntry);
    }
    // RemoveEntry rebuilds by itself, but it does not run when the active unit had no entry, and
    // the target must be listed then too.
    RebuildDrawList();
}

void Manager::Close(ActionParameters* parameters)
{
    if (!parameters)
        return;
    Unit* unit = FindUnit(parameters->GetActiveUnit());
    // An unknown unit name gives a null unit, for which FindEntry returns null, so the test below
    // covers that case as well.
    StackEntry* entry = FindEntry(unit);
    if (!entry || !entry->parent)
        return;
    CloseChildren(*entry, parameters->GetFade());
    unit->Deactivate(parameters->GetFade());
    PutOnUnloadList(unit);
    // The parent is read and woken before RemoveEntry destroys the entry. Only a parent that is
    // fully inactive, as after an Overlay that deactivated it, is activated again.
    Unit* parentUnit = entry->parent->unit;
    if (parentUnit && parentUnit->IsInactive())
        parentUnit->Activate(parameters->GetFade());
    RemoveEntry(*entry);
}

// Tells whether the unit has a stack entry, whatever its activation state; a parent deactivated by
// Overlay still counts.
bool Manager::IsShown(const ActionParameters* parameters) const
{
    return parameters && FindEntry(FindUnit(parameters->GetActiveUnit())) != nullptr;
}

// Flattens the stack into two parallel lists, each parent before its children. The order value
// ranks siblings only: with A at 1 and B at 0 under the root and C at -5 under A, the result is B,
// A, C. Equal orders keep the sequence in which they were added, and the stack itself is not
// reordered.
void Manager::RebuildDrawList()
{
    m_Renderers.clear();
    m_ShownUnits.clear();
    std::vector<const StackEntry*> pending{&m_Root};
    while (!pending.empty()) {
        const StackEntry* entry = pending.back();
        pending.pop_back();
        // An entry without a renderer adds nothing itself, but its children are still visited.
        if (entry->renderer) {
            m_Renderers.push_back(entry->renderer.get());
            m_ShownUnits.push_back(entry->unit);
        }
        std::vector<const StackEntry*> children;
        for (const auto& child : entry->children)
            children.push_back(child.get());
        std::stable_sort(children.begin(), children.end(),
                         [](const StackEntry* a, const StackEntry* b) { return a->order < b->order; });
        // Depth first in draw order: the first child comes off the stack first.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(*child);
    }
    BindRenderers();
}

// Index i must mean the same entry in both lists, so they are only ever cleared and filled
// together.
void Manager::BindRenderers()
{
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_Renderers[i]->SetLayout(m_ShownUnits[i]->GetLayout());
}

// Unloading runs before the updates, so a unit that turns inactive during the updates below is
// unloaded on the next call.
void Manager::Update(float dt)
{
    std::vector<Unit*>& list = UnloadList();
    bool removed = false;
    for (auto unit = list.begin(); unit != list.end();) {
        // A unit closed with a fade waits here until it is inactive. One opened again meanwhile
        // stays listed and is unloaded when it next becomes inactive.
        if ((*unit)->IsInactive()) {
            (*unit)->Unload();
            unit = list.erase(unit);
            removed = true;
        } else {
            ++unit;
        }
    }
    // Unload can change what a unit gives as its layout, so the renderers fetch it again.
    if (removed)
        BindRenderers();
    // Covers every unit that is not inactive, on the stack or not; a closed unit has lost its
    // entry but still needs updates to finish its fade and become inactive.
    for (auto& entry : m_Units)
        if (!entry.second->IsInactive())
            entry.second->Update(dt);
}
}
