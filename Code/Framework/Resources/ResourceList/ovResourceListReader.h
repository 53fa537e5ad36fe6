// The resource-list reader: turns a ".res" file (an XML document) into registered resources. Each
// element below the root is a Directory (extends the current directory of what it holds), a Condition
// (holds entries that count only when all its named conditions are set) or a resource entry whose
// element name is the kind name. Entries of kinds whose own file lists further resources have that
// nested list read at once, its resources becoming the entry's children.
//
//   <Resources>
//     <Directory Path="System" ExplicitDir="True">
//       <Texture Name="Texture:System.Textures.Default" FileName="Default" Load="False"/>
//     </Directory>
//   </Resources>
//
// Paths in lists are outside input (downloaded packages carry lists): a Path or FileName that is
// absolute or has a ".." component is refused with a message, with everything the element holds.
#pragma once

#include "Plinth/CString.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace Orvane
{
class CResourceBase;
class CResourceManager;

class CResourceListReader
{
public:
    // Entries naming a registered resource return it and change nothing else.
    static constexpr uint32_t kModePlain = 0;
    // Entries naming a registered resource count one more declaration of it and of its descendants.
    static constexpr uint32_t kModeCount = 1;
    // Nested lists deeper than this are not read (logged): a chain of lists must not exhaust the stack.
    static constexpr size_t kMaxNesting = 16;

    // Empty conditions, directory and root path; explicitDir true; kModePlain.
    explicit CResourceListReader(CResourceManager* manager);

    void SetRootPath(const CString& path) { m_RootPath = path; }
    void SetCountingMode(uint32_t mode) { m_Mode = mode; }
    // Conditions that Condition elements consult, by name without regard to letter case. None is set
    // unless a caller sets it.
    void SetCondition(const char* name, bool value);

    // Reads root path + fileName. Without a start name, the root element's children are read; with one,
    // every element of that exact name (letter case counts) found within `depth` levels of the root (0:
    // the root only; -1: the whole tree) has its children read, in document order, and is not searched
    // further. Resources declared at the level read are appended to `out` (when given) unless already
    // there. False, logged, when the file cannot be read or does not parse (the resources registered
    // before the failure stay registered) or when the nesting limit is reached.
    bool ReadFile(const char* fileName, const char* startName, int32_t depth,
                  std::vector<CResourceBase*>* out);
    // Reads the child elements of an element.
    void ReadChildren(const tinyxml2::XMLElement* element, std::vector<CResourceBase*>* out);
    // Reads one resource entry: the registered resource of its Name, or a new one made by the kind's
    // loader and registered. In counting mode a registered resource gets one more declaration, it and
    // its descendants, unless the list being read holds it already. Null, without effect, for an unknown kind
    // (logged), a missing Name or FileName (logged), a refused FileName (logged), an entry naming a resource
    // whose nested list is being read (logged) or a loader that makes nothing (logged).
    CResourceBase* ReadEntry(const tinyxml2::XMLElement* element);

private:
    struct NoCaseLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void Search(const tinyxml2::XMLElement* element, const char* startName, int32_t depth,
                std::vector<CResourceBase*>* out);
    bool ConditionsHold(const tinyxml2::XMLElement* element) const;

    std::map<std::string, bool, NoCaseLess> m_Conditions;
    CString m_RootPath;
    CString m_CurrentDirectory;
    bool m_ExplicitDir = true;
    CResourceManager* m_Manager;
    uint32_t m_Mode = kModePlain;
    // The file being read, for messages.
    CString m_FileName;
    // The list that the level being read appends to; null when nothing is collected.
    std::vector<CResourceBase*>* m_Out = nullptr;
    // Resources whose nested lists are being read, outermost first. A nested list naming one of them
    // is refused: the child lists must not form a cycle.
    std::vector<CResourceBase*> m_Reading;
};

// The manager's descriptor reader (CResourceManager::DescriptorReader): a fresh reader in counting mode
// rooted at the manager's root path reads the file, appending its top-level resources to `declared`.
bool ReadResourceList(CResourceManager& manager, const char* fileName, std::vector<CResourceBase*>& declared);
// Installs ReadResourceList as the manager's descriptor reader.
void InstallResourceListReader(CResourceManager& manager);
}
