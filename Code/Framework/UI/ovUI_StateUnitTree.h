// What an application state shows: the names of the units to create ("LoadUnits") and a forest of
// units shown at once ("InitialUnits", nested "Unit" elements), each named by its "ID". Every unit of
// either section, nested ones too, is among the units to create. Main thread only.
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

    // Replaces the tree with the first "LoadUnits" and the first "InitialUnits" child of the element;
    // absent ones stay empty. A "Unit" without "ID" is logged and skipped with the units nested in it.
    // A unit listed twice under "InitialUnits" is shown twice.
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
