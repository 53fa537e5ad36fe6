// Small attributes for the text tests: a tag that remembers its data, a transform that refuses content,
// a deferred replacement, case and failing transforms, and an error attribute that rewrites its range
// the way the engine's does ("ERROR: " and the message, painted by a colour-like tag). Marks are
// described as "position:what", a closing mark as "position:/", so that a test compares one string.
#pragma once

#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/AttributedTextParser.h"
#include "Plinth/Unicode/Unicode.h"

#include <string>

namespace TextTest
{
using Plinth::Text::Attribute;
using Plinth::Text::AttributedText;
using Plinth::Text::AttributeRef;
using Plinth::Text::ErrorAttributeFactory;

class Described : public Attribute
{
public:
    virtual std::string Describe() const = 0;
};

// A tag without features: "name=data".
class TagAttribute final : public Described
{
public:
    explicit TagAttribute(std::string what) : m_What(std::move(what)) { Identify<TagAttribute>(this); }
    std::string Describe() const override { return m_What; }

private:
    std::string m_What;
};

// What the errors of a test become: "E[message]", rewriting its range like the engine's error.
class ErrorAttribute final : public Described, public Plinth::Text::TransformAttribute
{
public:
    explicit ErrorAttribute(std::string message) : m_Message(std::move(message))
    {
        Identify<ErrorAttribute, Plinth::Text::TransformAttribute>(this);
    }
    std::string Describe() const override { return "E[" + m_Message + "]"; }
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        const std::string prefix = "ERROR: " + m_Message;
        for (Plinth::Text::AttributeMark& mark : text.GetMarks())
            mark.position += static_cast<uint32_t>(prefix.size());
        auto& marks = text.GetMarks();
        marks.insert(marks.begin(),
                     {Plinth::Text::AttributeMark{Plinth::MakeRef<Attribute, TagAttribute>("red"), 0},
                      Plinth::Text::AttributeMark{AttributeRef(), static_cast<uint32_t>(prefix.size())}});
        text.GetText() = prefix + text.GetText();
        return true;
    }

private:
    std::string m_Message;
};

inline AttributeRef MakeError(const char* message)
{
    return Plinth::MakeRef<Attribute, ErrorAttribute>(message);
}

// An error without features, as an outside factory might make.
inline AttributeRef MakePlainError(const char* message)
{
    return Plinth::MakeRef<Attribute, TagAttribute>(std::string("P[") + message + "]");
}

// A transform that must close at once (like a sprite tag): its range becomes "*".
class RefusingAttribute final : public Described, public Plinth::Text::TransformAttribute
{
public:
    explicit RefusingAttribute(std::string data) : m_Data(std::move(data))
    {
        Identify<RefusingAttribute, Plinth::Text::TransformAttribute>(this);
    }
    std::string Describe() const override { return "sprite=" + m_Data; }
    bool IsDeferred() const override { return false; }
    bool AcceptsContent() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        text = AttributedText("*", {});
        return true;
    }

private:
    std::string m_Data;
};

// Upper-cases its range code point by code point, keeping the marks inside.
class UpperAttribute final : public Described, public Plinth::Text::TransformAttribute
{
public:
    UpperAttribute() { Identify<UpperAttribute, Plinth::Text::TransformAttribute>(this); }
    std::string Describe() const override { return "upper"; }
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        text.MapCodePoints([](uint32_t c) { return Plinth::Unicode::ToUpper(c); },
                           [](const AttributeRef&) {});
        return true;
    }
};

// A deferred replacement: its range becomes the data, with a "tag=inner" range over it.
class UseAttribute final : public Described, public Plinth::Text::TransformAttribute
{
public:
    explicit UseAttribute(std::string data) : m_Data(std::move(data))
    {
        Identify<UseAttribute, Plinth::Text::TransformAttribute>(this);
    }
    std::string Describe() const override { return "use=" + m_Data; }
    bool IsDeferred() const override { return true; }
    bool AcceptsContent() const override { return false; }
    bool ApplyTransform(AttributedText& text, void*) const override
    {
        text = AttributedText(m_Data, {{Plinth::MakeRef<Attribute, TagAttribute>("tag=inner"), 0},
                                       {AttributeRef(), static_cast<uint32_t>(m_Data.size())}});
        return true;
    }

private:
    std::string m_Data;
};

// A transform that cannot be applied.
class FailingAttribute final : public Described, public Plinth::Text::TransformAttribute
{
public:
    FailingAttribute() { Identify<FailingAttribute, Plinth::Text::TransformAttribute>(this); }
    std::string Describe() const override { return "fail"; }
    bool IsDeferred() const override { return false; }
    bool ApplyTransform(AttributedText&, void*) const override { return false; }
};

inline std::string Describe(const AttributeRef& attribute)
{
    if (!attribute)
        return "/";
    const auto* described = dynamic_cast<const Described*>(attribute.Get());
    return described != nullptr ? described->Describe() : "?";
}

inline std::string DescribeMarks(const AttributedText& text)
{
    std::string out;
    for (const Plinth::Text::AttributeMark& mark : text.GetMarks()) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(mark.position) + ":" + Describe(mark.attribute);
    }
    return out;
}

// The tags of the tests: c (any data), sprite (refuses content), upper, use (deferred), fail,
// null (makes nothing) and bad (its data is refused through the error factory).
inline void RegisterTestTags(Plinth::Text::AttributedTextParser& parser)
{
    parser.RegisterFactory("c", [](const char* data, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, TagAttribute>(std::string("c=") + data);
    });
    parser.RegisterFactory("sprite", [](const char* data, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, RefusingAttribute>(data);
    });
    parser.RegisterFactory("upper", [](const char*, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, UpperAttribute>();
    });
    parser.RegisterFactory("use", [](const char* data, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, UseAttribute>(data);
    });
    parser.RegisterFactory("fail", [](const char*, ErrorAttributeFactory&) {
        return Plinth::MakeRef<Attribute, FailingAttribute>();
    });
    parser.RegisterFactory("null", [](const char*, ErrorAttributeFactory&) { return AttributeRef(); });
    parser.RegisterFactory("bad", [](const char* data, ErrorAttributeFactory& errors) {
        return errors.Create((std::string("bad data: ") + data).c_str());
    });
}
}
