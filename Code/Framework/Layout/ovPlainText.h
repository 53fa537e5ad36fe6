// The literal text source (type 0): a text of its own, set by code or by scripts. Setting it calls
// the change callback every time, even with the same text. Script view
// "LuaExposed.Orvane::Layout::CPlainText" with GetThis, GetBaseObject and SetText. Main thread.
#pragma once

#include "Framework/Layout/ovTextSource.h"

#include <memory>

namespace Orvane::Layout
{
class CPlainText : public ITextSource, public LuaExposed<CPlainText>
{
public:
    // No text.
    CPlainText();
    // A copy of the text; null gives no text.
    explicit CPlainText(const char* text);
    ~CPlainText() override;

    // Stores a copy (null: no text), then calls the change callback.
    void SetText(const char* text);

    const char* GetText() const override { return m_Text.get(); }
    void SetChangeCallback(const ChangeCallback* callback) override;
    ITextSource* Clone() const override;
    bool ResourcesAvailable() const override { return true; }
    void RequestResources() override {}
    void ReleaseResources() override {}
    LuaObject GetThis() override;

    static const LuaClassDef& GetLuaClassDef();

private:
    void Store(const char* text);

    ChangeCallback* m_Callback = nullptr;
    std::unique_ptr<char[]> m_Text;
};
}
