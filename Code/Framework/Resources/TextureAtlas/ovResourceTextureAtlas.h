// The "TextureAtlas" resource kind: an atlas description in the Spine atlas text format (".atlas")
// read by the Spine runtime, whose page images become cached textures of the resource textures'
// group. Layout image sources look regions up by name in the loaded atlas. The page images are
// named relative to the atlas's folder; the cache knows each page texture by that path, so atlases
// naming the same image share its texture, each with its own ownership entry.
//
// OnLoad (possibly on the loader's thread) reads the file and decodes the page images; a page whose
// image is missing gets no texture, and its regions show nothing. OnLoadFinished makes the page
// textures. A file the runtime cannot read or parse fails the load (logged; the resource stays
// unloaded).
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstdint>
#include <memory>

namespace Orvane
{
class CTextureAtlasData;

class CResourceTextureAtlas : public CResourceBase
{
public:
    static constexpr const char* kKindName = "TextureAtlas";

    class Params : public CResourceParams
    {
    public:
        // GenerateMipmap="True".
        bool generateMipmaps = false;
    };

    // Kind "TextureAtlas", no folder, extension ".atlas".
    class Loader : public CResourceKindLoader<CResourceTextureAtlas, Params>
    {
    public:
        explicit Loader(uint32_t textureGroup);
        uint32_t GetTextureGroup() const { return m_TextureGroup; }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, Params& params) const override;
        CResourceTextureAtlas* NewResource(const CString& name, const CString& fileName,
                                           const Params& params) override;

        uint32_t m_TextureGroup;
    };

    CResourceTextureAtlas(const CString& path, const Params& params, uint32_t textureGroup,
                          CResourceManager* manager);
    ~CResourceTextureAtlas() override;

    // Disposes of the loaded atlas and of one still being loaded, giving back their page textures
    // and undecoded pixels. Main thread.
    void OnUnload() override;
    // Reads the atlas and decodes its page images into a new holder; may run on the loader's
    // thread. False, logged, when the runtime cannot read or parse the file.
    bool OnLoad() override;
    // Makes the new holder's page textures and makes it current. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Data.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }

    // The loaded holder, null until loaded. Main thread.
    CTextureAtlasData* GetAtlasData() const { return m_Data.Get(); }
    uint32_t GetTextureGroup() const { return m_TextureGroup; }
    // True from the start of the destructor, while listeners hear the final unload.
    bool IsBeingDestroyed() const { return m_Destroying; }

private:
    Params m_Params;
    bool m_GenerateMipmaps;
    CStagedData<std::unique_ptr<CTextureAtlasData>> m_Data;
    uint32_t m_TextureGroup;
    bool m_Destroying = false;
};
}
