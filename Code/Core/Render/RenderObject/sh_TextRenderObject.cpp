// The text render object: its own text source and block, the skewed instance matrix and the layout
// of its block for the current screen.
#include "Core/Render/RenderObject/sh_TextRenderObject.h"

#include "Core/Render/sh_RenderInstance.h"
#include "Core/Utilities/Text/sh_PhraseText.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Layout/ovTextSource.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Language.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/TextView/CaseAttribute.h"
#include "Plinth/TextView/LayoutSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace KettleCore
{
namespace Render
{
namespace
{
using Orvane::CTextBlock;
using Orvane::Layout::CTextObject;
using Orvane::Layout::EFontAlignment;
using Orvane::Layout::ITextSource;
using Orvane::Layout::TextRenderCase;

constexpr const char* kTextHandlerName = "TextRenderObject";
// Passed to the block as its horizontal alignment when "Justify" is set, in place of the "HAlign"
// value.
constexpr int32_t kTextJustified = 3;

bool IsTextScreenEvent(uint32_t type)
{
    return type == Orvane::EventOrientationChanged || type == Orvane::EventFullscreenChanged;
}

// False for a null font as well, so callers may use the font after a true result without a check
// of their own.
bool IsTextSystemFont(const Orvane::CResourceFont* font)
{
    return font && font->GetFormat() != Orvane::CResourceFont::FormatLegacyFnt;
}

// A layout object without the property gives 0, the same as a stored value of 0.
int32_t TextObjectAlignment(const CTextObject& object, const char* name)
{
    const auto* property =
        object.FindPropertyOf<Orvane::Layout::Detail::PropertyStorageOf<EFontAlignment>::Type>(name);
    return property ? static_cast<int32_t>(property->GetEffectiveStored()) : 0;
}

bool TextObjectBool(const CTextObject& object, const char* name)
{
    const auto* property = object.FindPropertyOf<bool>(name);
    return property && property->GetEffectiveStored();
}
}

TextRenderObject::TextRenderObject(CTextObject* layoutObject, const Transform2D& parentTransform,
                                   const Vector3& position3D, const Plinth::M4* worldMatrix,
                                   uint32_t renderFlags, bool inCameraSpace)
    : IRenderObject(layoutObject, parentTransform, position3D, worldMatrix, renderFlags, inCameraSpace),
      EventHandler(kTextHandlerName), m_TextObject(layoutObject), m_Language(Plinth::Language::GetCurrent())
{
    // Game code substitutes values into dictionary texts through the game's own phrase source.
    if (auto* phrase = dynamic_cast<Orvane::Layout::CPhraseText*>(layoutObject->GetTextSource()))
        layoutObject->SetTextSource(
            new Utilities::PhraseText(phrase->GetDictionary(), phrase->GetPhraseID()));
    // Comes after the source was replaced on the layout object, because Init clones the source it
    // finds there.
    Init();
}

TextRenderObject::TextRenderObject(const TextRenderObject& source)
    : IRenderObject(source), EventHandler(kTextHandlerName), Orvane::LuaExposed<TextRenderObject>(),
      m_TextObject(source.m_TextObject), m_Language(source.m_Language)
{
    // The clone comes from the layout object, so a text given to the source object through SetText
    // is not carried over.
    Init();
}

TextRenderObject::~TextRenderObject()
{
    // Unregistered first, so that no event reaches an object being torn down. The text source's
    // callback refers to this object and is detached before the members are destroyed.
    UnregisterAsEventHandler();
    if (m_TextSource)
        m_TextSource->SetChangeCallback(nullptr);
}

void TextRenderObject::Init()
{
    m_Font = m_TextObject->GetFont();
    if (const ITextSource* source = m_TextObject->GetTextSource())
        m_TextSource.reset(source->Clone());
    // A bitmap font gets neither block nor callback here, and LayOutText returns at once without a
    // block.
    if (IsTextSystemFont(m_Font)) {
        ReadSkew();
        WatchTextSource();
        m_TextBlock = std::make_unique<CTextBlock>();
    }
    RegisterAsEventHandler();
    SubscribeToEventId(Orvane::EventOrientationChanged);
    SubscribeToEventId(Orvane::EventFullscreenChanged);
    // The base applied its properties before the skew was known.
    UpdateRenderInstance();
}

void TextRenderObject::ReadSkew()
{
    m_Skew = TextObjectBool(*m_TextObject, "TextSkew") ? 1 : 0;
}

// The callback sits on the source, not on this object, so every newly taken source needs this call
// again.
void TextRenderObject::WatchTextSource()
{
    if (!m_TextSource)
        return;
    const Orvane::FunctionMember<void, TextRenderObject, ITextSource*> callback(
        this, &TextRenderObject::OnTextSourceChanged);
    m_TextSource->SetChangeCallback(&callback);
}

void TextRenderObject::OnTextSourceChanged(ITextSource*)
{
    // Just marks the block; several changes before the next layout therefore cost a single layout.
    m_LaidOut = 0;
}

void TextRenderObject::SetText(const char* text)
{
    if (auto* plain = dynamic_cast<Orvane::Layout::CPlainText*>(m_TextSource.get()))
        plain->SetText(text);
    m_LaidOut = 0;
}

void TextRenderObject::SetTextSource(ITextSource* source)
{
    // Resetting a unique_ptr to the pointer it already holds would delete the source and leave the
    // pointer dangling, so the same source is not reset.
    if (source != m_TextSource.get()) {
        if (m_TextSource)
            m_TextSource->SetChangeCallback(nullptr);
        m_TextSource.reset(source);
    }
    // Read before UpdateRenderInstance below, which picks the sheared or the turned matrix by
    // m_Skew.
    ReadSkew();
    WatchTextSource();
    m_LaidOut = 0;
    UpdateRenderInstance();
}

void TextRenderObject::SetFont(Orvane::CResourceFont* font)
{
    if (font == m_Font)
        return;
    // Fetched before SetFont replaces it, since this reference is the one to give back.
    if (Orvane::CResourceFont* current = m_TextObject->GetFont())
        current->Release(false, false);
    m_TextObject->SetFont(font);
    if (font)
        font->Request(false, false);
    m_Font = font;
    m_LaidOut = 0;
}

void TextRenderObject::Update(float)
{
    const int32_t language = Plinth::Language::GetCurrent();
    if (language == m_Language)
        return;
    m_Language = language;
    // The layout object is asked again because its font may differ after a language change.
    m_Font = m_TextObject->GetFont();
    m_LaidOut = 0;
}

int32_t TextRenderObject::HandleEvent(const Orvane::CEvent& event)
{
    // The screen size enters both the bounds and the font size of the block, so a layout made for
    // the old screen no longer fits.
    if (IsTextScreenEvent(event.GetType()))
        m_LaidOut = 0;
    return kContinueDispatch;
}

void TextRenderObject::UpdateRenderInstance()
{
    if (RenderInstance* instance = GetRenderInstance())
        instance->SetMatrix(BuildTextInstanceMatrix());
}

Plinth::M4 TextRenderObject::BuildTextInstanceMatrix() const
{
    const Transform2D& world = GetWorldTransform();
    // LayOutText already sizes the box by the reference scale, so the matrix carries only the
    // ratio to it: a world scale of 300 over a reference of 200 gives 1.5. Using the world scale
    // alone would count the reference twice.
    const Vector2 reference = m_TextObject->GetReferenceScale();
    // A reference axis of 0 would divide by zero; the text then has no extent on it.
    const float sx = reference.x != 0.0f ? world.scale.x / reference.x : 0.0f;
    const float sy = reference.y != 0.0f ? world.scale.y / reference.y : 0.0f;
    float x = world.position.x;
    float y = world.position.y;
    float z = 0.0f;
    if (IsInCameraSpace()) {
        const Vector4& position3D = GetPosition3D();
        x += position3D.x;
        y += position3D.y;
        z = position3D.z;
    }
    // The shear moves points vertically in proportion to their x and leaves the vertical axis
    // upright. With a tangent of 1 and both scales 1, the point (2, 0) goes to (2, -2) while (0,
    // 1) stays where it is.
    if (m_Skew) {
        const float t = std::tan(world.angle);
        return Plinth::M4{
            {sx, -t * sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f}};
    }
    // Turns in the same sense as the shear: at a quarter turn (1, 0) goes to (0, -sx). At angle 0
    // both forms are the same plain scaling.
    const float c = std::cos(world.angle);
    const float s = std::sin(world.angle);
    return Plinth::M4{
        {c * sx, -s * sx, 0.0f, 0.0f, s * sy, c * sy, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f}};
}

// The layout object's screen, as it lays out its own block.
Vector2 TextRenderObject::GetScreenSize() const
{
    if (const Orvane::CAppContext* context = m_TextObject->GetContext())
        return Vector2{static_cast<float>(context->GetScreenWidth()),
                       static_cast<float>(context->GetScreenHeight())};
    return Vector2{static_cast<float>(Plinth::Platform::GetScreenWidth()),
                   static_cast<float>(Plinth::Platform::GetScreenHeight())};
}

void TextRenderObject::LayOutText()
{
    const char* text = m_TextSource ? m_TextSource->GetText() : nullptr;
    // Tested before the old geometry is released, so a call that cannot lay out leaves the block
    // as it is.
    if (!m_TextBlock || !text || !IsTextSystemFont(m_Font) || !m_Font->IsLoaded())
        return;
    CTextBlock& block = *m_TextBlock;
    if (block.HasGeometry())
        block.ReleaseGeometry();

    // The layout object has no text scale of its own; its box is its reference scale.
    constexpr float kTextScale = 1.0f;
    const Vector2 screen = GetScreenSize();
    const Vector2 box = m_TextObject->GetReferenceScale();
    // Both extents are measured in half screen heights, so the box keeps its proportions on every
    // screen shape. On 1920 by 1080 a box of 1 by 0.5 becomes 540 by 270 pixels, centred with its
    // corner at (690, 405).
    const float width = kTextScale * box.x * screen.y * 0.5f;
    const float height = kTextScale * box.y * screen.y * 0.5f;
    block.SetBounds(
        CTextBlock::SBounds{screen.x * 0.5f - width * 0.5f, screen.y * 0.5f - height * 0.5f, width, height});
    // Font size and line spacing are given for the reference screen height; on a screen twice as
    // high, a size of 20 becomes 40 pixels.
    const float pixelsPerUnit = kTextScale * screen.y / CTextObject::kReferenceScreenHeight;
    // Clamped first because converting a negative float to an unsigned integer is undefined. The
    // fraction is dropped, so 13.9 becomes 13.
    block.SetFontSize(static_cast<uint32_t>(std::max(0.0f, m_TextObject->GetFontSize() * pixelsPerUnit)));
    // Starts from the block's current settings so that the fields not set here keep their values.
    Plinth::Text::LayoutSettings settings = block.GetLayoutSettings();
    settings.lineSpacingMode = Plinth::Text::kLengthPixels;
    settings.lineSpacing = m_TextObject->GetLineSpacing() * pixelsPerUnit;
    block.SetLayoutSettings(settings);

    // The context first: the text's transforms are resolved as it is set.
    block.SetAttributeContext(m_Font->GetAttributeContext());
    block.SetText(m_TextObject->ComposeText(text).c_str(), true);
    block.SetColor(GetWorldTransform().colour);
    block.SetHorizontalAlignment(TextObjectBool(*m_TextObject, "Justify")
                                     ? kTextJustified
                                     : TextObjectAlignment(*m_TextObject, "HAlign"));
    block.SetVerticalAlignment(TextObjectAlignment(*m_TextObject, "VAlign"));
    block.SetFontIndex(m_Font->GetFaceRegistryIndex(Orvane::CResourceFont::FaceRegular));
    switch (m_TextObject->GetTextRenderCase()) {
    case TextRenderCase::Upper:
        block.SetTextCase(Plinth::Text::CaseAttribute::kUpper);
        break;
    case TextRenderCase::Lower:
        block.SetTextCase(Plinth::Text::CaseAttribute::kLower);
        break;
    default:
        // The block is reused between layouts, so a case set by an earlier one has to be taken off
        // again.
        block.ClearTextCase();
        break;
    }
    m_LaidOut = 1;
    // Records the language this layout was made in, which Update compares with the current one.
    m_Language = Plinth::Language::GetCurrent();
}
}
}
