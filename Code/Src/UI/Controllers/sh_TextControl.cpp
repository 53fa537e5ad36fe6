// The text control's part and its text.
#include "Src/UI/Controllers/sh_TextControl.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Skyhaul
{
// Shows one string through the plain text source of a layout text object. Registration picks out
// that object and puts the others on the always-on list; SetText then stores the string and passes
// it on to the source.
TextControl::TextControl() = default;
TextControl::~TextControl() = default;

void TextControl::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                     Orvane::UI::Registry*)
{
    const char* part = Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart");
    if (part && std::strcmp(part, "Text") == 0 && object->GetTypeID() == Orvane::Layout::IObject::TypeText) {
        // Returning here keeps the text part out of the always-on handling below.
        m_TextPart = static_cast<Orvane::Layout::CTextObject*>(object);
        return;
    }
    // The control base keeps an object without state, part or event always on already.
    if (std::find(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), object) == m_AlwaysOnObjects.end())
        AddAlwaysOnObject(object);
    else
        object->SetVisible(false);
}

void TextControl::SetText(const char* text)
{
    // Stored before any check, so GetText returns the new string even when there is nothing to
    // show it in.
    m_Text = text ? text : "";
    if (!m_TextPart)
        return;
    Orvane::Layout::ITextSource* source = m_TextPart->GetTextSource();
    if (!source || source->GetTypeID() != Orvane::Layout::ITextSource::TypePlain) {
        Plinth::Log("TextControl %s: its text part has no plain text source; \"%s\" is not shown\n",
                    m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)",
                    m_Text.c_str());
        return;
    }
    // The text is data, never a format of its own.
    const int length = std::snprintf(nullptr, 0, "%s", m_Text.c_str());
    // The first snprintf only measures, without the terminator: "Play" gives 4, so the buffer has
    // 5 bytes. A negative result, its error value, counts as 0 and leaves room for an empty
    // string.
    std::vector<char> formatted(static_cast<size_t>(length > 0 ? length : 0) + 1);
    std::snprintf(formatted.data(), formatted.size(), "%s", m_Text.c_str());
    // The cast relies on the plain type checked above.
    static_cast<Orvane::Layout::CPlainText*>(source)->SetText(formatted.data());
}
}
