// The text layout while it grows: the stack of layout settings, the containers, and the items,
// clusters, lines and areas with every rule of fitting, wrapping, alignment and justification. The
// layout generator (LayoutGenerator.h) reads the text and feeds the builder one character at a time;
// the builder decides where lines break, only at break opportunities and mandatory breaks.
//
// Use: construct with the settings, AddContainer once per container (the text flows from the first to
// the next when one is full), Run, then Finish unless Run answered CacheFull. Whole pixels, x right,
// y down, relative to each container's origin plus its offset. Main thread only.
#pragma once

#include "Plinth/TextView/Attribute.h"
#include "Plinth/TextView/IFont.h"
#include "Plinth/TextView/LayoutResult.h"
#include "Plinth/TextView/LayoutSettings.h"
#include "Plinth/TextView/TextContainer.h"

#include <cstdint>
#include <vector>

namespace Plinth::Text
{
class AttributedText;

// The metrics of the font in force from a cluster on.
struct FontRun
{
    uint32_t firstCluster = 0;
    int32_t lineHeight = 0;
    int32_t ascender = 0;
    int32_t descender = 0;
    int32_t capTop = 0;
    int32_t capBottom = 0;
    int32_t underlinePosition = 0;
    int32_t underlineThickness = 0;
};

class LayoutBuilder
{
public:
    explicit LayoutBuilder(const LayoutSettings& settings);
    virtual ~LayoutBuilder();
    LayoutBuilder(const LayoutBuilder&) = delete;
    LayoutBuilder& operator=(const LayoutBuilder&) = delete;

    // The container is not owned and must outlive the builder. The first one opens the first area
    // and line.
    void AddContainer(IContainer* container, int32_t offsetX, int32_t offsetY);
    // Lays the text out; context goes to the attributes. Needs the text system.
    LayoutStatus Run(const AttributedText& text, void* context);
    // Moves the layout out; the builder is spent.
    LayoutResult Finish();

    // For the generator.
    // A copy of the settings in force on top, from the current cluster on; PopSettings drops it.
    void PushSettings();
    void PopSettings();
    // The settings in force, which attributes change in place.
    LayoutSettings& GetSettings() { return m_Settings.back().settings; }
    const LayoutSettings& GetSettings() const { return m_Settings.back().settings; }
    void PushFontRun(const Font::FontMetrics& metrics);
    // A style attribute opens at the current cluster; the null handle closes the innermost one.
    void AddStyleRun(const AttributeRef& attribute);
    void AddSpace(uint32_t advance);
    // A glyph-cache image in the open cluster. A combining mark (mark set) stands after the advance
    // of its cluster's first item; offsets move the image (shadows).
    void AddGlyph(uint32_t advance, uint32_t entry, uint32_t layer, int32_t generation, bool mark,
                  int32_t offsetX, int32_t offsetY, float scale);
    void AddSpriteGlyph(uint32_t advance, uint32_t entry);
    void CloseCluster();
    // A break opportunity and a mandatory break before the next character: false when the text had
    // to be cut there.
    bool BreakAllowed();
    bool BreakMandatory();
    bool HasContainer() const { return m_CurrentContainer < m_Containers.size(); }
    uint32_t GetClusterCount() const { return static_cast<uint32_t>(m_Clusters.size()); }
    int32_t GetPenX() const { return m_PenX; }
    // Kerning before the next character moves the pen.
    void AddKerning(int32_t kerning);

    // For attributes.
    // The metrics of the font run in force (all 0 before the first).
    Font::FontMetrics GetFontMetrics() const;
    // An embedded sprite in the open cluster, standing baselineOffset pixels above the baseline.
    void AddSprite(uint32_t width, uint32_t spriteIndex, int32_t baselineOffset);

private:
    struct SettingsEntry
    {
        uint32_t firstCluster;
        LayoutSettings settings;
    };
    struct ContainerEntry
    {
        IContainer* container;
        int32_t offsetX;
        int32_t offsetY;
    };
    // A justification opportunity, and a break opportunity at x, the end of the last visible cluster
    // before it.
    struct Space
    {
        uint32_t cluster;
        int32_t width;
    };
    struct Break
    {
        uint32_t cluster;
        int32_t x;
    };

    const ContainerEntry& Container() const { return m_Containers[m_CurrentContainer]; }
    LayoutLine& CurrentLine() { return m_Lines.back(); }
    // The end of the items of cluster index.
    uint32_t ClusterItemsEnd(uint32_t index) const;
    // Whether the cluster shows something: it owns items and the first is not a space.
    bool IsVisible(uint32_t index) const;
    // The last cluster in [first, end) that shows something (not a space, not empty); -1 when none.
    int64_t LastVisibleCluster(uint32_t first, uint32_t end) const;
    // After a cluster closed or the clusters were cut: the last one's entry of m_LastVisibleUpTo.
    void UpdateLastVisible();
    int32_t ContentWidth() const;
    int32_t MapLineHeight(int32_t natural) const;
    int32_t LineSpacing(int32_t height) const;
    // The height FinishLine would give the current line ended at cluster end.
    int32_t FinishedHeight(uint32_t end) const;
    bool FitLine();
    void CutAt(uint32_t cluster);
    void NewLine(uint32_t cluster, bool justify);
    void FinishLine(uint32_t end, bool justify);
    bool OpenArea(bool drop);
    void FinishArea(uint32_t lineEnd);
    void OpenUnderline(int32_t top, int32_t bottom);
    void CloseUnderline();

    std::vector<SettingsEntry> m_Settings;
    std::vector<LayoutItem> m_Items;
    std::vector<LayoutCluster> m_Clusters;
    // Per cluster, the last one up to it that shows something, or -1, so that each break's content
    // width does not scan back over a run of spaces.
    std::vector<int64_t> m_LastVisibleUpTo;
    std::vector<LayoutLine> m_Lines;
    std::vector<LayoutArea> m_Areas;
    std::vector<FontRun> m_FontRuns;
    std::vector<Space> m_Spaces;
    std::vector<Break> m_Breaks;
    std::vector<StyleRun> m_StyleRuns;
    std::vector<UnderlineRun> m_UnderlineRuns;
    std::vector<ContainerEntry> m_Containers;
    size_t m_CurrentContainer = 0;

    int32_t m_PenX = 0;
    int32_t m_PendingKerning = 0;
    int32_t m_LineTop = 0;
    uint32_t m_ClusterFirstItem = 0;
    int32_t m_TopGap = 0;
    int32_t m_BottomGap = 0;
    int32_t m_Generation = -1;
    bool m_NotTruncated = true;
};
}
