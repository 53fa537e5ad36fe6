// The state unit tree.
#include "Framework/UI/ovUI_StateUnitTree.h"

#include "Plinth/Log.h"

#include <tinyxml2.h>

namespace Orvane::UI
{
namespace
{
// A unit without a name cannot be created or shown, and neither can the units nested in it, since
// nothing would tell where they appear.
const char* StateUnitTreeUnitId(const tinyxml2::XMLElement* unit, const char* section)
{
    const char* id = unit->Attribute("ID");
    if (!id)
        Plinth::Log(
            "StateUnitTree: a \"Unit\" under \"%s\" has no \"ID\"; it and its nested units are skipped\n",
            section);
    return id;
}

// Every named unit of the section is to be loaded, depth first; with nodes (the initial units) each
// also becomes a node, its nested units its children.
void ReadStateUnits(const tinyxml2::XMLElement* parent, const char* section,
                    std::set<std::string>& unitsToLoad, std::vector<StateUnitTree::Node>* nodes)
{
    for (const tinyxml2::XMLElement* unit = parent->FirstChildElement("Unit"); unit;
         unit = unit->NextSiblingElement("Unit")) {
        const char* id = StateUnitTreeUnitId(unit, section);
        if (!id)
            continue;
        // A unit shown at once must exist, whether or not "LoadUnits" lists it.
        unitsToLoad.insert(id);
        std::vector<StateUnitTree::Node>* children = nullptr;
        if (nodes) {
            nodes->push_back(StateUnitTree::Node{id, {}});
            children = &nodes->back().children;
        }
        ReadStateUnits(unit, section, unitsToLoad, children);
    }
}
}

void StateUnitTree::Load(const tinyxml2::XMLElement* element)
{
    m_UnitsToLoad.clear();
    m_InitialUnits.clear();
    if (!element)
        return;
    if (const tinyxml2::XMLElement* load = element->FirstChildElement("LoadUnits"))
        ReadStateUnits(load, "LoadUnits", m_UnitsToLoad, nullptr);
    if (const tinyxml2::XMLElement* initial = element->FirstChildElement("InitialUnits"))
        ReadStateUnits(initial, "InitialUnits", m_UnitsToLoad, &m_InitialUnits);
}

bool StateUnitTree::Parse(const char* xml)
{
    tinyxml2::XMLDocument document;
    if (!xml || document.Parse(xml) != tinyxml2::XML_SUCCESS) {
        Load(nullptr);
        return false;
    }
    Load(document.FirstChildElement());
    return true;
}
}
