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

CString CResourceLoader::MakeRelativeDirectory(const CResourceParams& params) const
{
    CString directory = m_CurrentDirectory;
    if (!params.explicitDir)
        directory += m_Folder;
    return directory;
}

CString CResourceLoader::MakeResourceDirectory(const CResourceParams& params) const
{
    return m_RootPath + MakeRelativeDirectory(params);
}

CString CResourceLoader::MakeResourcePath(const CString& fileName, const CResourceParams& params) const
{
    return MakeResourceDirectory(params) + fileName + m_Extension;
}

CString CResourceLoader::MakeFileListPath(const char* kind, const CString& fileName,
                                          const CResourceParams& params) const
{
    CString dotted = MakeRelativeDirectory(params) + fileName;
    dotted.Replace('\\', '.');
    dotted.Replace('/', '.');
    return m_RootPath + "AssetFiles/" + kind + "-" + dotted + ".filelist";
}
}
