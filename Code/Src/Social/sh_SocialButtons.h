// The buttons that lead to the social network: one shows the Facebook login's state, the other opens
// the game's social page and remembers that it was used. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class GameData;

class FBButton : public SmartButton
{
public:
    static constexpr const char* kLoggedOutText = "Login to FB";

    // Logged in with an id and a name: "<id>\n<name>"; logged in without either: unchanged; logged
    // out: the login text. Always plain text, never a format.
    void Reset() override;
    // The first of the layout's objects with the id "TextObject" is the text.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

private:
    Orvane::Layout::CTextObject* m_Text = nullptr;
};

class SubscribeToNews : public SmartButton
{
public:
    static constexpr const char* kCounter = "FB_link_used";

    // The button's action is OpenPage.
    SubscribeToNews();

    // Visible and enabled at every reset.
    void Reset() override;
    const char* GetNamePrefix() const override { return "SubscribeToNewsButton-"; }

private:
    // Counts the page as used, locally and at the game services, then opens the social page.
    void OpenPage(Orvane::UI::ActionParameters* parameters);

    GameData* m_Data = nullptr;
};
}
