// The scene manager: named render layers in one draw order, the scene nodes registered into them,
// and named scene groups that own the layers and nodes added while they were active, so that
// everything an application state put on screen goes with one DestroyGroup. Group and layer names
// ignore ASCII case. Each frame, Render gathers the shown nodes into a preallocated slot array and
// draws them through their materials; the frame allocates nothing. Main thread only.
#pragma once

#include "Framework/Core/ovNameTable.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Orvane
{
class ISceneNode;

class CSceneManager
{
public:
    // Group "Default" (active; never destroyed) and the layers Default, SystemInfo, DebugInfo in
    // that draw order.
    CSceneManager();
    // Deletes every still-registered owned node.
    ~CSceneManager();
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // The new group does not become active. A name in use is fatal.
    void CreateGroup(const char* name);
    // An unknown name is fatal.
    void SetActiveGroup(const char* name);
    bool HasGroup(const char* name) const { return m_Groups.Find(name) != nullptr; }
    // The active group's name.
    const CString& GetActiveGroupName() const { return m_ActiveGroup->name; }
    // Removes the group's nodes (deleting the owned ones) and the layers it created. Nodes of other
    // groups must have left those layers before; one still there is fatal. When the group was
    // active, "Default" becomes active. An unknown name does nothing; "Default" is fatal.
    void DestroyGroup(const char* name);

    // A layer of that name already existing makes these no-ops. Otherwise the new layer goes
    // directly after / before the reference layer and belongs to the active group. An unknown
    // reference is fatal.
    void InsertLayerAfter(const char* name, const char* reference);
    void InsertLayerBefore(const char* name, const char* reference);

    bool HasLayer(const char* name) const { return m_LayerTable.Find(name) != nullptr; }
    // Every layer's name, in draw order.
    std::vector<CString> GetLayerNames() const;
    // The nodes of the layer in draw order; none for an unknown layer.
    std::vector<ISceneNode*> GetLayerNodes(const char* layer) const;

    // Registers the node at the end of the layer, in the active group; owned nodes are deleted by
    // the manager when they are removed. Returns the node's index in the layer. An unknown layer
    // is fatal.
    int AddNode(const char* layer, ISceneNode* node, bool owned);
    // The node's position in its layer before removal, or -1 when no group has it (nothing is
    // deleted then). An owned node is deleted.
    int RemoveNode(ISceneNode* node);

    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }
    uint32_t GetNodeSlotCount() const { return static_cast<uint32_t>(m_Slots.size()); }
    // Room for that many shown nodes per frame; nodes beyond it are not drawn. Negative is fatal.
    void ReserveNodeSlots(int count);
    // Grows the slots to the node count when they are fewer.
    void EnsureNodeSlots();
    void FreeNodeSlots();

    const CString& GetDefaultLayerName() const { return m_DefaultLayerName; }
    const CString& GetSystemInfoLayerName() const { return m_SystemInfoLayerName; }
    const CString& GetDebugInfoLayerName() const { return m_DebugInfoLayerName; }

    // One frame: gather, prepare every gathered node's material, then run its passes.
    void Render();

private:
    using NodeList = std::list<ISceneNode*>;
    struct Layer
    {
        CString name;
        std::list<NodeList::iterator> nodes;
    };
    using LayerList = std::list<Layer>;
    struct NodeEntry
    {
        NodeList::iterator node;
        CString layerName;
        std::list<NodeList::iterator>::iterator inLayer;
        int32_t indexAtAdd;
        bool owned;
    };
    struct Group
    {
        CString name;
        std::list<NodeEntry> entries;
        std::vector<LayerList::iterator> layers;
    };

    void InsertLayer(const char* name, const char* reference, bool after);
    Group& ActiveGroup();
    LayerList::iterator FindLayer(const char* name, const char* what);
    // Unlinks the node from its layer and the node list, deleting it when owned.
    void ReleaseEntry(const NodeEntry& entry);

    NodeList m_Nodes;
    CNameTable<Group*> m_Groups;
    LayerList m_Layers;
    CNameTable<LayerList::iterator> m_LayerTable;
    Group* m_ActiveGroup = nullptr;
    Group* m_DefaultGroup = nullptr;
    // Its size is the capacity; only Reserve and Free change it.
    std::vector<ISceneNode*> m_Slots;
    int32_t m_SlotsFilled = 0;
    CString m_DebugInfoLayerName;
    CString m_SystemInfoLayerName;
    CString m_DefaultLayerName;
};
}
