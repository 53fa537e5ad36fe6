// The case attribute: {case:upper}...{:} rewrites the letters it encloses before layout, keeping the
// marks inside over the same characters. Data words: "u", "upper", "uppercase"; "l", "lower",
// "lowercase"; "sentence" (an ASCII letter after the start or after ".", "!" or "?" is made upper
// case, nothing is lowered); "start" (the first letter of every word title-cased, the rest lowered).
// Mappings are one code point to one code point. The text block wraps whole texts in one to apply a
// text object's case setting. Immutable; main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <cstdint>

namespace Plinth::Text
{
class CaseAttribute final : public Attribute, public TransformAttribute
{
public:
    // Case values; no data word gives 2.
    static constexpr int32_t kUpper = 0;
    static constexpr int32_t kLower = 1;
    static constexpr int32_t kSentence = 3;
    static constexpr int32_t kStart = 4;

    // A value outside the ones above makes the transform fail.
    explicit CaseAttribute(int32_t textCase);
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(AttributedText& text, void* context) const override;
    int32_t GetCase() const { return m_Case; }

    static AttributeRef Create(const char* data, ErrorAttributeFactory& errors);

private:
    int32_t m_Case;
};
}
