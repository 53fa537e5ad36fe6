// A texture that already lives in video memory (a render target the game draws into), wrapped as a
// resource so that it can be registered under a name and shown by layout sprites. Nothing is read from
// a file: loading does nothing and the resource counts as loaded while it holds a texture. Main thread.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace KettleCore
{
namespace Render
{
class ResourceTextureFromMemory : public Orvane::CResourceBase
{
public:
    // The texture is not owned unless a group is set: then unloading releases it from that group.
    ResourceTextureFromMemory(Plinth::VideoMemory::CTextureBase* texture, Orvane::CResourceManager* manager);
    ~ResourceTextureFromMemory() override;

    // With a group other than 0 and a texture held, releases the texture from the group and forgets it.
    void OnUnload() override;
    bool OnLoad() override;
    void OnLoadFinished() override;
    bool IsLoaded() const override;
    Orvane::CResourceParams* GetParams() override;
    bool HasChildren() const override;

    // The video-memory texture group owning the texture; 0 when the creator keeps it.
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(int32_t group) { m_Group = group; }

    void SetTexture(Plinth::VideoMemory::CTextureBase* texture) { m_Texture = texture; }
    Plinth::VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }

private:
    int32_t m_Group = 0;
    Orvane::CResourceParams m_Params;
    Plinth::VideoMemory::CTextureBase* m_Texture;
};
}
}
