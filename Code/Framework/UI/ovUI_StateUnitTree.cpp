// The state unit tree.
#include "Framework/UI/ovUI_StateUnitTree.h"

#include <tinyxml2.h>

namespace Orvane::UI
{
namespace
{
void ReadNodes(const tinyxml2::XMLElement* parent, std::vector<StateUnitTree::Node>& nodes)
{
    for (const tinyxml2::XMLElement* unit = parent->FirstChildElement("Unit"); unit;
         unit = unit->NextSiblingElement("Unit")) {
        StateUnitTree::Node node;
        const char* id = unit->Attribute("ID");
        node.name = id ? id : "";
        ReadNodes(unit, node.children);
        nodes.push_back(std::move(node));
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
        for (const tinyxml2::XMLElement* unit = load->FirstChildElement("Unit"); unit;
             unit = unit->NextSiblingElement("Unit"))
            if (const char* id = unit->Attribute("ID"))
                m_UnitsToLoad.insert(id);
    if (const tinyxml2::XMLElement* initial = element->FirstChildElement("InitialUnits"))
        ReadNodes(initial, m_InitialUnits);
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
