// A speech-bubble frame around one text: a layout holding a "Text" object and up to nine frame parts
// (four corners, four edges and a centre, each placed by its "AdditionalIntProperty"). Fit lays the
// text out, grows the text area until the text fits, then stretches the middle row and column to the
// text and moves the outer rows and columns to hug it. A plain record: it owns only its vectors, the
// objects belong to the layout. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <vector>

namespace Orvane
{
class CResourceFont;
}

namespace Orvane::Layout
{
class CLayout2D;
class CTextObject;
class IObject;
}

namespace Skyhaul
{
struct AutoSizeTextFrame
{
    // ConstAspect grows the text area both ways and fits the whole frame; ConstWidth grows the height
    // only and leaves the columns alone. Any other value only refreshes refreshTarget.
    enum ScalingMode : int32_t
    {
        ConstAspect = 0,
        ConstWidth = 1,
    };
    // The bitmap-font growth after which a fit that still does not fit is reported; the growth goes on
    // to kMaxBitmapFontSteps. A text block grows at most kMaxTextBlockSteps times, reported when capped.
    static constexpr int32_t kBitmapFontReportStep = 100;
    static constexpr int32_t kMaxBitmapFontSteps = 1000;
    static constexpr int32_t kMaxTextBlockSteps = 100;

    // Pixels, as the text block keeps its rectangle.
    struct TextRect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    // The root child whose "UI_ObjectID" is "Text"; null until bound.
    Orvane::Layout::CTextObject* textObject = nullptr;
    Orvane::Layout::CLayout2D* layout = nullptr;
    // The layout's parent object, else its root; refreshed after every fit.
    Orvane::Layout::IObject* refreshTarget = nullptr;
    // Frame parts by "AdditionalIntProperty": 0 top, clockwise to 7 top-left, -1 (absent) the centre.
    std::vector<Orvane::Layout::IObject*> bottomRow;    // 3, 4, 5
    std::vector<Orvane::Layout::IObject*> topRow;       // 7, 0, 1
    std::vector<Orvane::Layout::IObject*> middleRow;    // 6, -1, 2
    std::vector<Orvane::Layout::IObject*> leftColumn;   // 5, 6, 7
    std::vector<Orvane::Layout::IObject*> middleColumn; // 0, -1, 4
    std::vector<Orvane::Layout::IObject*> rightColumn;  // 1, 2, 3
    // The "FastForward" part, also placed as a frame part; null when absent.
    Orvane::Layout::IObject* fastForward = nullptr;
    // The text object's size in layout units when bound.
    Plinth::V2 initialTextSize{1.0f, 1.0f};
    // The text block's rectangle when bound; zero for a bitmap font or before binding.
    TextRect initialTextRect;

    // Classifies the direct children of the layout's root, skipping nested scenes. Binding again
    // appends to the vectors. A layout without a text object or a part in each of the six rows and
    // columns is bound as far as it goes; Fit then only refreshes, with one logged error.
    void Bind(Orvane::Layout::CLayout2D* layout);
    // Null counts as ""; the text is shown as it stands, never used as a format. Nothing when unbound.
    void SetText(const char* text);
    // Releases the text object's previous font resource and requests this one when they differ, then
    // sets it. Nothing when unbound.
    void SetFont(Orvane::CResourceFont* font);
    // A ScalingMode; the growth is capped (see above), a capped fit is reported to the crash reporter.
    void Fit(int32_t mode);
    // Width of the first middle-column part, height of the first middle-row part: the text area after
    // the last fit; 0 on an axis whose group is empty.
    Plinth::V2 GetTextAreaSize() const;
};
}
