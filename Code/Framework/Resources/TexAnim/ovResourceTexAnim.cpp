// Texture-animation resource: the ".tax" file read into a frame player.
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"

#include "Framework/Resources/TexAnim/ovTextureAnimation.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"

#include <tinyxml2.h>

#include <cstring>

namespace Orvane
{
namespace
{
// Builds a CTextureAnimation from an XML file in two steps. OnLoad checks the file, fills a
// complete player and stages it as its last act, so a failed load stages nothing. OnLoadFinished
// then publishes the player, and IsLoaded, GetAnimation and GetMemorySize all read that published
// one. The nested loader tells where such files lie and which element lists their child resources.
// Frames keep plain pointers to textures looked up by name in the resource manager.
constexpr const char* kFolder = "TexAnims\\";
constexpr const char* kExtension = ".tax";
constexpr const char* kChildList = "Resources";
constexpr int32_t kChildListDepth = 1;
constexpr const char* kTextureType = "Texture";
// Fixed figures for memory accounting, not sizeof values, so they do not follow changes to the
// player or its frames.
constexpr size_t kBaseMemorySize = 48;
constexpr size_t kFrameMemorySize = 24;

bool IsText(const tinyxml2::XMLElement* element, const char* text)
{
    // GetText is null for an element without text, and strcmp must not be given null. The match is
    // exact: "true" does not count as "True".
    return element != nullptr && element->GetText() != nullptr && std::strcmp(element->GetText(), text) == 0;
}

// The name in the frame's last Resource of Type "Texture", or null.
const char* FrameTextureName(const tinyxml2::XMLElement* frame)
{
    const char* name = nullptr;
    for (const tinyxml2::XMLElement* resource = frame->FirstChildElement("Resource"); resource;
         resource = resource->NextSiblingElement("Resource")) {
        const char* type = resource->Attribute("Type");
        // A later match overwrites an earlier one. A match without text still gives a non-null
        // name, so OnLoad looks it up and can log it instead of taking the frame as one that names
        // no texture. The pointer belongs to the XML document and is valid only while that lives.
        if (type != nullptr && std::strcmp(type, kTextureType) == 0)
            name = resource->GetText() != nullptr ? resource->GetText() : "";
    }
    return name;
}
}

CResourceTexAnim::CLoader::CLoader() : CPlainKindLoader(ELoggedName::Name)
{
    SetFolder(kFolder);
    SetExtension(kExtension);
    SetTypeName(kKindName);
}

const char* CResourceTexAnim::CLoader::GetChildListStart(const char*)
{
    return kChildList;
}

int32_t CResourceTexAnim::CLoader::GetChildListMode(const char*)
{
    return kChildListDepth;
}

CResourceTexAnim::CResourceTexAnim(const CString& path, const CParams& params, CResourceManager* manager)
    : CResourceBase(path, manager), m_Params(params)
{}

CResourceTexAnim::~CResourceTexAnim()
{
    // Set before Unload, so that code called during the unload can already see it. Unload is
    // called here because in the base destructor m_Animation would be gone and virtual calls would
    // no longer reach this class.
    m_Destroying = true;
    Unload();
}

void CResourceTexAnim::OnUnload()
{
    // Clones have their own frame lists and are not affected.
    m_Animation.Clear();
}

bool CResourceTexAnim::OnLoad()
{
    const char* path = GetPath().CStr();
    tinyxml2::XMLDocument document;
    if (LoadXmlDocument(path, document) != tinyxml2::XML_SUCCESS) {
        Plinth::Log("TexAnim \"%s\" is not loaded: the file cannot be read as XML\n", path);
        return false;
    }
    // A missing step makes the rest of the chain null, so the one test below covers an absent
    // root, Params or FrameCount. Past that test root and params are known to be non-null, which
    // the later lines rely on.
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* params = root ? root->FirstChildElement("Params") : nullptr;
    const tinyxml2::XMLElement* countElement = params ? params->FirstChildElement("FrameCount") : nullptr;
    if (countElement == nullptr) {
        Plinth::Log("TexAnim \"%s\" is not loaded: it has no Params/FrameCount element\n", path);
        return false;
    }
    int32_t frameCount = 0;
    // The range is checked before the count sizes the frame list: 10000 passes, 0 and 10001 fail
    // the load.
    if (countElement->QueryIntText(&frameCount) != tinyxml2::XML_SUCCESS || frameCount <= 0 ||
        frameCount > kMaxFrameCount) {
        Plinth::Log("TexAnim \"%s\" is not loaded: FrameCount \"%s\" is not a number of 1..%d\n", path,
                    countElement->GetText() ? countElement->GetText() : "", kMaxFrameCount);
        return false;
    }
    float duration = 1.0f;
    if (const tinyxml2::XMLElement* durationElement = params->FirstChildElement("Duration")) {
        // Unlike a bad FrameCount, an unreadable Duration does not fail the load.
        if (durationElement->QueryFloatText(&duration) != tinyxml2::XML_SUCCESS) {
            Plinth::Log("TexAnim \"%s\": Duration \"%s\" is not a number; 1 second is used\n", path,
                        durationElement->GetText() ? durationElement->GetText() : "");
            duration = 1.0f;
        }
    }
    const bool loop = IsText(params->FirstChildElement("Loop"), "True");
    const int32_t kind = IsText(params->FirstChildElement("Type"), "UV") ? CTextureAnimation::kKindUV
                                                                         : CTextureAnimation::kKindFile;

    // SetFrames comes before the frame loop because it creates the entries that SetFrame writes
    // to. SetDuration then derives speed and frame rate: 4 frames over 2 seconds give a speed of
    // 0.5 and 2 frames per second.
    auto animation = std::make_unique<CTextureAnimation>();
    animation->SetFrames(kind, frameCount);
    animation->SetDuration(duration);
    animation->SetLoop(loop);

    const tinyxml2::XMLElement* frames = root->FirstChildElement("Frames");
    int32_t index = 0;
    // With fewer Frame elements than FrameCount, or no Frames element, the remaining frames stay
    // without texture but still take their share of the duration.
    for (const tinyxml2::XMLElement* frame = frames ? frames->FirstChildElement("Frame") : nullptr; frame;
         frame = frame->NextSiblingElement("Frame"), ++index) {
        // SetFrame accepts only indices below the count: with FrameCount 4 the fifth element
        // arrives with index 4 and ends the loop.
        if (index >= frameCount) {
            Plinth::Log("TexAnim \"%s\": more Frame elements than its FrameCount %d; the rest are ignored\n",
                        path, frameCount);
            break;
        }
        CResourceTexture* texture = nullptr;
        if (const char* name = FrameTextureName(frame)) {
            CResourceBase* resource = GetManager() ? GetManager()->GetResource(name) : nullptr;
            // The cast of null is null, so a missing manager, an unknown name and a resource of
            // another kind all end in the same log line.
            texture = dynamic_cast<CResourceTexture*>(resource);
            if (texture == nullptr)
                Plinth::Log("TexAnim \"%s\": frame %d names \"%s\", which is no registered texture; the "
                            "frame shows none\n",
                            path, index, name);
        }
        // The whole texture, with the top at 1 because the first row of texture data is the bottom
        // of the picture.
        animation->SetFrame(index, texture, {0.0f, 1.0f}, {1.0f, 0.0f});
    }
    m_Animation.Stage(std::move(animation));
    return true;
}

void CResourceTexAnim::OnLoadFinished()
{
    m_Animation.Publish();
}

size_t CResourceTexAnim::GetMemorySize() const
{
    const CTextureAnimation* animation = m_Animation.Get();
    // A player of 4 frames counts as 48 + 4 * 24 = 144 bytes.
    return animation ? kBaseMemorySize + kFrameMemorySize * size_t(animation->GetFrameCount()) : 0;
}
}
