// The scene manager. Layers and nodes live in linked lists so that removal keeps the order of the
// rest without moving anything; a node entry keeps the iterators that unlink its node in constant
// time. Groups are searched in the order they were created.
#include "Framework/Core/Render/ovSceneManager.h"

#include "Framework/Core/Render/ovSceneMaterial.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Plinth/Plinth.h"

#include <iterator>

namespace Orvane
{
namespace
{
constexpr const char* kDefaultGroupName = "Default";
}

CSceneManager::CSceneManager()
    : m_DebugInfoLayerName("DebugInfo"), m_SystemInfoLayerName("SystemInfo"), m_DefaultLayerName("Default")
{
    m_DefaultGroup = new Group{kDefaultGroupName, {}, {}};
    m_Groups.Add(kDefaultGroupName, m_DefaultGroup);
    m_ActiveGroup = m_DefaultGroup;

    // Layer "Default" belongs to no group: it lives as long as the manager.
    m_Layers.push_back(Layer{m_DefaultLayerName, {}});
    m_LayerTable.Add(m_DefaultLayerName.CStr(), std::prev(m_Layers.end()));

    InsertLayerAfter(m_SystemInfoLayerName.CStr(), m_DefaultLayerName.CStr());
    InsertLayerAfter(m_DebugInfoLayerName.CStr(), m_SystemInfoLayerName.CStr());
}

CSceneManager::~CSceneManager()
{
    FreeNodeSlots();
    for (auto& group : m_Groups) {
        for (const NodeEntry& entry : group.value->entries)
            if (entry.owned)
                delete *entry.node;
        delete group.value;
    }
}

void CSceneManager::CreateGroup(const char* name)
{
    if (m_Groups.Find(name))
        PLINTH_FATAL("Scene group %s exists already", name);
    m_Groups.Add(name, new Group{name, {}, {}});
}

std::vector<CString> CSceneManager::GetLayerNames() const
{
    std::vector<CString> names;
    for (const Layer& layer : m_Layers)
        names.push_back(layer.name);
    return names;
}

std::vector<ISceneNode*> CSceneManager::GetLayerNodes(const char* layer) const
{
    std::vector<ISceneNode*> nodes;
    if (const LayerList::iterator* found = m_LayerTable.Find(layer))
        for (const NodeList::iterator& node : (*found)->nodes)
            nodes.push_back(*node);
    return nodes;
}

void CSceneManager::SetActiveGroup(const char* name)
{
    Group** group = m_Groups.Find(name);
    if (!group)
        PLINTH_FATAL("Unknown scene group %s", name ? name : "(null)");
    m_ActiveGroup = *group;
}

CSceneManager::Group& CSceneManager::ActiveGroup()
{
    return *m_ActiveGroup;
}

void CSceneManager::DestroyGroup(const char* name)
{
    Group** found = m_Groups.Find(name);
    if (!found)
        return;
    Group* group = *found;
    if (group == m_DefaultGroup)
        PLINTH_FATAL("Scene group %s cannot be destroyed", kDefaultGroupName);

    for (const NodeEntry& entry : group->entries)
        ReleaseEntry(entry);
    group->entries.clear();

    for (LayerList::iterator layer : group->layers) {
        // An entry of another group would be left pointing into the deleted layer.
        if (!layer->nodes.empty())
            PLINTH_FATAL("Scene layer %s still holds nodes of another group", layer->name.CStr());
        m_LayerTable.Remove(layer->name.CStr());
        m_Layers.erase(layer);
    }

    // The active group must never point at a deleted one.
    if (m_ActiveGroup == group)
        m_ActiveGroup = m_DefaultGroup;
    m_Groups.Remove(name);
    delete group;
}

CSceneManager::LayerList::iterator CSceneManager::FindLayer(const char* name, const char* what)
{
    LayerList::iterator* layer = m_LayerTable.Find(name);
    if (!layer)
        PLINTH_FATAL("Unknown %s %s", what, name ? name : "(null)");
    return *layer;
}

void CSceneManager::InsertLayer(const char* name, const char* reference, bool after)
{
    if (m_LayerTable.Find(name))
        return;
    LayerList::iterator position = FindLayer(reference, "reference layer");
    if (after)
        ++position;
    LayerList::iterator layer = m_Layers.insert(position, Layer{name, {}});
    m_LayerTable.Add(name, layer);
    ActiveGroup().layers.push_back(layer);
}

void CSceneManager::InsertLayerAfter(const char* name, const char* reference)
{
    InsertLayer(name, reference, true);
}

void CSceneManager::InsertLayerBefore(const char* name, const char* reference)
{
    InsertLayer(name, reference, false);
}

int CSceneManager::AddNode(const char* layerName, ISceneNode* node, bool owned)
{
    Layer& layer = *FindLayer(layerName, "scene layer");
    m_Nodes.push_back(node);
    const NodeList::iterator inNodes = std::prev(m_Nodes.end());
    layer.nodes.push_back(inNodes);
    const int32_t index = static_cast<int32_t>(layer.nodes.size()) - 1;
    ActiveGroup().entries.push_back(
        NodeEntry{inNodes, layerName, std::prev(layer.nodes.end()), index, owned});
    return index;
}

void CSceneManager::ReleaseEntry(const NodeEntry& entry)
{
    FindLayer(entry.layerName.CStr(), "scene layer")->nodes.erase(entry.inLayer);
    ISceneNode* node = *entry.node;
    m_Nodes.erase(entry.node);
    if (entry.owned)
        delete node;
}

int CSceneManager::RemoveNode(ISceneNode* node)
{
    for (auto& group : m_Groups) {
        std::list<NodeEntry>& entries = group.value->entries;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (*entry->node != node)
                continue;
            Layer& layer = *FindLayer(entry->layerName.CStr(), "scene layer");
            const int position = static_cast<int>(std::distance(layer.nodes.begin(), entry->inLayer));
            ReleaseEntry(*entry);
            entries.erase(entry);
            return position;
        }
    }
    return -1;
}

void CSceneManager::ReserveNodeSlots(int count)
{
    if (count < 0)
        PLINTH_FATAL("Negative scene node slot count %d", count);
    std::vector<ISceneNode*>(static_cast<size_t>(count), nullptr).swap(m_Slots);
    m_SlotsFilled = 0;
}

void CSceneManager::EnsureNodeSlots()
{
    if (m_Slots.size() < m_Nodes.size())
        ReserveNodeSlots(static_cast<int>(m_Nodes.size()));
}

void CSceneManager::FreeNodeSlots()
{
    std::vector<ISceneNode*>().swap(m_Slots);
    m_SlotsFilled = 0;
}

void CSceneManager::Render()
{
    m_SlotsFilled = 0;
    const int32_t capacity = static_cast<int32_t>(m_Slots.size());
    for (Layer& layer : m_Layers) {
        for (NodeList::iterator it : layer.nodes) {
            if (m_SlotsFilled == capacity)
                break;
            if ((*it)->IsShown())
                m_Slots[static_cast<size_t>(m_SlotsFilled++)] = *it;
        }
        if (m_SlotsFilled == capacity)
            break;
    }

    for (int32_t i = 0; i < m_SlotsFilled; ++i) {
        ISceneNode& node = *m_Slots[static_cast<size_t>(i)];
        if (ISceneMaterial* material = node.GetMaterial())
            material->Prepare(node);
    }

    for (int32_t i = 0; i < m_SlotsFilled; ++i) {
        ISceneNode& node = *m_Slots[static_cast<size_t>(i)];
        // A node without a material has nothing to bracket its drawing with: it is skipped.
        ISceneMaterial* material = node.GetMaterial();
        if (!material)
            continue;
        for (int32_t pass = 0; pass < material->GetPassCount(); ++pass) {
            material->StartPass(pass, node);
            material->RenderPass(pass, node);
            material->FinishPass(pass, node);
        }
    }
}
}
