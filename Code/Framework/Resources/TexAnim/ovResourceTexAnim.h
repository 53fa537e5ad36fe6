// The "TexAnim" resource kind: a flip-book animation (".tax", XML, in "TexAnims\\") loaded into a
// frame player that users copy (Clone) and advance themselves. The file lists the textures it shows
// in its own "Resources" element; they are the resource's children and load with it.
//
//   <TexAnim>
//     <Version>1</Version>                       (read, not interpreted)
//     <Resources> a resource list in the .res syntax </Resources>
//     <Params>
//       <FrameCount>4</FrameCount>               (required, 1..kMaxFrameCount)
//       <Duration>2</Duration>                   (seconds, default 1)
//       <Loop>True</Loop>                        ("True" loops, default not)
//       <Type>File</Type>                        ("UV" or "File"/absent/other)
//     </Params>
//     <Frames>
//       <Frame><Resource Type="Texture">Texture:Walk.0</Resource></Frame>   (one per frame, in order)
//     </Frames>
//   </TexAnim>
//
// Each frame shows the texture named by its last Resource of Type "Texture" (a registered name),
// or none. Bad files: one that cannot be read, or whose FrameCount is missing, not a number or out
// of range, fails its load (logged; the resource stays unloaded). Frame elements beyond FrameCount
// are ignored, and a name that is no registered texture leaves its frame without texture (both
// logged).
#pragma once

#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceKindLoader.h"
#include "Framework/Resources/ovStagedData.h"
#include "Plinth/CString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane
{
class CTextureAnimation;

class CResourceTexAnim : public CResourceBase
{
public:
    static constexpr const char* kKindName = "TexAnim";
    // Far beyond any flip-book; a larger count in a file is refused rather than allocated.
    static constexpr int32_t kMaxFrameCount = 10000;

    class CParams : public CResourceParams
    {
    };

    // Kind "TexAnim", folder "TexAnims\\", extension ".tax".
    class CLoader : public CPlainKindLoader<CResourceTexAnim, CParams>
    {
    public:
        CLoader();
        // "Resources", at the root or one level below it.
        const char* GetChildListStart(const char* path) override;
        int32_t GetChildListMode(const char* path) override;
    };

    CResourceTexAnim(const CString& path, const CParams& params, CResourceManager* manager);
    ~CResourceTexAnim() override;

    // Deletes the loaded player and any player being loaded. Main thread.
    void OnUnload() override;
    // Reads the file into a new player; may run on the loader's thread. False, logged, with nothing
    // staged, when the file is bad (see above).
    bool OnLoad() override;
    // Makes the new player current. Main thread.
    void OnLoadFinished() override;
    bool IsLoaded() const override { return m_Animation.Get() != nullptr; }
    CResourceParams* GetParams() override { return &m_Params; }
    bool HasChildren() const override { return true; }
    // 48 + 24 per frame when loaded, else 0.
    size_t GetMemorySize() const override;

    // The loaded player, null until loaded. Main thread; users play clones of it.
    CTextureAnimation* GetAnimation() const { return m_Animation.Get(); }
    // True from the start of the destructor, while listeners hear the final unload.
    bool IsBeingDestroyed() const { return m_Destroying; }

private:
    CParams m_Params;
    CStagedData<std::unique_ptr<CTextureAnimation>> m_Animation;
    bool m_Destroying = false;
};
}
