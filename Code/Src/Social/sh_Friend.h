// One slot of the invitation screen: the friend of its index, with a collect button while the friend's
// reward waits, or the slot's invitation reward while no friend holds it. The friend's name is drawn by
// the platform, which has glyphs of every script. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

#include <cstdint>
#include <memory>

namespace Orvane::Layout
{
class CTextObject;
}

namespace Orvane::UI
{
class ActionParameters;
}

namespace KettleCore::Utils::Renderer
{
class NativeTextRenderer;
}

namespace Skyhaul
{
class Friend : public Orvane::UI::Control
{
public:
    static constexpr const char* kClaimButton = "ClaimGemsButton";
    static constexpr const char* kProfilePic = "ProfilePic";
    static constexpr const char* kNameText = "PlayerNameText";
    static constexpr const char* kGemsIcon = "GemsIcon";

    Friend();
    ~Friend() override;

    // To the collect button.
    void HandleInput(Orvane::CMappedInput& input) override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "Friend-"; }
    // Takes the texts by "UI_ObjectID" and makes the collect button and the picture from their
    // objects' "UI_Control".
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Names the name object after the slot, has the platform draw it, then Refresh.
    void SetIndex(int32_t index);
    int32_t GetIndex() const { return m_Index; }
    // Shows the friend of the slot, or the slot's invitation reward.
    void Refresh();

    Orvane::UI::Control* GetClaimButton() const { return m_ClaimButton.get(); }
    Orvane::UI::Control* GetProfilePic() const { return m_ProfilePic.get(); }
    const KettleCore::Utils::Renderer::NativeTextRenderer* GetNameRenderer() const
    {
        return m_NameRenderer.get();
    }

private:
    void OnClaim(Orvane::UI::ActionParameters*);

    Orvane::Layout::CTextObject* m_InstalledGameText = nullptr;
    Orvane::Layout::CTextObject* m_InviteFriendText = nullptr;
    Orvane::Layout::CTextObject* m_GemsAmount = nullptr;
    Orvane::Layout::CTextObject* m_ClaimGemsAmountButtonText = nullptr;
    Orvane::Layout::CTextObject* m_ClaimButtonText = nullptr;
    Orvane::Layout::CTextObject* m_PlayerNameText = nullptr;
    // Shown with the slot's reward.
    Orvane::Layout::IObject* m_GemsIcon = nullptr;
    // The picture's own object, which its control may leave shown.
    Orvane::Layout::IObject* m_ProfilePicObject = nullptr;
    std::unique_ptr<Orvane::UI::Control> m_ClaimButton;
    std::unique_ptr<Orvane::UI::Control> m_ProfilePic;
    int32_t m_Index = -1;
    std::unique_ptr<KettleCore::Utils::Renderer::NativeTextRenderer> m_NameRenderer;
};
}
