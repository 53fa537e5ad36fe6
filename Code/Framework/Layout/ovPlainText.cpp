// Literal text source.
#include "Framework/Layout/ovPlainText.h"

#include <cstring>

namespace Orvane::Layout
{
CPlainText::CPlainText() : ITextSource(TypePlain) {}

CPlainText::CPlainText(const char* text) : ITextSource(TypePlain)
{
    Store(text);
}

CPlainText::~CPlainText()
{
    delete m_Callback;
}

void CPlainText::Store(const char* text)
{
    if (!text) {
        m_Text.reset();
        return;
    }
    const size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    m_Text = std::move(copy);
}

void CPlainText::SetText(const char* text)
{
    Store(text);
    if (m_Callback)
        m_Callback->Call(this);
}

void CPlainText::SetChangeCallback(const ChangeCallback* callback)
{
    StoreCallback(m_Callback, callback);
}

ITextSource* CPlainText::Clone() const
{
    return new CPlainText(m_Text.get());
}

LuaObject CPlainText::GetThis()
{
    return HandleOf<CPlainText>(this);
}
}
