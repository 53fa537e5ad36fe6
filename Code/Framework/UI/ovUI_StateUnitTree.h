// What an application state shows: the names of the units to create ("LoadUnits") and a forest of
// units shown at once ("InitialUnits", nested "Unit" elements), each named by its "ID".
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace Orvane::UI
{
class StateUnitTree
{
public:
    struct Node
    {
        std::string name;
        std::vector<Node> children;
    };

    // Reads the "LoadUnits" and "InitialUnits" children of the element; absent ones stay empty.
    void Load(const tinyxml2::XMLElement* element);
    // Returns false (and keeps the tree empty) when the text is not well-formed XML.
    bool Parse(const char* xml);

    std::set<std::string>& GetUnitsToLoad() { return m_UnitsToLoad; }
    const std::set<std::string>& GetUnitsToLoad() const { return m_UnitsToLoad; }
    std::vector<Node>& GetInitialUnits() { return m_InitialUnits; }
    const std::vector<Node>& GetInitialUnits() const { return m_InitialUnits; }

private:
    std::set<std::string> m_UnitsToLoad;
    std::vector<Node> m_InitialUnits;
};
}
