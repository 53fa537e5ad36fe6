// The loader of one resource kind: it turns an entry of a resource list into a new resource of its
// kind. Its type name is the kind name ("Texture", "Script"...), the key under which the manager
// finds it and the element name of the kind's entries in resource lists.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Plinth/CString.h"

#include <cstdint>

namespace tinyxml2
{
class XMLElement;
}

namespace Orvane
{
class CResourceManager;

class CResourceLoader
{
public:
    // All strings empty, no manager. The kind's constructor sets folder, extension and type name;
    // the manager sets root path and manager when the loader is added.
    CResourceLoader() = default;
    virtual ~CResourceLoader() = default;

    CResourceLoader(const CResourceLoader&) = delete;
    CResourceLoader& operator=(const CResourceLoader&) = delete;

    // Builds the kind's record (its explicitDir from the argument), reads the kind's attributes from
    // the entry's element (which may be null: the defaults are kept) and returns Create's result.
    virtual CResourceBase* ParseParams(const CString& name, const CString& fileName,
                                       const tinyxml2::XMLElement* element, bool explicitDir) = 0;
    // A new, unregistered resource owned by the caller. `params` is the kind's own record type.
    virtual CResourceBase* Create(const CString& name, const CString& fileName,
                                  const CResourceParams& params) = 0;
    // Element at which the resource's child list starts in its own file; null: the root element.
    virtual const char* GetChildListStart(const char* path);
    // Depth searched for that element: -1 the whole tree, 0 the root only, n the root and n levels.
    virtual int32_t GetChildListMode(const char* path);

    // Current directory + (the folder unless params.explicitDir), joined as written: no separator is
    // added and none is changed.
    CString MakeRelativeDirectory(const CResourceParams& params) const;
    // Root path + that directory.
    CString MakeResourceDirectory(const CResourceParams& params) const;
    // That directory + file name + extension.
    CString MakeResourcePath(const CString& fileName, const CResourceParams& params) const;
    // Root path + "AssetFiles/" + kind + "-" + (current directory + (the folder unless
    // params.explicitDir) + file name, every '\\' and '/' turned into '.') + ".filelist".
    CString MakeFileListPath(const char* kind, const CString& fileName, const CResourceParams& params) const;

    void SetRootPath(const CString& path) { m_RootPath = path; }
    const CString& GetRootPath() const { return m_RootPath; }
    void SetCurrentDirectory(const CString& directory) { m_CurrentDirectory = directory; }
    const CString& GetCurrentDirectory() const { return m_CurrentDirectory; }
    void SetFolder(const CString& folder) { m_Folder = folder; }
    const CString& GetFolder() const { return m_Folder; }
    void SetExtension(const CString& extension) { m_Extension = extension; }
    const CString& GetExtension() const { return m_Extension; }
    void SetTypeName(const CString& typeName) { m_TypeName = typeName; }
    const CString& GetTypeName() const { return m_TypeName; }
    void SetManager(CResourceManager* manager) { m_Manager = manager; }
    CResourceManager* GetManager() const { return m_Manager; }

protected:
    // The kind's own record for Create; null, logged with the name, when a caller passed another
    // kind's.
    template <class TParams>
    const TParams* OwnParams(const CResourceParams& params, const CString& name) const
    {
        const auto* own = dynamic_cast<const TParams*>(&params);
        if (own == nullptr)
            ReportForeignParams(name);
        return own;
    }

private:
    void ReportForeignParams(const CString& name) const;

    CString m_RootPath;
    CString m_CurrentDirectory;
    CString m_Folder;
    CString m_Extension;
    CString m_TypeName;
    CResourceManager* m_Manager = nullptr;
};
}
