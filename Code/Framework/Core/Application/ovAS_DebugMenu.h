// The developer menu: lists the registered states so that a developer can queue them. While it
// is current it draws a floor grid under a slowly orbiting camera in its own layer, "DebugMenu",
// just before "DebugInfo", and beside it the sample texture of its resource group "DebugMenu", its
// own copy of the system's sample layout, moved by the group's script, and a clone of the group's
// sample skeleton, playing, under a title line of text markup at the top left, and lists the entries
// with the system's print font.
#pragma once

#include "Framework/Core/Application/ovApplicationState.h"
#include "Plinth/CString.h"

#include <memory>
#include <vector>

class CFont;

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane
{
class CDebugMenuTitle;
class CLayout2DRenderer;
class CLayoutAnimation;
class CQuickNode;
class CSpineAnimation;
namespace Layout
{
class CLayout2D;
}

class CAS_DebugMenu : public IApplicationState
{
public:
    struct SMenuEntry
    {
        CString stateName;
        uint32_t stateId = 0;
        // The name the state is switched to under; a state may show something else under another.
        CString switchName;
        float duration = 2.0f;
        uint32_t count = 1;
    };

    // One camera orbit, in seconds.
    static constexpr float kOrbitPeriod = 10.0f;

    CAS_DebugMenu(CApplication* application, CAppConfig* config);
    ~CAS_DebugMenu() override;
    // Reads the descriptors of its resource group once, so that the switch loads the group.
    void Prepare(const char*) override;
    // Needs the render module's scene manager, with the state's own scene group active.
    void Enter() override;
    // The layer and node go with the state's scene group.
    void Leave() override;
    // Swipes choose the entry and its run count; a second touch runs it.
    void HandleInput(float) override;
    // Advances the orbit and the sample layout (its script first), and places the current camera on it.
    void Update(float dt) override;

    void AddEntry(const char* name, uint32_t stateId, const char* switchName = "");
    const std::vector<SMenuEntry>& GetEntries() const { return m_Entries; }
    float GetAnimationTime() const { return m_AnimationTime; }
    // The state's copy of the sample layout; null while the state is not current or it is absent.
    const Layout::CLayout2D* GetSampleLayout() const { return m_SampleLayout.get(); }
    // The same for the layout of every object kind.
    const Layout::CLayout2D* GetKindsLayout() const { return m_KindsLayout.get(); }
    // The state's clone of the sample skeleton; null while the state is not current or it is absent.
    const CSpineAnimation* GetSampleSkeleton() const { return m_SampleSkeleton.get(); }
    int32_t GetSelectedIndex() const { return m_SelectedIndex; }

private:
    void RenderMenu();
    void PrintEntries();
    void DrawSample();

    CQuickNode* m_RenderNode = nullptr;
    // The system's print font; null while the state is not current or the font is absent.
    CFont* m_Font = nullptr;
    // Of the state's resource group; null while the state is not current or the texture is absent.
    const Plinth::VideoMemory::CTextureBase* m_SampleTexture = nullptr;
    std::unique_ptr<Layout::CLayout2D> m_SampleLayout;
    std::unique_ptr<CLayout2DRenderer> m_LayoutRenderer;
    // The script that moves the sample layout's objects; null while the state is not current.
    std::unique_ptr<CLayoutAnimation> m_SampleAnimation;
    std::unique_ptr<Layout::CLayout2D> m_KindsLayout;
    std::unique_ptr<CLayout2DRenderer> m_KindsRenderer;
    std::unique_ptr<CSpineAnimation> m_SampleSkeleton;
    // The menu's title line, drawn over everything.
    std::unique_ptr<CDebugMenuTitle> m_Title;
    float m_AnimationTime = 0.0f;
    std::vector<SMenuEntry> m_Entries;
    int32_t m_SelectedIndex = 0;
};
}
