// The auto-sizing text frame: binding the nine-slice parts and the growth of the text area, through the
// text object's text block for text-system fonts and through the bitmap print font otherwise.
#include "Src/UI/sh_AutoSizeTextFrame.h"

#include "Core/Utilities/Rendering/sh_VirtualScreen.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovTextBlock.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Font/ovResourceFont.h"
#include "Plinth/Font.h"
#include "Plinth/Log.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Skyhaul
{
namespace
{
using Orvane::Layout::CTextObject;
using Orvane::Layout::IObject;
using PartList = std::vector<IObject*>;

// The smallest text extent a bitmap-font frame is sized to, so that an empty text keeps a visible frame.
constexpr float kAutoSizeMinExtent = 0.01f;
constexpr float kAutoSizeBitmapStep = 0.01f;
constexpr float kAutoSizeMinScaleLength = 0.0001f;
// Per step the rectangle grows by this share of its initial size, half of it on either side.
constexpr float kAutoSizeGrowth = 0.1f;

// The row and the column of each frame position, from -1 (the centre) to 7, clockwise from the top.
struct AutoSizePlacement
{
    PartList AutoSizeTextFrame::*row;
    PartList AutoSizeTextFrame::*column;
};
constexpr AutoSizePlacement kAutoSizePlacements[] = {
    {&AutoSizeTextFrame::middleRow, &AutoSizeTextFrame::middleColumn},
    {&AutoSizeTextFrame::topRow, &AutoSizeTextFrame::middleColumn},
    {&AutoSizeTextFrame::topRow, &AutoSizeTextFrame::rightColumn},
    {&AutoSizeTextFrame::middleRow, &AutoSizeTextFrame::rightColumn},
    {&AutoSizeTextFrame::bottomRow, &AutoSizeTextFrame::rightColumn},
    {&AutoSizeTextFrame::bottomRow, &AutoSizeTextFrame::middleColumn},
    {&AutoSizeTextFrame::bottomRow, &AutoSizeTextFrame::leftColumn},
    {&AutoSizeTextFrame::middleRow, &AutoSizeTextFrame::leftColumn},
    {&AutoSizeTextFrame::topRow, &AutoSizeTextFrame::leftColumn},
};

const char* AutoSizeLayoutName(const Orvane::Layout::CLayout2D* layout)
{
    const char* path = layout && layout->GetRoot() ? layout->GetRoot()->GetFullPath() : nullptr;
    return path ? path : "(unnamed)";
}

void AutoSizeSetHeights(const PartList& parts, float height)
{
    for (IObject* part : parts)
        part->SetSize(Vector2{part->GetSize()->x, height});
}

void AutoSizeSetWidths(const PartList& parts, float width)
{
    for (IObject* part : parts)
        part->SetSize(Vector2{width, part->GetSize()->y});
}

void AutoSizeSetOffsetsY(const PartList& parts, float y)
{
    for (IObject* part : parts)
        part->SetOffset(Vector2{part->GetOffset().x, y});
}

void AutoSizeSetOffsetsX(const PartList& parts, float x)
{
    for (IObject* part : parts)
        part->SetOffset(Vector2{x, part->GetOffset().y});
}

void AutoSizeReportCapped(const char* domain, const CTextObject& text)
{
    const char* path = text.GetFullPath();
    const char* shown = text.GetText();
    // The text goes in as data: a "%" in it must not reach a formatter.
    const std::string message = std::string(path ? path : "") + ", text " + (shown ? shown : "");
    CrashReport::RecordError(domain, message.c_str());
}

// The extent the print font gives the object's text, in layout units, set up as if unrotated at the
// origin.
Vector2 AutoSizeMeasureBitmap(CTextObject& text, CFont& font)
{
    text.SetupLegacyFont(&font, Orvane::Layout::Transform2D{}, 0.0f);
    float width = 0.0f;
    float height = 0.0f;
    const char* shown = text.GetText();
    font.Measure(shown ? shown : "", 0, &width, &height);
    return KettleCore::Utilities::VirtualScreen::VectorFromVirtual(Plinth::V2{width, height});
}
}

void AutoSizeTextFrame::Bind(Orvane::Layout::CLayout2D* boundLayout)
{
    layout = boundLayout;
    if (!layout)
        return;
    refreshTarget = layout->GetParentObject() ? layout->GetParentObject() : layout->GetRoot();
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* child = layout->GetObject(static_cast<int>(i));
        if (child->GetTypeID() == IObject::TypeScene)
            continue;
        const int32_t position = GetObjectIntProperty(child, "AdditionalIntProperty", -1);
        const char* id = GetObjectStringProperty(child, "UI_ObjectID", nullptr);
        if (!id)
            continue;
        if (std::strcmp(id, "Text") == 0) {
            // An object of another kind under that id leaves the frame without a text, which Fit reports.
            if (child->GetTypeID() != IObject::TypeText)
                continue;
            textObject = static_cast<CTextObject*>(child);
            initialTextSize = *textObject->GetSize();
            if (textObject->UsesTextBlock()) {
                Orvane::CTextBlock* block = textObject->GetTextBlock();
                if (!textObject->IsLayoutValid())
                    textObject->UpdateTextBlock(block);
                const Orvane::CTextBlock::SBounds bounds = block->GetBounds();
                initialTextRect = TextRect{bounds.x, bounds.y, bounds.width, bounds.height};
            }
            continue;
        }
        const bool isFastForward = std::strcmp(id, "FastForward") == 0;
        if (!isFastForward && std::strcmp(id, "Frame") != 0)
            continue;
        if (isFastForward)
            fastForward = child;
        if (position < -1 || position > 7)
            continue;
        const AutoSizePlacement& place = kAutoSizePlacements[position + 1];
        (this->*place.row).push_back(child);
        (this->*place.column).push_back(child);
    }
}

void AutoSizeTextFrame::SetText(const char* text)
{
    if (!textObject)
        return;
    if (!text)
        text = "";
    Orvane::Layout::ITextSource* source = textObject->GetTextSource();
    if (source && source->GetTypeID() == Orvane::Layout::ITextSource::TypePlain)
        static_cast<Orvane::Layout::CPlainText*>(source)->SetText(text);
    else
        textObject->SetTextSource(new Orvane::Layout::CPlainText(text));
}

void AutoSizeTextFrame::SetFont(Orvane::CResourceFont* font)
{
    if (!textObject)
        return;
    Orvane::CResourceFont* previous = textObject->GetFont();
    if (previous && previous != font) {
        previous->Release(false, true);
        if (font)
            font->Request(false, true);
    }
    textObject->SetFont(font);
}

void AutoSizeTextFrame::Fit(int32_t mode)
{
    if (!layout) {
        Plinth::Log("AutoSizeTextFrame::Fit: no layout is bound\n");
        return;
    }
    if (mode != ConstAspect && mode != ConstWidth) {
        refreshTarget->Refresh();
        return;
    }
    // The sizes of the first part of each group are read below, so every group must have one.
    const char* missing = nullptr;
    if (!textObject)
        missing = "a \"Text\" text object";
    else if (topRow.empty())
        missing = "a top-row part (position 7, 0 or 1)";
    else if (bottomRow.empty())
        missing = "a bottom-row part (position 3, 4 or 5)";
    else if (middleRow.empty())
        missing = "a middle-row part (position 6, -1 or 2)";
    else if (leftColumn.empty())
        missing = "a left-column part (position 5, 6 or 7)";
    else if (rightColumn.empty())
        missing = "a right-column part (position 1, 2 or 3)";
    else if (middleColumn.empty())
        missing = "a middle-column part (position 0, -1 or 4)";
    if (missing) {
        Plinth::Log("AutoSizeTextFrame: layout %s lacks %s; the frame is not fitted\n",
                    AutoSizeLayoutName(layout), missing);
        refreshTarget->Refresh();
        return;
    }

    const float rowBottom = bottomRow.front()->GetSize()->y;
    const float rowTop = topRow.front()->GetSize()->y;
    const float colLeft = leftColumn.front()->GetSize()->x;
    const float colRight = rightColumn.front()->GetSize()->x;
    // Layout y points up: the bottom row goes below the text and the top row above it.
    const auto placeRows = [&](float textHeight) {
        AutoSizeSetHeights(middleRow, textHeight);
        AutoSizeSetOffsetsY(bottomRow, (textHeight + rowBottom) * -0.5f);
        AutoSizeSetOffsetsY(topRow, (textHeight + rowTop) * 0.5f);
    };
    const auto placeColumns = [&](float textWidth) {
        AutoSizeSetWidths(middleColumn, textWidth);
        AutoSizeSetOffsetsX(leftColumn, (textWidth + colLeft) * -0.5f);
        AutoSizeSetOffsetsX(rightColumn, (textWidth + colRight) * 0.5f);
    };

    if (textObject->UsesTextBlock()) {
        Orvane::CTextBlock* block = textObject->GetTextBlock();
        block->SetWrap(false);
        if (!textObject->IsLayoutValid())
            textObject->UpdateTextBlock(block);
        // Always from the bound rectangle, so that a short text after a long one shrinks the frame.
        const float w0 = initialTextRect.width;
        const float h0 = initialTextRect.height;
        Orvane::CTextBlock::SBounds rect{initialTextRect.x, initialTextRect.y, w0, h0};
        block->SetBounds(rect);
        // A zero rectangle never grows and a word wider than a fixed width never fits: hence the cap.
        for (int32_t step = 0; block->UpdateLayout() != Plinth::Text::LayoutStatus::Complete; ++step) {
            if (step == kMaxTextBlockSteps) {
                AutoSizeReportCapped(
                    mode == ConstWidth ? "ScalingMode::ConstWidth" : "ScalingMode::ConstAspect", *textObject);
                break;
            }
            if (mode == ConstAspect) {
                rect.x -= 0.5f * kAutoSizeGrowth * w0;
                rect.width += kAutoSizeGrowth * w0;
            }
            rect.y -= 0.5f * kAutoSizeGrowth * h0;
            rect.height += kAutoSizeGrowth * h0;
            block->SetBounds(rect);
        }
        const Orvane::CTextBlock::SBounds fitted = block->GetBounds();
        const float halfViewport = 0.5f * static_cast<float>(Plinth::ScreenMetrics::GetViewport().height);
        const float textWidth = halfViewport > 0.0f ? fitted.width / halfViewport : 0.0f;
        const float textHeight = halfViewport > 0.0f ? fitted.height / halfViewport : 0.0f;
        placeRows(textHeight);
        if (mode == ConstAspect)
            placeColumns(textWidth);
        refreshTarget->Refresh();
        return;
    }

    Orvane::CResourceFont* resource = textObject->GetFont();
    CFont* font = resource ? resource->GetFont() : nullptr;
    if (!font) {
        Plinth::Log(
            "AutoSizeTextFrame: the text %s of layout %s has no loaded font; the frame is not fitted\n",
            textObject->GetFullPath() ? textObject->GetFullPath() : "", AutoSizeLayoutName(layout));
        refreshTarget->Refresh();
        return;
    }
    KettleCore::Utilities::VirtualScreen::UpdateAspect();
    Vector2 measured{0.0f, 0.0f};
    if (mode == ConstAspect) {
        textObject->SetSize(initialTextSize);
        Vector2 step = textObject->GetEffectiveScale();
        const float length = std::sqrt(step.x * step.x + step.y * step.y);
        if (length > kAutoSizeMinScaleLength)
            step = Vector2{step.x / length, step.y / length};
        step = Vector2{step.x * kAutoSizeBitmapStep, step.y * kAutoSizeBitmapStep};
        const char* shown = textObject->GetText();
        for (int32_t grown = 0;; ++grown) {
            measured = AutoSizeMeasureBitmap(*textObject, *font);
            const Vector2 size = *textObject->GetSize();
            if (size.x >= measured.x && size.y >= measured.y)
                break;
            // Worth a report this late, but not worth stopping for: a frame cut short hides text.
            if (grown == kBitmapFontReportStep && shown && *shown)
                AutoSizeReportCapped("ScalingMode::ConstAspect", *textObject);
            if (grown == kMaxBitmapFontSteps)
                break;
            textObject->SetSize(Vector2{size.x + step.x, size.y + step.y});
        }
        placeColumns(std::max(measured.x, kAutoSizeMinExtent));
    } else {
        measured = AutoSizeMeasureBitmap(*textObject, *font);
    }
    placeRows(std::max(measured.y, kAutoSizeMinExtent));
    refreshTarget->Refresh();
}

Plinth::V2 AutoSizeTextFrame::GetTextAreaSize() const
{
    const float width = middleColumn.empty() ? 0.0f : middleColumn.front()->GetSize()->x;
    const float height = middleRow.empty() ? 0.0f : middleRow.front()->GetSize()->y;
    return Plinth::V2{width, height};
}
}
