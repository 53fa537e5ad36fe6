// The score board's text.
#include "Src/UI/Controllers/sh_ScoreBoard.h"

#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"

#include <cstring>
#include <string>

namespace Skyhaul
{
using KettleCore::Utilities::TextHelper;

// Keeps one text object in step with one integer. Registration finds the text and writes the
// stored value, SetValue rewrites it on a change, and Update hides it with the board. A value set
// before the text is registered is not stored.
ScoreBoard::ScoreBoard() = default;
ScoreBoard::~ScoreBoard() = default;

void ScoreBoard::Update(float)
{
    if (!m_Visible && m_Text && m_Text->IsVisible())
        m_Text->SetVisible(false);
}

void ScoreBoard::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                    Orvane::UI::Registry*)
{
    const char* part = Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart");
    if (part && std::strcmp(part, "Text") == 0) {
        // Prepared, a phrase of the dictionary becomes one that takes the number into its "%s".
        m_Text = static_cast<Orvane::Layout::CTextObject*>(TextHelper::CastTextObjectAndPrepare(object));
        if (!m_Text)
            Plinth::Log(
                "ScoreBoard: the \"Text\" part \"%s\" is not a text object; the board shows nothing\n",
                object->GetName() ? object->GetName() : "");
        // Written directly, since SetValue would skip a value equal to m_ShownValue. The prefix
        // plays no part in this first text.
        TextHelper::NumberPlacement(m_Text, m_ShownValue);
    }
    AddAlwaysOnObject(object);
}

void ScoreBoard::SetValue(int value, bool force)
{
    if (!m_Text || (value == m_ShownValue && !force))
        return;
    if (m_Prefix) {
        const std::string text = m_Prefix + TextHelper::GetNumberPlacementText(value);
        TextHelper::UpdateTextWithString(m_Text, text.c_str());
    }
    m_ShownValue = value;
}

void ScoreBoard::SetPrefix(const char* prefix)
{
    // The text on screen stays as it is; SetValue(GetValue(), true) shows the new prefix without
    // changing the number.
    m_Prefix = prefix;
}
}
