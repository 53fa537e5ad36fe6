// One logo of the start state's sequence: a picture or an animation centred on a full-screen
// background that fades in, stays and fades out, and that a touch can cut short. The base holds the
// timing; each kind loads and draws its own content. A logo's clock starts at its construction, but
// time only runs while the start state updates it as the current logo.
#pragma once

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Orvane
{
class CLogoConfig;
class CResourceBase;

class CLogoBase
{
public:
    // The config is not owned and outlives the logo.
    explicit CLogoBase(CLogoConfig* config);
    // Deletes the content resource, when there is one.
    virtual ~CLogoBase();
    CLogoBase(const CLogoBase&) = delete;
    CLogoBase& operator=(const CLogoBase&) = delete;

    // Time left := ShowTime, no cancel pending, alpha 0.
    virtual void Reset();
    // The timing step, then the content's own update.
    virtual void Update(float dt);
    // The background, then the content at the current alpha once its resource is loaded.
    virtual void Render();
    // Takes effect once MinTime has passed, if the config allows cancelling.
    virtual void Cancel() { m_CancelRequested = true; }
    virtual bool IsFinished() const { return m_TimeLeft <= 0.0f && !m_Hold; }
    // The content resource, for the start state to queue on the background loader; may be null.
    virtual CResourceBase* GetResource() const { return m_Resource; }

    // Set by the start state on the last logo: a held logo stays fully visible before its fade-out.
    void SetHold(bool hold) { m_Hold = hold; }
    bool IsHeld() const { return m_Hold; }
    uint8_t GetAlpha() const { return m_Alpha; }
    float GetTimeLeft() const { return m_TimeLeft; }
    bool IsCancelRequested() const { return m_CancelRequested; }

protected:
    // Takes ownership; the resource is made by the kind's constructor.
    void SetResource(CResourceBase* resource) { m_Resource = resource; }
    bool IsResourceLoaded() const;
    const CLogoConfig* GetConfig() const { return m_Config; }
    virtual void UpdateContent(float) {}
    // Called only while the content resource reports itself loaded.
    virtual void RenderContent() = 0;
    // The picture as a quad of the configured size around the configured position, faded by the
    // current alpha; the texture coordinates of its top left and bottom right corners are given.
    void DrawPicture(const Plinth::VideoMemory::CTextureBase* texture, float leftU, float topV, float rightU,
                     float bottomV) const;
    // The used part of the texture as the picture.
    void DrawTexture(const Plinth::VideoMemory::CTextureBase* texture) const;

private:
    void StepTime(float dt);

    CLogoConfig* m_Config;
    float m_TimeLeft = 0.0f;
    bool m_CancelRequested = false;
    uint8_t m_Alpha = 0;
    bool m_Hold = false;
    CResourceBase* m_Resource = nullptr;
};
}
