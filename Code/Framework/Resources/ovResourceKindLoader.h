// The loader body every resource kind shares. ParseParams builds the kind's record with the entry's
// explicitDir, lets the kind read its attributes and hands the record to Create; Create refuses another
// kind's record (null, logged), lets the kind build the resource and gives it the loader's type name.
// CPlainKindLoader serves the kinds whose resource takes only its path, its record and the manager.
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceLoader.h"
#include "Plinth/CString.h"

namespace Orvane
{
// Which of an entry's strings Create logs when it is handed another kind's record.
enum class ELoggedName
{
    FileName,
    Name,
};

template <class TResource, class TParams> class CResourceKindLoader : public CResourceLoader
{
public:
    explicit CResourceKindLoader(ELoggedName loggedName = ELoggedName::FileName) : m_LoggedName(loggedName) {}

    CResourceBase* ParseParams(const CString& name, const CString& fileName,
                               const tinyxml2::XMLElement* element, bool explicitDir) override
    {
        TParams params;
        params.explicitDir = explicitDir;
        ReadAttributes(element, params);
        return Create(name, fileName, params);
    }

    CResourceBase* Create(const CString& name, const CString& fileName,
                          const CResourceParams& params) override
    {
        const TParams* own = OwnParams<TParams>(params, m_LoggedName == ELoggedName::Name ? name : fileName);
        if (own == nullptr)
            return nullptr;
        TResource* resource = NewResource(name, fileName, *own);
        if (resource != nullptr)
            resource->SetTypeName(GetTypeName());
        return resource;
    }

protected:
    // The kind's attributes of the entry into the record; the element may be null. None by default.
    virtual void ReadAttributes(const tinyxml2::XMLElement*, TParams&) const {}
    // A new resource owned by the caller, or null after logging why the record makes none.
    virtual TResource* NewResource(const CString& name, const CString& fileName, const TParams& params) = 0;

private:
    ELoggedName m_LoggedName;
};

template <class TResource, class TParams>
class CPlainKindLoader : public CResourceKindLoader<TResource, TParams>
{
public:
    using CResourceKindLoader<TResource, TParams>::CResourceKindLoader;

protected:
    // At the path by the loaders' common rule.
    TResource* NewResource(const CString&, const CString& fileName, const TParams& params) override
    {
        return new TResource(this->MakeResourcePath(fileName, params), params, this->GetManager());
    }
};
}
