// Reading ".res" resource lists: directories, conditions and entries, with nested lists of kinds whose
// files name further resources read at once.
#include "Framework/Resources/ResourceList/ovResourceListReader.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Orvane
{
namespace
{
using Plinth::VirtualFileSystem::Volume::IsSafeRelativePath;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Keeps a resource at its first position when a list names it again. The search is linear, so the
// cost grows with the length of the list.
void AppendUnique(std::vector<CResourceBase*>& list, CResourceBase* resource)
{
    if (std::find(list.begin(), list.end(), resource) == list.end())
        list.push_back(resource);
}
}

// Names that differ only in case are equivalent under this order, so a map using it treats "Debug"
// and "DEBUG" as one key.
bool CResourceListReader::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

CResourceListReader::CResourceListReader(CResourceManager* manager) : m_Manager(manager) {}

void CResourceListReader::SetCondition(const char* name, bool value)
{
    if (name != nullptr)
        m_Conditions[name] = value;
}

// Reads either the root's children or, with a startName, the children of the elements Search
// finds. True means only that the document was parsed and has a root: skipped entries or a
// startName that is never found do not turn it false.
bool CResourceListReader::ReadFile(const char* fileName, const char* startName, int32_t depth,
                                   std::vector<CResourceBase*>* out)
{
    if (fileName == nullptr || m_Manager == nullptr) {
        Plinth::Log("ResourceList: nothing to read (%s)\n",
                    fileName == nullptr ? "no file name" : "no resource manager");
        return false;
    }
    const CString path = m_RootPath + fileName;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (LoadXmlDocument(path.CStr(), document) != tinyxml2::XML_SUCCESS) {
        Plinth::Log("ResourceList: \"%s\" is not read\n", path.CStr());
        return false;
    }
    const tinyxml2::XMLElement* top = document.FirstChildElement();
    if (top == nullptr) {
        Plinth::Log("ResourceList: \"%s\" has no root element\n", path.CStr());
        return false;
    }
    // ReadEntry calls back into ReadFile for nested lists. The outer name is put back so that
    // messages about the entries after a nested list name the right file.
    const CString outerFile = m_FileName;
    m_FileName = path;
    if (startName == nullptr)
        ReadChildren(top, out);
    else
        Search(top, startName, depth, out);
    m_FileName = outerFile;
    return true;
}

// Reads the contents of elements called startName and does not look for further matches inside
// one. The depth is the number of levels still to descend: 0 tests this element alone, 1 its
// children as well, and a negative depth is passed on unchanged and so never runs out.
void CResourceListReader::Search(const tinyxml2::XMLElement* element, const char* startName, int32_t depth,
                                 std::vector<CResourceBase*>* out)
{
    if (std::strcmp(element->Name(), startName) == 0) {
        ReadChildren(element, out);
        return;
    }
    if (depth == 0)
        return;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        Search(child, startName, depth < 0 ? depth : depth - 1, out);
}

// Each attribute names a condition that must be set and true; the attribute's value is not looked
// at. An element with attributes A and B needs both, an unknown name counts as false, and an
// element without attributes holds.
bool CResourceListReader::ConditionsHold(const tinyxml2::XMLElement* element) const
{
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next()) {
        auto it = m_Conditions.find(attribute->Name());
        if (it == m_Conditions.end() || !it->second)
            return false;
    }
    return true;
}

void CResourceListReader::ReadChildren(const tinyxml2::XMLElement* element, std::vector<CResourceBase*>* out)
{
    if (element == nullptr)
        return;
    // ReadEntry looks in m_Out to see whether the list being filled already has a resource. Nested
    // calls redirect it, so the outer list is restored at the end.
    std::vector<CResourceBase*>* const outerOut = m_Out;
    m_Out = out;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (std::strcmp(name, "Directory") == 0) {
            const char* path = child->Attribute("Path");
            // Paths add up from the enclosing directory: inside "UI\", a Path of "Icons" gives
            // "UI\Icons\". A missing or empty Path keeps the enclosing directory.
            CString directory = m_CurrentDirectory;
            if (path != nullptr && path[0] != 0) {
                if (!IsSafeRelativePath(path)) {
                    Plinth::Log("ResourceList: \"%s\" line %d: Directory Path \"%s\" refused: "
                                "absolute or with \"..\"\n",
                                m_FileName.CStr(), child->GetLineNum(), path);
                    // Skips the whole element, so the entries inside a refused directory are not
                    // declared either.
                    continue;
                }
                directory += path;
                if (!IsSeparator(path[std::strlen(path) - 1]))
                    directory += "\\";
            }
            // Not restored after the element: the entries that follow it keep the flag it set.
            m_ExplicitDir = IsXmlAttributeTrue(child, "ExplicitDir");
            const CString outer = m_CurrentDirectory;
            m_CurrentDirectory = directory;
            ReadChildren(child, out);
            m_CurrentDirectory = outer;
        } else if (std::strcmp(name, "Condition") == 0) {
            // The contents go into the same list and directory as if they stood in place of the
            // Condition element.
            if (ConditionsHold(child))
                ReadChildren(child, out);
        } else {
            CResourceBase* resource = ReadEntry(child);
            // Without an output list the entry is still declared in the manager; it is just not
            // reported to the caller.
            if (resource != nullptr && out != nullptr)
                AppendUnique(*out, resource);
        }
    }
    m_Out = outerOut;
}

// Returns the registered resource of that name, or has the kind's loader make one, registers it
// and reads the list its file holds. Null means the entry was skipped, and reading goes on with
// the next one.
CResourceBase* CResourceListReader::ReadEntry(const tinyxml2::XMLElement* element)
{
    if (element == nullptr || m_Manager == nullptr)
        return nullptr;
    const char* kind = element->Name();
    const int line = element->GetLineNum();
    CResourceLoader* loader = m_Manager->FindLoader(kind);
    if (loader == nullptr) {
        Plinth::Log("ResourceList: \"%s\" line %d: no loader of kind \"%s\"; entry skipped\n",
                    m_FileName.CStr(), line, kind);
        return nullptr;
    }
    const char* name = element->Attribute("Name");
    const char* fileName = element->Attribute("FileName");
    if (name == nullptr || fileName == nullptr) {
        Plinth::Log("ResourceList: \"%s\" line %d: %s entry without %s; skipped\n", m_FileName.CStr(), line,
                    kind, name == nullptr ? "Name" : "FileName");
        return nullptr;
    }
    const CString relativePath = m_CurrentDirectory + fileName;
    // The file name is checked alone as well as joined, because an absolute name no longer begins
    // like one behind a directory: "UI\" and "/a" join to "UI\/a".
    if (!IsSafeRelativePath(fileName) || !IsSafeRelativePath(relativePath.CStr())) {
        Plinth::Log("ResourceList: \"%s\" line %d: FileName \"%s\" of \"%s\" refused: absolute or "
                    "with \"..\"\n",
                    m_FileName.CStr(), line, fileName, name);
        return nullptr;
    }
    const char* load = element->Attribute("Load");
    // Only the exact text "False" selects loading on demand; a missing attribute or another
    // spelling does not.
    const bool loadOnDemand = load != nullptr && std::strcmp(load, "False") == 0;

    if (CResourceBase* existing = m_Manager->GetResource(name)) {
        // m_Reading holds the resources whose lists are being read right now. Finding the entry
        // there means a list names itself, directly or through nested lists, and returning it
        // would make the resource its own descendant.
        if (std::find(m_Reading.begin(), m_Reading.end(), existing) != m_Reading.end()) {
            Plinth::Log("ResourceList: \"%s\" line %d: \"%s\" is declared inside its own list; "
                        "skipped\n",
                        m_FileName.CStr(), line, name);
            return nullptr;
        }
        // A resource stays on demand only while every entry naming it asks for that. One entry
        // that does not ask clears the flag, and later entries cannot set it again.
        existing->SetLoadOnDemand(existing->IsLoadOnDemand() && loadOnDemand);
        // A second entry of the same name in the list being read adds no declaration: the list holds
        // the resource once, so unloading it drops one declaration, and counting another would keep
        // the resource alive after every list that names it is gone.
        const bool alreadyListed =
            m_Out != nullptr && std::find(m_Out->begin(), m_Out->end(), existing) != m_Out->end();
        if (m_Mode == kModeCount && !alreadyListed) {
            existing->IncrementDescriptorCount();
            // The nested file is not read again for a repeated declaration, so the resources below
            // this one are counted here along with it.
            std::vector<CResourceBase*> descendants;
            existing->CollectDescendants(descendants);
            for (CResourceBase* descendant : descendants)
                descendant->IncrementDescriptorCount();
        }
        return existing;
    }

    // ParseParams is given only the entry's own file name, so the loader must know the directory
    // beforehand.
    loader->SetCurrentDirectory(m_CurrentDirectory);
    CResourceBase* resource = loader->ParseParams(name, fileName, element, m_ExplicitDir);
    if (resource == nullptr) {
        Plinth::Log("ResourceList: \"%s\" line %d: the %s loader made nothing for \"%s\"\n",
                    m_FileName.CStr(), line, kind, name);
        return nullptr;
    }
    resource->SetLoadOnDemand(loadOnDemand);
    // Registered before its own list is read, so that a nested entry naming this resource finds it
    // and is stopped by the m_Reading check instead of creating it again.
    m_Manager->AddResource(name, resource);

    if (resource->HasChildren()) {
        // At the limit the resource stays registered and is returned, only without children.
        if (m_Reading.size() >= kMaxNesting) {
            Plinth::Log("ResourceList: \"%s\" line %d: the list of \"%s\" is nested too deep; not read\n",
                        m_FileName.CStr(), line, name);
            return resource;
        }
        // The nested file's paths come from the loaders' root path and its own Directory elements,
        // not from the directory of the entry that names it. Its explicit flag starts as any file's
        // does and is given back afterwards: the paths of a file's entries depend on that file alone.
        const CString outerDirectory = m_CurrentDirectory;
        const CString outerRoot = m_RootPath;
        const bool outerExplicitDir = m_ExplicitDir;
        m_CurrentDirectory.Empty();
        m_RootPath.Empty();
        m_ExplicitDir = true;
        const CString path = resource->GetPath();
        // The children go into the resource's own list, not the caller's. The result of ReadFile
        // is not used: a nested file that cannot be read leaves the resource declared with no
        // children from it.
        m_Reading.push_back(resource);
        ReadFile(path.CStr(), loader->GetChildListStart(path.CStr()), loader->GetChildListMode(path.CStr()),
                 &resource->GetChildren());
        m_Reading.pop_back();
        m_CurrentDirectory = outerDirectory;
        m_RootPath = outerRoot;
        m_ExplicitDir = outerExplicitDir;
    }
    return resource;
}

bool ReadResourceList(CResourceManager& manager, const char* fileName, std::vector<CResourceBase*>& declared)
{
    // A new reader for each call keeps directories and flags of one list from reaching the next.
    // The root path applies to this outermost file; nested files are read with it emptied.
    CResourceListReader reader(&manager);
    reader.SetCountingMode(CResourceListReader::kModeCount);
    reader.SetRootPath(manager.GetRootPath());
    return reader.ReadFile(fileName, nullptr, -1, &declared);
}

void InstallResourceListReader(CResourceManager& manager)
{
    manager.SetDescriptorReader(ReadResourceList);
}
}
