// The "SpineAnim" resource kind: one Spine skeleton (".json" in the kind's folder "SpineAnims\\")
// with its atlas beside it (same name, ".atlas") and an optional XML sidecar (same name, ".xml"),
// loaded into a prototype animation that users play or clone. With Zipped="True" each of the three
// files is read as a ".z" file of that name followed by ".z".
//
//   <AnyRoot>
//     <ReferenceWidth>1600</ReferenceWidth>   (taken only together with ReferenceHeight)
//     <ReferenceHeight>960</ReferenceHeight>
//     <UseAtlas>True</UseAtlas>               (exactly "True" reads the atlas; any other text none)
//   </AnyRoot>
//
// Numbers read as decimal integers (leading blanks, a sign, the digits up to the first other
// character; no digits give 0). A missing sidecar keeps 1600 x 960 with the atlas. A sidecar that
// does not parse, one of these elements without text, and a skeleton or atlas that cannot be read
// fail the load (logged; the resource stays unloaded).
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane
{
class CSpineAnimation;

class CResourceSpineAnim : public CResourceBase
{
public:
    static constexpr const char* kKindName = "SpineAnim";

    class CParams : public CResourceParams
    {
    public:
        // GenerateMipmap="True": the page textures get mipmaps.
        bool generateMipmap = false;
        // Zipped="True".
        bool zipped = false;
    };

    // Kind "SpineAnim", folder "SpineAnims\\", extension ".json". Page textures are acquired for the
    // loader's texture group.
    class CLoader : public CResourceKindLoader<CResourceSpineAnim, CParams>
    {
    public:
        explicit CLoader(int32_t textureGroup);

        const char* GetChildListStart(const char* path) override;
        int32_t GetChildListMode(const char* path) override;
        int32_t GetTextureGroup() const { return m_TextureGroup; }

    private:
        void ReadAttributes(const tinyxml2::XMLElement* element, CParams& params) const override;
        // Also gives the resource its file-list path: root, "AssetFiles/SpineAnim-", then the
        // current directory, the folder (unless explicitDir) and the file name with every '\\' and
        // '/' turned into '.', then ".filelist".
        CResourceSpineAnim* NewResource(const CString& name, const CString& fileName,
                                        const CParams& params) override;

        int32_t m_TextureGroup;
    };

    CResourceSpineAnim(const CString& path, int32_t textureGroup, const CParams& params,
                       CResourceManager* manager);
    ~CResourceSpineAnim() override;

    // Deletes the loaded and the pending animation, and with each its clones. Main thread.
    void OnUnload() override;
    // Reads the sidecar, the atlas (page images decoded, no GPU work) and the skeleton into a
    // pending prototype; may run on the loader thread.
    bool OnLoad() override;
    // Creates the page textures and publishes the pending prototype. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Animation.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return false; }
    size_t GetMemorySize() const override;

    // The loaded prototype, or null.
    CSpineAnimation* GetSpineAnimation() const { return m_Animation.Get(); }
    // From the last load's sidecar.
    int32_t GetReferenceWidth() const { return m_ReferenceWidth; }
    int32_t GetReferenceHeight() const { return m_ReferenceHeight; }
    bool GetUseAtlas() const { return m_UseAtlas; }
    int32_t GetTextureGroup() const { return m_TextureGroup; }
    // True during the unload that the destructor runs, for listeners that must forget the resource.
    bool IsBeingDestroyed() const { return m_Destroying.load(); }

    // The path with its extension replaced: up to and including the last '.', then extension,
    // then ".z" when zipped.
    static CString SiblingPath(const CString& path, const char* extension, bool zipped);

private:
    // False, logged, when a sidecar exists but cannot be used.
    bool ReadSidecar();

    CParams m_Params;
    CStagedData<std::unique_ptr<CSpineAnimation>> m_Animation;
    int32_t m_ReferenceWidth;
    int32_t m_ReferenceHeight;
    bool m_UseAtlas = true;
    int32_t m_TextureGroup;
    std::atomic<bool> m_Destroying{false};
};
}
