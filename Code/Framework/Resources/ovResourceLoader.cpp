// Resource loader base: the defaults every kind shares and the rule that builds a resource's path.
#include "Framework/Resources/ovResourceLoader.h"
#include "Plinth/Log.h"

#include <cstdio>

namespace Orvane
{
const char* CResourceLoader::GetChildListStart(const char*)
{
    return nullptr;
}

int32_t CResourceLoader::GetChildListMode(const char*)
{
    return -1;
}

void CResourceLoader::ReportForeignParams(const CString& name) const
{
    Plinth::Log("%s: \"%s\" not created: the parameters are of another kind\n", m_TypeName.CStr(),
                name.CStr());
}

CString CResourceLoader::MakeResourcePath(const CString& fileName, const CResourceParams& params) const
{
    CString path = m_RootPath;
    path += m_CurrentDirectory;
    if (!params.explicitDir)
        path += m_Folder;
    path += fileName;
    path += m_Extension;
    return path;
}
}
