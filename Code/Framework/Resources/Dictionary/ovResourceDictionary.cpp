// The dictionary resource.
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Resources/Dictionary/ovDictionary.h"
#include "Framework/Resources/Dictionary/ovTextPreprocessor.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"

#include <string>
#include <utility>

namespace Orvane
{
// One preprocessor is made per loader and handed on as a plain pointer, so the loader must outlive
// the resources and dictionaries it makes.
CResourceDictionary::Loader::Loader(CAppContext* context, CEventDispatcher* dispatcher)
    : CResourceKindLoader(ELoggedName::Name), m_Context(context), m_Dispatcher(dispatcher),
      m_Preprocessor(std::make_unique<TextPreprocessor>())
{
    SetTypeName(kKindName);
    SetFolder("Dictionaries\\");
    SetExtension(".dix");
}

// Defined here because the header only forward-declares TextPreprocessor, and the unique_ptr needs
// the complete type to delete it.
CResourceDictionary::Loader::~Loader() = default;

void CResourceDictionary::Loader::ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const
{
    params.loadAllLanguages = IsXmlAttributeTrue(element, "LoadAllLanguages");
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceDictionary* CResourceDictionary::Loader::NewResource(const CString&, const CString& fileName,
                                                              const Params& params)
{
    return new CResourceDictionary(MakeResourcePath(fileName, params), params, GetManager(), m_Context,
                                   m_Dispatcher, m_Preprocessor.get());
}

CResourceDictionary::CResourceDictionary(const CString& path, const Params& params, CResourceManager* manager,
                                         CAppContext* context, CEventDispatcher* dispatcher,
                                         const TextPreprocessor* preprocessor)
    : CResourceBase(path, manager), m_Params(params), m_Context(context), m_Dispatcher(dispatcher),
      m_Preprocessor(preprocessor)
{}

CResourceDictionary::~CResourceDictionary()
{
    // Has to be called at this level: once the base destructor runs, a virtual call no longer
    // reaches this class's OnUnload.
    Unload();
}

void CResourceDictionary::Unregister(CDictionary* dictionary)
{
    if (dictionary != nullptr && m_Dispatcher != nullptr)
        m_Dispatcher->RemoveHandler(dictionary);
}

void CResourceDictionary::OnUnload()
{
    // A staged dictionary was never registered.
    Unregister(m_Dictionary.Get());
    // Comes after the unregistering, since clearing frees the dictionary and the dispatcher would
    // otherwise keep a pointer to a deleted handler.
    m_Dictionary.Clear();
}

bool CResourceDictionary::OnLoad()
{
    auto dictionary = std::make_unique<CDictionary>(m_Context, m_Preprocessor);
    const std::string path = GetPath().CStr();
    // Cuts at the last dot, so "Dictionaries\Menu.dix" gives the base path "Dictionaries\Menu"; a
    // path without a dot is taken whole.
    const size_t dot = path.rfind('.');
    dictionary->SetBasePath((dot == std::string::npos ? path : path.substr(0, dot)).c_str());
    dictionary->SetZipped(m_Params.zipped);
    dictionary->SetLoadModes(CDictionary::kClearAllTexts, CDictionary::kLoadCurrentLanguage);
    // Replaces the dictionary's default of clearing one language: on a change all texts go before
    // the new language is read, so texts of earlier languages do not pile up.
    dictionary->SetLanguageChangeModes(CDictionary::kClearAllTexts, CDictionary::kLoadCurrentLanguage);
    dictionary->Load();
    // Loading may run on any thread, so the finished dictionary is only staged here.
    // OnLoadFinished makes it current and registers it on the main thread.
    m_Dictionary.Stage(std::move(dictionary));
    return true;
}

void CResourceDictionary::OnLoadFinished()
{
    // The dictionary that a new one replaces must leave the dispatcher before it is freed; without a
    // new one, the current one stays where it is.
    CDictionary* current = m_Dictionary.Get();
    // The current pointer is taken before publishing, while it still names the old dictionary. The
    // callback unregisters that one and hands the staged one back to become current.
    CDictionary* dictionary = m_Dictionary.Publish([&](std::unique_ptr<CDictionary> staged) {
        Unregister(current);
        return staged;
    });
    // With a null result there is nothing to register, and the call is skipped.
    if (dictionary != nullptr && m_Dispatcher != nullptr)
        m_Dispatcher->AddHandler(dictionary, true);
}

size_t CResourceDictionary::GetMemorySize() const
{
    // Looks at the current dictionary; one that is still staged is not counted.
    const CDictionary* dictionary = m_Dictionary.Get();
    return dictionary != nullptr ? dictionary->GetMemorySize() : 0;
}
}
