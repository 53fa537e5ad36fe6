// What the tests of layout files share: a resource manager over a temporary directory with the
// layout loader (and a dispatcher for it), a screen, writers of layout files, a synchronous load on
// the test's thread, and a text form of a loaded tree that tables of cases can compare.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Layout/LayoutTestSupport.h"
#include "Framework/Layout/PropertyText.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Framework/ResourceFileFixture.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Plinth/Language.h"

#include <string>

namespace LayoutTest
{
// The direct child of the layout's root with that name; null, and a test failure, when there is none.
inline IObject* ChildNamed(const CLayout2D* layout, const char* name)
{
    for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        if (object->GetName() && std::string(object->GetName()) == name)
            return object;
    }
    ADD_FAILURE() << "no object " << name;
    return nullptr;
}

// "<Layout><Version>v</Version><Objects BinaryFile=...>objects</Objects>extra</Layout>".
inline std::string LayoutXml(const std::string& version, const std::string& objects,
                             const std::string& binaryFile = "", const std::string& extra = "")
{
    const std::string attribute = binaryFile.empty() ? "" : " BinaryFile=\"" + binaryFile + "\"";
    return "<Layout><Version>" + version + "</Version><Objects" + attribute + ">" + objects + "</Objects>" +
           extra + "</Layout>";
}

// Each top-level object on a line: type, name, full path, every property as Name=value in the
// object's order, then its conditional sets as {kind lang orientation entries}.
inline std::string Describe(const CLayout2D* layout)
{
    if (!layout)
        return "(no layout)";
    std::string text;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        const IObject* object = layout->GetObject(static_cast<int>(i));
        text += std::to_string(object->GetTypeID()) + " " +
                (object->GetName() ? object->GetName() : "(null)") + " " +
                (object->GetFullPath() ? object->GetFullPath() : "(null)") + ":";
        for (const IProperty* property : object->GetProperties()->GetProperties())
            text += " " + std::string(property->GetName().CStr()) + "=" + PropertyText(*property);
        for (const PropertyReplacement* set : object->GetProperties()->GetConditions())
            text += " {" + std::to_string(set->GetKind()) + " " + set->GetLanguage() + " " +
                    std::to_string(set->GetOrientation()) + " " + std::to_string(set->GetEntryCount()) + "}";
        text += "\n";
    }
    return text;
}

class LayoutFiles : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        ResourceFiles::SetUp();
        Plinth::Platform::SetPlatform(&m_Platform);
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        m_Loader = new CResourceLayout2D::CLoader(nullptr, &m_Dispatcher);
        manager.AddLoader(m_Loader);
    }
    void TearDown() override
    {
        m_Owner.reset();
        Plinth::Language::SetCurrent(Plinth::Language::LANG_UK);
        Plinth::Platform::SetPlatform(nullptr);
        ResourceFiles::TearDown();
    }

    // A layout resource of the file (below "Root/", without ".2dl"), registered under the name.
    CResourceLayout2D* Declare(const char* name, const char* fileName)
    {
        CResourceLayout2D::CParams params;
        auto* resource = static_cast<CResourceLayout2D*>(m_Loader->Create(name, fileName, params));
        manager.AddResource(name, resource);
        return resource;
    }
    // Writes "Root/<fileName>.2dl", declares it and loads it on this thread.
    CResourceLayout2D* LoadLayout(const char* name, const char* fileName, const std::string& xml)
    {
        Write(std::string(fileName) + ".2dl", xml);
        CResourceLayout2D* resource = Declare(name, fileName);
        Load(resource);
        return resource;
    }
    static bool Load(CResourceBase* resource)
    {
        const bool read = resource->Load();
        resource->FinishLoad();
        return read;
    }
    void Portrait(bool portrait)
    {
        m_Platform.width = portrait ? 1080 : 1920;
        m_Platform.height = portrait ? 1920 : 1080;
    }

    SizedPlatform m_Platform;
    CEventDispatcher m_Dispatcher;
    CResourceLayout2D::CLoader* m_Loader = nullptr;
};
}
