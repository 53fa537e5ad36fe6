// The player-account controls: the connect button, the list item and the popup that offer the
// account's connection reward, and the list item that shows the connected profile with its sign-in
// and sign-out buttons. The login itself is the bridge's, as identity provider 8. Main thread only.
#pragma once

#include "Core/Event/sh_EventHandler.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Orvane::Layout
{
class CTextObject;
class IObject;
}

namespace Skyhaul
{
class ProfileManager;

// The bridge's provider number of the player-account service.
constexpr int32_t kHarbrookIdProvider = 8;

// The connection reward of the game configuration's "hbidRewardST"; a member that is missing or not a
// number is 0, and so is everything without the object. Without a configuration yet, its download
// starts and loaded stays false.
struct HBIDReward
{
    int32_t coins = 0;
    int32_t gems = 0;
    int32_t fuel = 0;
    bool loaded = false;
};
HBIDReward ReadHBIDReward();

// The reward's three amounts with digit grouping; a missing text is skipped.
struct HBIDRewardTexts
{
    Orvane::Layout::CTextObject* coins = nullptr;
    Orvane::Layout::CTextObject* gems = nullptr;
    Orvane::Layout::CTextObject* fuel = nullptr;
    // Takes the object, prepared for substitution, when its id is one of the three.
    void Bind(Orvane::Layout::IObject* object, const char* coinsId, const char* gemsId, const char* fuelId);
    void Show(const HBIDReward& reward) const;
};

// The push button that starts the login; its notification parts stay hidden.
class HBIDButton : public SmartButton
{
public:
    HBIDButton();
    ~HBIDButton() override;

    void Reset() override;
    void Update(float) override {}
    const char* GetNamePrefix() const override { return "HBIDButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // The button's action, made if the layout gave none, runs Connect with the layout's parameters.
    void OnLayoutAttached() override;

private:
    void Connect(Orvane::UI::ActionParameters* parameters);

    HBIDRewardTexts m_Texts;
};

// The list item offering the connection; its buttons name the item's action "ToggleHBID".
class HBIDSlider : public SliderObject
{
public:
    HBIDSlider();

    // Reads the reward until it came from a loaded configuration.
    void Reset() override;
    const char* GetNamePrefix() const override { return "HBIDSlider-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

protected:
    SliderObject* CreateEmpty() const override { return new HBIDSlider; }

private:
    void ToggleHBID(Orvane::UI::ActionParameters* parameters);

    HBIDRewardTexts m_Texts;
    bool m_Filled = false;
};

// The popup offering the connection; "Submit" logs in when not connected and closes the popup.
class HBIDPopup : public BaseUnit
{
public:
    HBIDPopup();

    // Binds the reward texts of each new layout: the layout comes after Init and may be made again.
    void OnLayoutCreated() override;
    // Reads the reward again at every activation.
    void Activate(bool fade) override;

private:
    void Submit(Orvane::UI::ActionParameters* parameters);

    HBIDRewardTexts m_Texts;
};

// The signed-in profile: name and e-mail while connected, the sign-in offer while not. Refreshes when
// attached and at every "Nimbrel_PlayerProfileUpdated".
class HBIDProfile : public SliderObject, public EventHandler
{
public:
    static constexpr const char* kProfileUpdatedEvent = "Nimbrel_PlayerProfileUpdated";

    HBIDProfile();
    ~HBIDProfile() override;

    const char* GetNamePrefix() const override { return "HBIDProfile-"; }
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    void OnLayoutAttached() override;
    int32_t HandleEvent(const Orvane::CEvent& event) override;
    // Only while visible.
    void Refresh();

protected:
    SliderObject* CreateEmpty() const override { return new HBIDProfile; }

private:
    void Submit(Orvane::UI::ActionParameters* parameters);

    Orvane::Layout::CTextObject* m_PlayerName = nullptr;
    Orvane::Layout::CTextObject* m_PlayerEmail = nullptr;
    Orvane::Layout::IObject* m_SignIn = nullptr;
    Orvane::Layout::IObject* m_SignOut = nullptr;
    Orvane::Layout::IObject* m_PlayerIcon = nullptr;
    Orvane::Layout::IObject* m_DescriptionSimple = nullptr;
    Orvane::Layout::IObject* m_InfoButton = nullptr;
    ProfileManager* m_Profiles = nullptr;
};
}
