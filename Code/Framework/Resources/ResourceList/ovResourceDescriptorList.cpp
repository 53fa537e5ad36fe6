// The resource-list resource: reads its ".res" file (XML) and lists the registered resources it names.
#include "Framework/Resources/ResourceList/ovResourceDescriptorList.h"

#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace Orvane
{
namespace
{
// Walks the elements in document order. Directory and Condition elements add only what they
// contain; other elements are not entered, and one without a Name is passed over. A name that
// occurs twice is noted twice.
void CollectNames(const tinyxml2::XMLElement* element, std::vector<std::string>& names)
{
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* kind = child->Name();
        if (std::strcmp(kind, "Directory") == 0 || std::strcmp(kind, "Condition") == 0) {
            CollectNames(child, names);
        } else if (const char* name = child->Attribute("Name")) {
            names.emplace_back(name);
        }
    }
}
}

CResourceDescriptorList::Loader::Loader(CResourceManager* manager)
{
    SetTypeName("ResourceList");
    SetExtension(".res");
    SetManager(manager);
}

CResourceDescriptorList::CResourceDescriptorList(const CString& path, const Params& params,
                                                 CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceDescriptorList::~CResourceDescriptorList()
{
    Unload();
}

void CResourceDescriptorList::OnUnload()
{
    m_List.Clear();
}

bool CResourceDescriptorList::OnLoad()
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLError result = LoadXmlDocument(GetPath().CStr(), document);
    // Only an unreadable file ends here with null staged. A parse error continues, so that a list,
    // though an empty one, can still be published.
    if (result == tinyxml2::XML_ERROR_FILE_NOT_FOUND || result == tinyxml2::XML_ERROR_FILE_READ_ERROR) {
        m_List.Stage(nullptr);
        return false;
    }
    auto names = std::make_unique<std::vector<std::string>>();
    if (const tinyxml2::XMLElement* root = document.FirstChildElement())
        CollectNames(root, *names);
    if (result != tinyxml2::XML_SUCCESS)
        Plinth::Log("ResourceList: \"%s\" does not parse; its list is empty\n", GetPath().CStr());
    m_List.Stage(std::move(names));
    // False after a parse error even though a list has been staged above.
    return result == tinyxml2::XML_SUCCESS;
}

void CResourceDescriptorList::OnLoadFinished()
{
    CResourceManager* manager = GetManager();
    // The step takes over the noted names, which are freed when it returns. Without a manager
    // every lookup gives null and the published list is empty.
    m_List.Publish([manager](Names names) {
        auto list = std::make_unique<std::vector<CResourceBase*>>();
        for (const std::string& name : *names) {
            CResourceBase* resource = manager != nullptr ? manager->GetResource(name.c_str()) : nullptr;
            // Unregistered names leave no gap, so a position in the list need not match the
            // entry's position in the file. The pointers are plain ones: the list does not own the
            // resources.
            if (resource != nullptr)
                list->push_back(resource);
        }
        return list;
    });
}

bool CResourceDescriptorList::IsLoaded() const
{
    return m_List.Get() != nullptr;
}

size_t CResourceDescriptorList::GetMemorySize() const
{
    // Counts the pointer array alone, not the resources it points to.
    const std::vector<CResourceBase*>* list = m_List.Get();
    return list != nullptr ? list->capacity() * sizeof(CResourceBase*) : 0;
}
}
