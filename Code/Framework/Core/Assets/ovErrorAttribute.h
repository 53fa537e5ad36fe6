// The engine's error attribute: what every part of the text subsystem makes of a problem (a bad tag,
// a transform that failed, a font or sprite that is missing at layout). Its transform puts the red
// text "ERROR: " and the message in front of the text it encloses, which keeps its own style, so the
// problem shows in the displayed text. The asset module installs Create as the text system's error
// factory. Immutable; its transform never fails. Main thread only.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <string>

namespace Orvane
{
class ErrorAttribute final : public Plinth::Text::Attribute, public Plinth::Text::TransformAttribute
{
public:
    static constexpr const char* kPrefix = "ERROR: ";

    explicit ErrorAttribute(std::string message);
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(Plinth::Text::AttributedText& text, void* context) const override;
    const std::string& GetMessage() const { return m_Message; }

    // The error factory's function.
    static Plinth::Text::AttributeRef Create(const char* message);

private:
    std::string m_Message;
};
}
