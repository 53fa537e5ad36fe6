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

void ReadStateUnitsToLoad(const tinyxml2::XMLElement* parent, std::set<std::string>& unitsToLoad)
{
    for (const tinyxml2::XMLElement* unit = parent->FirstChildElement("Unit"); unit;
         unit = unit->NextSiblingElement("Unit")) {
        const char* id = StateUnitTreeUnitId(unit, "LoadUnits");
        if (!id)
            continue;
        unitsToLoad.insert(id);
        ReadStateUnitsToLoad(unit, unitsToLoad);
    }
}

void ReadStateInitialUnits(const tinyxml2::XMLElement* parent, std::vector<StateUnitTree::Node>& nodes,
                           std::set<std::string>& unitsToLoad)
{
    for (const tinyxml2::XMLElement* unit = parent->FirstChildElement("Unit"); unit;
         unit = unit->NextSiblingElement("Unit")) {
        const char* id = StateUnitTreeUnitId(unit, "InitialUnits");
        if (!id)
            continue;
        // A unit shown at once must exist, whether or not "LoadUnits" lists it.
        unitsToLoad.insert(id);
        nodes.push_back(StateUnitTree::Node{id, {}});
        ReadStateInitialUnits(unit, nodes.back().children, unitsToLoad);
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
        ReadStateUnitsToLoad(load, m_UnitsToLoad);
    if (const tinyxml2::XMLElement* initial = element->FirstChildElement("InitialUnits"))
        ReadStateInitialUnits(initial, m_InitialUnits, m_UnitsToLoad);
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
