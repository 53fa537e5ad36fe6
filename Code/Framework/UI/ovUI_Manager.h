// The UI manager: the registry, the unit, action and control descriptions of the Units XML, the
// units created from them and the unit stack, a tree of shown units from which the draw list and
// the input order come. It provides the engine actions "Switch", "Overlay" and "Close". Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLDocument;
class XMLElement;
}

namespace Orvane
{
class CLayout2DRenderer;
class CResourceManager;
}

namespace Orvane::UI
{
class ActionParameters;
class Registry;
class StateUnitTree;
class Unit;
struct InputIds;

struct UnitDescription
{
    std::string ID = "Uknown";
    std::string ResourceID = "Uknown";
    std::string Class = "Uknown";
    std::string TrackAnalytics = "Uknown";
    bool IgnoreBackButton = false;
    // The Button children's UI_ObjectID values, last first.
    std::vector<std::string> Buttons;
    // A deep copy of the Unit element in the record's own document, for game units' own settings.
    std::shared_ptr<tinyxml2::XMLDocument> Document;
    const tinyxml2::XMLElement* Element = nullptr;
};

struct ActionDescription
{
    ActionDescription() = default;
    // A null target or script is kept as an empty text: the action keeps its own.
    ActionDescription(std::string id, const char* target, const char* script);

    std::string ID = "Uknown";
    std::string Target = "Uknown";
    std::string Script = "Uknown";
};

struct ControlDescription
{
    std::string ID;
    std::string Class;
    std::string Script;
};

class Manager
{
public:
    struct StackEntry
    {
        Unit* unit = nullptr;
        StackEntry* parent = nullptr;
        // Over the unit's layout, drawing none of the optional object kinds.
        std::unique_ptr<CLayout2DRenderer> renderer;
        std::vector<std::unique_ptr<StackEntry>> children;
        std::string name;
        uint64_t order = 0;

        StackEntry();
        ~StackEntry();
    };

    // The registry with the basic unit as default class, the four engine controls and the three
    // engine actions.
    Manager();
    // Destroys every unit (taking them off the unload list), the stack and the registry.
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Reads the Units, Actions and Controls of the document's first element; absent parts are
    // skipped. Registered actions take the Action elements' target and script overrides.
    void LoadUnits(const tinyxml2::XMLDocument& document, CResourceManager* resources);
    const UnitDescription* GetUnitDescription(const char* id) const;
    const std::map<std::string, UnitDescription>& GetUnitDescriptions() const { return m_UnitDescriptions; }
    const ActionDescription* GetActionDescription(const char* id) const;
    const ControlDescription* GetControlDescription(const char* id) const;
    Registry* GetRegistry() const { return m_Registry.get(); }

    // Destroys the previous state's units, then creates the tree's units and, depth first, the units
    // their controls may open. The tree must outlive the units or the next DestroyAllUnits.
    void CreateUnits(StateUnitTree* tree, CResourceManager* resources, InputIds* inputIds);
    // Overlays each initial unit on its parent node's unit (the root for the top level).
    void ShowInitialUnits();

    // The class's factory, or the default one, makes the unit; it replaces a unit of that name.
    Unit* CreateUnit(const char* name, const char* resourceName, const char* className,
                     CResourceManager* resources, InputIds* inputIds);
    Unit* FindUnit(const char* name) const;
    // The caller closes a shown unit first. Nothing for an absent name.
    void DestroyUnit(const char* name);
    void DestroyAllUnits();
    // Closes every shown unit without fade; the units stay created.
    void CloseAll();

    // The engine actions; each does nothing without parameters.
    void Switch(ActionParameters* parameters);
    void Overlay(ActionParameters* parameters);
    void Close(ActionParameters* parameters);
    bool IsShown(const ActionParameters* parameters) const;

    // Unloads units that became inactive, then updates every unit that is not inactive.
    void Update(float dt);

    // The draw list and its units, parents before children, siblings by order.
    const std::vector<CLayout2DRenderer*>& GetRenderers() const { return m_Renderers; }
    const std::vector<Unit*>& GetShownUnits() const { return m_ShownUnits; }
    const StackEntry& GetRootEntry() const { return m_Root; }
    // Units deactivated that have not become inactive yet, shared by every manager.
    static const std::vector<Unit*>& GetUnloadList();

private:
    StackEntry* FindEntry(const Unit* unit);
    const StackEntry* FindEntry(const Unit* unit) const;
    std::unique_ptr<StackEntry> MakeEntry(Unit* unit, StackEntry* parent, const ActionParameters& parameters);
    void CloseChildren(StackEntry& entry, bool fade);
    void RemoveEntry(StackEntry& entry);
    void RebuildDrawList();
    void BindRenderers();
    void CreateActionTargets(Unit* unit, CResourceManager* resources, InputIds* inputIds);
    Unit* CreateFromDescription(const char* name, CResourceManager* resources, InputIds* inputIds);
    void DestroyUnits();

    std::map<std::string, std::unique_ptr<Unit>> m_Units;
    std::map<std::string, UnitDescription> m_UnitDescriptions;
    std::map<std::string, ActionDescription> m_ActionDescriptions;
    std::map<std::string, ControlDescription> m_ControlDescriptions;
    std::unique_ptr<Registry> m_Registry;
    StackEntry m_Root;
    StateUnitTree* m_StateUnitTree = nullptr;
    std::vector<CLayout2DRenderer*> m_Renderers;
    std::vector<Unit*> m_ShownUnits;
};
}
