// Text attributes: small immutable objects that tag factories of the markup make and attributed texts
// share through Plinth::Ref handles. The base declares nothing beyond its class id; what an attribute
// does is found by asking the feature registry for one of four feature interfaces:
//   TransformAttribute      rewrites the text it encloses before layout;
//   LayoutSettingsAttribute changes the layout settings of the text it encloses;
//   StyleSettingsAttribute  changes how the enclosed glyphs are drawn;
//   LayoutAttribute         puts an element of its own into the line being built.
// A concrete class derives from Attribute first, then from its features (layout settings before style
// settings), and calls Identify from its constructor. Main thread only.
#pragma once

#include "Plinth/Feature.h"
#include "Plinth/Interface.h"
#include "Plinth/Ref.h"

#include <cstdint>

namespace Plinth::Text
{
class AttributedText;
class IReplacement;
class LayoutBuilder;
class LayoutErrorReporter;
struct LayoutSettings;
struct TextStyle;

class Attribute : public Plinth::Interface
{
public:
    ~Attribute() override = default;

    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

protected:
    Attribute() = default;

    // Gives the object its class's id and registers the class's features, once per class.
    template <class T, class... Features> void Identify(T* self)
    {
        SetTypeId(TypeIdOf<T>());
        (void)self;
        (RegisterFeature<Features>(self), ...);
    }
};

using AttributeRef = Plinth::Ref<Attribute>;

// The feature part of an attribute, or null (for the null handle too).
template <class F> const F* GetFeature(const AttributeRef& attribute)
{
    return QueryFeature<F>(static_cast<const Plinth::Interface*>(attribute.Get()));
}

class TransformAttribute : public Plinth::Feature
{
public:
    ~TransformAttribute() override = default;

    // True when the transform waits for the pass that runs just before layout.
    virtual bool IsDeferred() const = 0;
    // False when a tag of this attribute must close right after it opens.
    virtual bool AcceptsContent() const { return true; }
    // Rewrites the enclosed text in place; false when it cannot.
    virtual bool ApplyTransform(AttributedText& text, void* context) const = 0;
    virtual bool ApplyTransformWithReplacements(AttributedText& text, void* context,
                                                IReplacement* replacements) const
    {
        (void)replacements;
        return ApplyTransform(text, context);
    }
};

class LayoutSettingsAttribute : public Plinth::Feature
{
public:
    ~LayoutSettingsAttribute() override = default;

    virtual void ApplySettings(LayoutSettings& settings, void* context) const
    {
        (void)settings;
        (void)context;
    }
    // What the layout calls; attributes that can fail report through the reporter, whose error text
    // then shows where the attribute opened. self is the attribute's own handle.
    virtual void ApplySettingsReporting(LayoutSettings& settings, void* context,
                                        LayoutErrorReporter& reporter, const AttributeRef& self) const
    {
        (void)reporter;
        (void)self;
        ApplySettings(settings, context);
    }
};

class StyleSettingsAttribute : public Plinth::Feature
{
public:
    ~StyleSettingsAttribute() override = default;

    // Changes the style on top of the drawing style stack; firstCluster is the range's first cluster.
    virtual void ApplyStyle(TextStyle& style, void* context, uint32_t firstCluster) const = 0;
};

class LayoutAttribute : public Plinth::Feature
{
public:
    ~LayoutAttribute() override = default;

    virtual void Insert(LayoutBuilder& builder, void* context) const
    {
        (void)builder;
        (void)context;
    }
    // What the layout calls when it meets U+FFFC with this attribute's range right after it.
    virtual void InsertReporting(LayoutBuilder& builder, void* context, LayoutErrorReporter& reporter) const
    {
        (void)reporter;
        Insert(builder, context);
    }
};

// The layout's channel for errors met while laying out: the generator shows the message in the text.
class LayoutErrorReporter
{
public:
    virtual ~LayoutErrorReporter() = default;
    // True: carry on laying out.
    virtual bool ReportError(const char* message) = 0;
};
}
