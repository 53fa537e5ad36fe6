// The Spine animation resource.
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"

#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <cstdlib>
#include <string>

namespace Orvane
{
namespace
{
constexpr const char* kFolder = "SpineAnims\\";
constexpr const char* kExtension = ".json";
constexpr const char* kZippedSuffix = ".z";

// Leading blanks, a sign, then digits up to the first other character; no digits give 0.
int32_t DecimalOf(const char* text)
{
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}
}

// The texture group is fixed per loader, and NewResource passes it to every animation resource
// this loader makes.
CResourceSpineAnim::CLoader::CLoader(int32_t textureGroup)
    : CResourceKindLoader(ELoggedName::Name), m_TextureGroup(textureGroup)
{
    SetTypeName(kKindName);
    SetFolder(kFolder);
    SetExtension(kExtension);
}

void CResourceSpineAnim::CLoader::ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const
{
    params.generateMipmap = IsXmlAttributeTrue(element, "GenerateMipmap");
    params.zipped = IsXmlAttributeTrue(element, "Zipped");
}

CResourceSpineAnim* CResourceSpineAnim::CLoader::NewResource(const CString&, const CString& fileName,
                                                             const CParams& params)
{
    auto* resource =
        new CResourceSpineAnim(MakeResourcePath(fileName, params), m_TextureGroup, params, GetManager());
    // The list path is built from the same file name and parameters as the resource path, so the
    // two must be kept in step.
    resource->SetFileListPath(MakeFileListPath(kKindName, fileName, params).CStr());
    return resource;
}

const char* CResourceSpineAnim::CLoader::GetChildListStart(const char*)
{
    return nullptr;
}

int32_t CResourceSpineAnim::CLoader::GetChildListMode(const char*)
{
    return -1;
}

CResourceSpineAnim::CResourceSpineAnim(const CString& path, int32_t textureGroup, const CParams& params,
                                       CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params),
      m_ReferenceWidth(CSpineAnimation::kDefaultReferenceWidth),
      m_ReferenceHeight(CSpineAnimation::kDefaultReferenceHeight), m_TextureGroup(textureGroup)
{}

CResourceSpineAnim::~CResourceSpineAnim()
{
    // Must come before Unload, so that the flag is already set while the unload runs.
    m_Destroying = true;
    Unload();
}

// The path is cut just after its last dot, so the extension is passed without one.
// "SpineAnims\hero.json" with "atlas" and zipped gives "SpineAnims\hero.atlas.z".
CString CResourceSpineAnim::SiblingPath(const CString& path, const char* extension, bool zipped)
{
    std::string sibling = path.CStr();
    const size_t dot = sibling.rfind('.');
    sibling.resize(dot == std::string::npos ? sibling.size() : dot + 1);
    sibling += extension;
    if (zipped)
        sibling += kZippedSuffix;
    return CString(sibling.c_str());
}

void CResourceSpineAnim::OnUnload()
{
    m_Animation.Clear();
}

// Reads the optional settings file beside the skeleton. A missing file is a success and leaves the
// defaults that OnLoad has just set; a file that exists but cannot be used fails the whole load.
bool CResourceSpineAnim::ReadSidecar()
{
    const CString path = SiblingPath(GetPath(), "xml", m_Params.zipped);
    if (!Plinth::VirtualFileSystem::Exists(path.CStr()))
        return true;
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError result =
        m_Params.zipped ? LoadZippedXmlFile(path.CStr(), document) : LoadXmlDocument(path.CStr(), document);
    const tinyxml2::XMLElement* root = document.RootElement();
    // A document can parse without yielding a root element, so both conditions are tested before
    // root is used.
    if (result != tinyxml2::XML_SUCCESS || root == nullptr) {
        Plinth::Log("SpineAnim: cannot read the sidecar %s\n", path.CStr());
        return false;
    }
    const char* texts[3] = {nullptr, nullptr, nullptr};
    const char* const names[3] = {"ReferenceWidth", "ReferenceHeight", "UseAtlas"};
    for (int i = 0; i < 3; ++i) {
        const tinyxml2::XMLElement* element = root->FirstChildElement(names[i]);
        if (element == nullptr)
            continue;
        texts[i] = element->GetText();
        // An absent element is skipped above, but one that is present without text, such as an
        // empty ReferenceWidth, is an error. All texts are gathered before any is applied, so this
        // return leaves the members at their defaults.
        if (texts[i] == nullptr) {
            Plinth::Log("SpineAnim: %s of %s has no text\n", names[i], path.CStr());
            return false;
        }
    }
    // The size is taken only as a pair: a file giving a width of 1280 and no height keeps both
    // defaults, so a listed width is not combined with a default height.
    if (texts[0] && texts[1]) {
        m_ReferenceWidth = DecimalOf(texts[0]);
        m_ReferenceHeight = DecimalOf(texts[1]);
    }
    if (texts[2])
        m_UseAtlas = std::string(texts[2]) == "True";
    return true;
}

bool CResourceSpineAnim::OnLoad()
{
    // The settings are reset on each load; otherwise values from an earlier load would survive
    // after the sidecar or one of its elements was removed.
    m_ReferenceWidth = CSpineAnimation::kDefaultReferenceWidth;
    m_ReferenceHeight = CSpineAnimation::kDefaultReferenceHeight;
    m_UseAtlas = true;
    if (!ReadSidecar()) {
        m_Animation.Stage(nullptr);
        return false;
    }
    // DecimalOf turns text without digits into 0, so a height of "tall" is stopped here, as is a
    // negative one.
    if (m_ReferenceHeight <= 0) {
        Plinth::Log("SpineAnim: %s has a reference height of %d\n", GetPath().CStr(), m_ReferenceHeight);
        m_Animation.Stage(nullptr);
        return false;
    }
    const CString skeleton = m_Params.zipped ? GetPath() + kZippedSuffix : GetPath();
    // The one Zipped attribute covers the skeleton, the atlas and the sidecar together, so all of
    // them need the ".z" form when it is set. With the atlas turned off, null is passed instead of
    // this path.
    const CString atlas = SiblingPath(GetPath(), "atlas", m_Params.zipped);
    auto animation =
        std::make_unique<CSpineAnimation>(skeleton.CStr(), m_UseAtlas ? atlas.CStr() : nullptr,
                                          m_TextureGroup, m_Params.generateMipmap, false, GetManager());
    if (!animation->HasSkeletonData()) {
        Plinth::Log("SpineAnim: cannot load %s\n", GetPath().CStr());
        m_Animation.Stage(nullptr);
        return false;
    }
    // The size is set before staging, because the move on the next line leaves this pointer empty.
    animation->SetReferenceSize(m_ReferenceWidth, m_ReferenceHeight);
    m_Animation.Stage(std::move(animation));
    return true;
}

void CResourceSpineAnim::OnLoadFinished()
{
    // Textures are created here and not in OnLoad, which only prepares the object. The callback
    // takes ownership of the staged animation and must return it, since the returned pointer is
    // what gets published.
    m_Animation.Publish([](std::unique_ptr<CSpineAnimation> staged) {
        staged->CreateTextures();
        return staged;
    });
}

size_t CResourceSpineAnim::GetMemorySize() const
{
    const CSpineAnimation* animation = m_Animation.Get();
    // An animation that is staged but not yet published is not counted.
    return animation ? animation->GetMemorySize() : 0;
}
}
