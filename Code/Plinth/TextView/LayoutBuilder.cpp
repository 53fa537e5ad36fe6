// The text layout builder: clusters on lines, lines in areas, areas in containers. Lines are fitted
// only at break opportunities and mandatory breaks; a line that overflows moves back to its last
// break that fits, or is cut between clusters when wrapping is on, or cuts the text when it is off.
#include "Plinth/TextView/LayoutBuilder.h"

#include "Plinth/TextView/AttributedText.h"
#include "Plinth/TextView/LayoutGenerator.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Plinth::Text
{
namespace
{
// Places text by taking in items, closing them into clusters and fitting the clusters into
// containers. Run steps a LayoutGenerator that is given this builder; BreakAllowed and
// BreakMandatory call FitLine, which ends lines through NewLine, cuts the text or moves the line
// on to the next container. While a line is open its clusters are measured from the line's start;
// FinishLine makes x final, and FinishArea later shifts the lines to their final y. A container
// must be added before Run, and Finish comes last because it moves the data out. LayoutResult then
// finds lines and rectangles from that data.
int32_t ToSpan(uint32_t size)
{
    return static_cast<int32_t>(std::min<uint32_t>(size, static_cast<uint32_t>(kUnlimitedSpan)));
}

// Sums are formed in 64 bits and saturate here, so extreme advances or offsets stick at the 32-bit
// ends instead of overflowing.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Halving that rounds down, for negative values too.
int32_t HalfDown(int32_t value)
{
    // Plain division rounds towards zero: -3 / 2 is -1, while this gives -((1 + 3) / 2) = -2.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}
}

RectContainer::RectContainer(uint32_t width, uint32_t height)
    : m_Width(ToSpan(width)), m_Height(ToSpan(height))
{}

UnlimitedHeightContainer::UnlimitedHeightContainer(uint32_t width) : m_Width(ToSpan(width)) {}

LayoutBuilder::LayoutBuilder(const LayoutSettings& settings)
{
    // This entry covers the text from cluster 0 and is never popped, so back() on the settings is
    // valid throughout.
    m_Settings.push_back(SettingsEntry{0, settings});
}

LayoutBuilder::~LayoutBuilder() = default;

void LayoutBuilder::AddContainer(IContainer* container, int32_t offsetX, int32_t offsetY)
{
    m_Containers.push_back(ContainerEntry{container, offsetX, offsetY});
    // The first container opens the first area and its first line. Later ones only wait in the
    // list, to be taken in the order of addition when an area is full.
    if (m_Containers.size() == 1)
        OpenArea(false);
}

LayoutStatus LayoutBuilder::Run(const AttributedText& text, void* context)
{
    if (!HasContainer())
        return LayoutStatus::Truncated;
    // About one item and one cluster per byte.
    m_Items.reserve(m_Items.size() + text.GetText().size());
    m_Clusters.reserve(m_Clusters.size() + text.GetText().size() + 1);
    m_LastVisibleUpTo.reserve(m_Clusters.capacity());
    LayoutGenerator generator(*this, text, context, false);
    while (generator.Step()) {
    }
    return generator.GetStatus();
}

void LayoutBuilder::PushSettings()
{
    // The new entry starts as a copy of the settings in force, so only what differs has to be
    // changed; it applies from the next cluster to be closed.
    SettingsEntry entry = m_Settings.back();
    entry.firstCluster = GetClusterCount();
    m_Settings.push_back(std::move(entry));
}

void LayoutBuilder::PopSettings()
{
    // The first entry is the text's own settings and always stays.
    if (m_Settings.size() > 1)
        m_Settings.pop_back();
}

// Starts a font at the next cluster to be closed and decides on underlining at the same time, so
// the underline setting has to be in force before this call.
void LayoutBuilder::PushFontRun(const Font::FontMetrics& metrics)
{
    FontRun run;
    run.firstCluster = GetClusterCount();
    run.lineHeight = metrics.lineHeight;
    run.ascender = metrics.ascender;
    run.descender = metrics.descender;
    run.capTop = metrics.capTop;
    run.capBottom = metrics.capBottom;
    run.underlinePosition = metrics.underlinePosition;
    run.underlineThickness = metrics.underlineThickness;
    m_FontRuns.push_back(run);
    if (run.underlineThickness > 0 && GetSettings().underline)
        OpenUnderline(run.underlinePosition + run.underlineThickness / 2,
                      run.underlinePosition - (run.underlineThickness + 1) / 2);
    else
        CloseUnderline();
}

void LayoutBuilder::OpenUnderline(int32_t top, int32_t bottom)
{
    const int32_t current = static_cast<int32_t>(GetClusterCount());
    if (!m_UnderlineRuns.empty()) {
        UnderlineRun& last = m_UnderlineRuns.back();
        // A lastCluster of -1 marks a run that is still open.
        const bool open = last.lastCluster == -1;
        // A run that is open, or that ended just before this cluster, carries on when either edge
        // matches. It keeps its first top and bottom, so the line does not change shape where the
        // font does.
        if ((open || last.lastCluster == current - 1) && (last.top == top || last.bottom == bottom)) {
            last.lastCluster = -1;
            return;
        }
        if (open)
            last.lastCluster = current - 1;
    }
    m_UnderlineRuns.push_back(UnderlineRun{current, -1, top, bottom});
}

void LayoutBuilder::CloseUnderline()
{
    if (m_UnderlineRuns.empty() || m_UnderlineRuns.back().lastCluster != -1)
        return;
    UnderlineRun& last = m_UnderlineRuns.back();
    last.lastCluster = static_cast<int32_t>(GetClusterCount()) - 1;
    // A run opened and closed with no cluster in between covers nothing: opened at 5 and closed
    // with 5 clusters, it would end at 4.
    if (last.lastCluster < last.firstCluster)
        m_UnderlineRuns.pop_back();
}

void LayoutBuilder::AddStyleRun(const AttributeRef& attribute)
{
    m_StyleRuns.push_back(StyleRun{attribute, GetClusterCount()});
}

void LayoutBuilder::AddSpace(uint32_t advance)
{
    LayoutItem item;
    item.kind = kItemAdvance;
    item.advance = advance;
    m_Items.push_back(item);
    // Recorded for justification only, under the index of the cluster now being built. With a
    // cellWidth other than -1 the space is left out, so justification does not widen it.
    if (GetSettings().cellWidth == -1)
        m_Spaces.push_back(Space{GetClusterCount(), static_cast<int32_t>(advance)});
}

void LayoutBuilder::AddGlyph(uint32_t advance, uint32_t entry, uint32_t layer, int32_t generation, bool mark,
                             int32_t offsetX, int32_t offsetY, float scale)
{
    LayoutItem item;
    item.kind = kItemGlyph;
    item.layer = layer;
    item.index = entry;
    item.offsetX = offsetX;
    item.offsetY = offsetY;
    item.scale = scale;
    item.advance = advance;
    // The items of a cluster share one origin, so a mark is moved past the advance of the
    // cluster's first item. With a base advance of 10, an offset of -7 becomes 3. A mark that
    // comes first in its cluster keeps its own offset.
    if (mark && m_ClusterFirstItem < m_Items.size())
        item.offsetX = Clamp32(int64_t{offsetX} + m_Items[m_ClusterFirstItem].advance);
    m_Items.push_back(item);
    // The generation of the last glyph added is the one Finish hands out with the result.
    m_Generation = generation;
}

void LayoutBuilder::AddSpriteGlyph(uint32_t advance, uint32_t entry)
{
    LayoutItem item;
    item.kind = kItemSpriteGlyph;
    item.index = entry;
    item.advance = advance;
    m_Items.push_back(item);
}

void LayoutBuilder::AddSprite(uint32_t width, uint32_t spriteIndex, int32_t baselineOffset)
{
    LayoutItem item;
    item.kind = kItemSprite;
    item.index = spriteIndex;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart.
    item.offsetY = Clamp32(-int64_t{baselineOffset});
    item.advance = width;
    m_Items.push_back(item);
}

void LayoutBuilder::CloseCluster()
{
    // The items of a cluster lie on top of each other, so its width is the widest advance, not the
    // sum. A cluster without items has width 0.
    uint32_t widest = 0;
    for (size_t i = m_ClusterFirstItem; i < m_Items.size(); ++i)
        widest = std::max(widest, m_Items[i].advance);
    int64_t width = widest;
    const int32_t cell = GetSettings().cellWidth;
    // Rounds up to whole cells: a width of 17 with cells of 8 becomes 24, and 0 stays 0.
    if (cell > 0)
        width = (width + cell - 1) / cell * cell;
    const int32_t right = Clamp32(m_PenX + width);
    m_Clusters.push_back(LayoutCluster{m_PenX, right, m_ClusterFirstItem});
    // Letter spacing moves the pen but is not part of the cluster, so it does not count towards
    // the content width at the end of a line.
    m_PenX = Clamp32(int64_t{right} + GetSettings().letterSpacing);
    m_PendingKerning = 0;
    m_ClusterFirstItem = static_cast<uint32_t>(m_Items.size());
    // Has to follow the change of m_ClusterFirstItem, which marks where the new cluster's items
    // end.
    UpdateLastVisible();
}

void LayoutBuilder::AddKerning(int32_t kerning)
{
    // The sum is kept beside the pen until the next cluster closes and clears it.
    m_PendingKerning = Clamp32(int64_t{m_PendingKerning} + kerning);
    m_PenX = Clamp32(int64_t{m_PenX} + kerning);
}

Font::FontMetrics LayoutBuilder::GetFontMetrics() const
{
    Font::FontMetrics metrics;
    // Before the first font run every metric is 0.
    if (m_FontRuns.empty())
        return metrics;
    const FontRun& run = m_FontRuns.back();
    metrics.ascender = run.ascender;
    metrics.descender = run.descender;
    metrics.capTop = run.capTop;
    metrics.capBottom = run.capBottom;
    metrics.lineHeight = run.lineHeight;
    metrics.underlinePosition = run.underlinePosition;
    metrics.underlineThickness = run.underlineThickness;
    return metrics;
}

uint32_t LayoutBuilder::ClusterItemsEnd(uint32_t index) const
{
    // The last closed cluster ends where the open one begins, so items already added for the open
    // cluster are not counted as its own.
    return index + 1 < m_Clusters.size() ? m_Clusters[index + 1].firstItem : m_ClusterFirstItem;
}

bool LayoutBuilder::IsVisible(uint32_t index) const
{
    const uint32_t first = m_Clusters[index].firstItem;
    const uint32_t end = std::min<uint32_t>(ClusterItemsEnd(index), static_cast<uint32_t>(m_Items.size()));
    // The first item decides: a cluster that starts with a space, or has no items, is invisible.
    return first < end && m_Items[first].kind != kItemAdvance;
}

int64_t LayoutBuilder::LastVisibleCluster(uint32_t first, uint32_t end) const
{
    const uint32_t last = std::min<uint32_t>(end, GetClusterCount());
    if (last <= first)
        return -1;
    // Entry i holds the last visible cluster at or before i, or -1, so one lookup replaces a
    // backward scan. For the range 2 to 4, entry 3 holding 1 lies before the range and gives -1.
    const int64_t visible = m_LastVisibleUpTo[last - 1];
    return visible >= first ? visible : -1;
}

void LayoutBuilder::UpdateLastVisible()
{
    const uint32_t count = GetClusterCount();
    // Mostly one cluster more than last time.
    if (m_LastVisibleUpTo.size() + 1 == count)
        m_LastVisibleUpTo.push_back(-1);
    else
        m_LastVisibleUpTo.resize(count);
    if (count == 0)
        return;
    const uint32_t last = count - 1;
    // Only the last entry is worked out, from the one before it. This must therefore run after
    // each change to the end of the cluster list, including a cut that empties the last cluster.
    m_LastVisibleUpTo[last] = IsVisible(last) ? int64_t{last} : last > 0 ? m_LastVisibleUpTo[last - 1] : -1;
}

int32_t LayoutBuilder::ContentWidth() const
{
    // Spaces at the end of the line do not count, so they never push a word onto the next line.
    // The right edge serves as a width because the open line starts at 0.
    const int64_t last = LastVisibleCluster(m_Lines.back().firstCluster, GetClusterCount());
    return last < 0 ? 0 : m_Clusters[static_cast<size_t>(last)].right;
}

int32_t LayoutBuilder::MapLineHeight(int32_t natural) const
{
    const LayoutSettings& settings = GetSettings();
    if (settings.lineHeightMode == kLengthFactor)
        return Clamp32(static_cast<int64_t>(static_cast<double>(natural) * settings.lineHeight));
    if (settings.lineHeightMode == kLengthPixels)
        return Clamp32(static_cast<int64_t>(settings.lineHeight));
    return natural;
}

int32_t LayoutBuilder::LineSpacing(int32_t height) const
{
    const LayoutSettings& settings = GetSettings();
    if (settings.lineSpacingMode == kLengthFactor)
        return Clamp32(static_cast<int64_t>(static_cast<double>(height) * settings.lineSpacing));
    if (settings.lineSpacingMode == kLengthPixels)
        return Clamp32(static_cast<int64_t>(settings.lineSpacing));
    return 0;
}

int32_t LayoutBuilder::FinishedHeight(uint32_t end) const
{
    int32_t natural = 0;
    for (size_t i = 0; i < m_FontRuns.size(); ++i) {
        // The first run counts even when it starts at or after the end, as in FinishLine, so that
        // an empty line has a height. The two have to choose the same runs, since FitLine uses
        // this to foresee the height of an empty line.
        if (i == 0 || m_FontRuns[i].firstCluster < end)
            natural = std::max(natural, m_FontRuns[i].lineHeight);
    }
    return MapLineHeight(natural);
}

// Repeats until the open line fits, each round ending a line, moving the line to the next
// container or returning. False means that the text ends here and the caller must add nothing
// more.
bool LayoutBuilder::FitLine()
{
    for (;;) {
        if (!HasContainer() || m_Lines.empty())
            return false;
        const ContainerEntry& entry = Container();
        const LayoutLine& line = CurrentLine();
        const int32_t runHeight = m_FontRuns.empty() ? 0 : m_FontRuns.back().lineHeight;
        const Span span = entry.container->GetHorizontalSpan(m_LineTop, runHeight);
        const int64_t content = ContentWidth();
        const bool overflow = content > int64_t{span.second} - span.first;

        int32_t natural = 0;
        int32_t ascender = std::numeric_limits<int32_t>::min();
        int32_t descender = std::numeric_limits<int32_t>::max();
        for (const FontRun& run : m_FontRuns) {
            natural = std::max(natural, run.lineHeight);
            ascender = std::max(ascender, run.ascender);
            descender = std::min(descender, run.descender);
        }
        // Fonts on one line may need more room together than either line height: ascenders 20 and
        // 12 with descenders -4 and -8 need 28. This affects the fit test only; FinishLine uses
        // the greatest line height.
        if (!m_FontRuns.empty())
            natural = std::max<int32_t>(natural, Clamp32(int64_t{ascender} - descender));
        const int32_t height = MapLineHeight(natural);
        const bool fitsVertically = entry.container->GetVerticalSpan().second >= int64_t{m_LineTop} + height;

        if (!overflow && fitsVertically)
            return true;
        // An overflowing line is broken first when it has a break or fits in height. With neither,
        // it first moves to the next container, where there may be more room.
        if (overflow && (!m_Breaks.empty() || fitsVertically)) {
            const Span lineSpan = entry.container->GetHorizontalSpan(0, 0);
            const int64_t limit = int64_t{lineSpan.second} - lineSpan.first;
            // Searches from the newest break backwards, so the line keeps as much text as fits.
            const auto fitting = std::find_if(m_Breaks.rbegin(), m_Breaks.rend(),
                                              [limit](const Break& b) { return b.x <= limit; });
            if (fitting != m_Breaks.rend()) {
                // A line ended at a break opportunity is the only kind that may be justified. What
                // moves down can still be too long, so the loop tests it again.
                NewLine(fitting->cluster, true);
                continue;
            }
            uint32_t cut = line.firstCluster;
            while (cut < GetClusterCount() && m_Clusters[cut].right < limit)
                ++cut;
            // Only a visible cluster makes the content overflow, so one reaches the limit.
            if (cut == GetClusterCount())
                return true;
            if (!GetSettings().wrap) {
                CutAt(cut);
                // The text ends, but m_NotTruncated stays set, so Finish still finishes this line
                // and its area.
                return false;
            }
            if (cut == line.firstCluster) {
                // A cluster wider than the whole line. Cutting before it opens an empty line, which
                // only ends the text where the lines run out of room: never in a container without a
                // bottom, nor where lines take no height. There the cluster stays alone on its line.
                const bool endless = entry.container->GetVerticalSpan().second == kUnlimitedSpan;
                const int32_t emptyHeight = FinishedHeight(cut);
                if (endless || int64_t{emptyHeight} + LineSpacing(emptyHeight) <= 0) {
                    cut = line.firstCluster + 1;
                    // Invisible clusters behind the wide one stay on its line, so the next line
                    // starts with something visible. If nothing visible follows, there is nothing
                    // to move and the overflowing line is accepted.
                    while (cut < GetClusterCount() && !IsVisible(cut))
                        ++cut;
                    if (cut == GetClusterCount())
                        return true;
                }
            }
            NewLine(cut, false);
            continue;
        }
        // The open line does not belong to this area any more, so the area ends before it. This
        // has to come before OpenArea, which steps on to the next container while FinishArea still
        // needs the current one.
        FinishArea(static_cast<uint32_t>(m_Lines.size() - 1));
        if (!OpenArea(true)) {
            const uint32_t first = CurrentLine().firstCluster;
            // No container is left, so the open line is dropped with its items. The item position
            // is read before the clusters are cut.
            const uint32_t itemsFrom =
                first < GetClusterCount() ? m_Clusters[first].firstItem : m_ClusterFirstItem;
            m_Items.resize(std::min<size_t>(itemsFrom, m_Items.size()));
            if (first < GetClusterCount())
                m_Clusters.resize(first + 1);
            m_ClusterFirstItem = static_cast<uint32_t>(m_Items.size());
            UpdateLastVisible();
            m_Lines.pop_back();
            // Tells Finish to leave the lines alone: the last area is already finished and there
            // is no current container to measure against.
            m_NotTruncated = false;
            return false;
        }
    }
}

void LayoutBuilder::CutAt(uint32_t cluster)
{
    m_Items.resize(m_Clusters[cluster].firstItem);
    // The cut cluster stays as an empty last one because Finish removes the last cluster; the text
    // before the cut is then kept whole.
    m_Clusters.resize(cluster + 1);
    m_ClusterFirstItem = static_cast<uint32_t>(m_Items.size());
    UpdateLastVisible();
}

bool LayoutBuilder::BreakAllowed()
{
    if (!FitLine())
        return false;
    const int32_t width = ContentWidth();
    // A break with nothing visible before it is not recorded, as using it would leave a blank
    // line. The stored width leaves out trailing spaces, so a word fits even if the space after it
    // does not.
    if (width > 0)
        m_Breaks.push_back(Break{GetClusterCount(), width});
    return true;
}

bool LayoutBuilder::BreakMandatory()
{
    if (!FitLine())
        return false;
    // The line ends after the last closed cluster and the next cluster to be closed starts the new
    // one. Two such breaks in a row therefore give an empty line.
    NewLine(GetClusterCount(), false);
    return true;
}

void LayoutBuilder::NewLine(uint32_t cluster, bool justify)
{
    // Comes first because it needs the old line's font runs and spaces, which are removed below.
    // It moves only clusters before the cut, so those after it are still measured from the old
    // line's start.
    FinishLine(cluster, justify);
    const LayoutLine& finished = CurrentLine();
    const int32_t height = Clamp32(int64_t{finished.bottom} - m_LineTop);
    // Spacing goes between lines and is not part of the finished line's height: with top 0, height
    // 20 and a spacing of 10, the next line starts at 30.
    m_LineTop = Clamp32(int64_t{finished.bottom} + LineSpacing(height));

    const int32_t offsetX = Container().offsetX;
    LayoutLine line;
    line.bottom = m_LineTop;
    line.baseline = m_LineTop;
    line.originX = offsetX;
    line.right = offsetX;
    line.visibleRight = offsetX;
    line.firstCluster = cluster;
    m_Lines.push_back(line);

    // The font in force at the cut carries on; runs that start later stay as they are.
    size_t keep = 0;
    // Runs are in cluster order, so this ends on the last one that starts at or before the cut;
    // the runs before it are erased.
    for (size_t i = 0; i < m_FontRuns.size() && m_FontRuns[i].firstCluster <= cluster; ++i)
        keep = i;
    if (!m_FontRuns.empty()) {
        m_FontRuns.erase(m_FontRuns.begin(), m_FontRuns.begin() + static_cast<ptrdiff_t>(keep));
        m_FontRuns.front().firstCluster = std::max(m_FontRuns.front().firstCluster, cluster);
    }

    // The clusters from the cut on start the new line. The pen keeps its distance from them, so that
    // letter spacing and kerning after the last one survive the move.
    const int32_t shift = cluster < GetClusterCount() ? m_Clusters[cluster].x : 0;
    // Positions already clamped at the 32-bit ends stay there rather than wrap.
    for (size_t i = cluster; i < m_Clusters.size(); ++i) {
        m_Clusters[i].x = Clamp32(int64_t{m_Clusters[i].x} - shift);
        m_Clusters[i].right = Clamp32(int64_t{m_Clusters[i].right} - shift);
    }
    m_PenX = cluster < GetClusterCount() ? Clamp32(int64_t{m_PenX} - shift) : 0;
    m_Spaces.erase(std::remove_if(m_Spaces.begin(), m_Spaces.end(),
                                  [cluster](const Space& space) { return space.cluster < cluster; }),
                   m_Spaces.end());
    // The break just used goes as well; kept, it would offer an empty line at the same place. The
    // remaining ones are shifted with their clusters.
    m_Breaks.erase(std::remove_if(m_Breaks.begin(), m_Breaks.end(),
                                  [cluster](const Break& b) { return b.cluster <= cluster; }),
                   m_Breaks.end());
    for (Break& b : m_Breaks)
        b.x = Clamp32(int64_t{b.x} - shift);
}

void LayoutBuilder::FinishLine(uint32_t end, bool justify)
{
    LayoutLine& line = CurrentLine();
    end = std::min(end, GetClusterCount());
    line.firstCluster = std::min(line.firstCluster, end);
    const uint32_t first = line.firstCluster;

    int32_t ascender = 0;
    int32_t capTop = 0;
    int32_t capBottom = 0;
    int32_t natural = 0;
    for (size_t i = 0; i < m_FontRuns.size(); ++i) {
        const FontRun& run = m_FontRuns[i];
        // A font that starts at or after the cut belongs to the next line, but the first run
        // always counts, so an empty line has a height too.
        if (i > 0 && run.firstCluster >= end)
            continue;
        ascender = i == 0 ? run.ascender : std::max(ascender, run.ascender);
        capTop = i == 0 ? run.capTop : std::max(capTop, run.capTop);
        capBottom = i == 0 ? run.capBottom : std::min(capBottom, run.capBottom);
        natural = std::max(natural, run.lineHeight);
    }
    // The gap above the capitals matters only on the area's first line, while the gap below them
    // is replaced by each line, so FinishArea sees that of the last one. Ascender 16, cap top 12,
    // cap bottom 0 and natural height 20 give 4 and 4.
    if (!m_Areas.empty() && m_Areas.back().firstLine == m_Lines.size() - 1)
        m_TopGap = ascender - capTop;
    m_BottomGap = Clamp32(int64_t{capBottom} + natural - ascender);

    const int32_t height = MapLineHeight(natural);
    // Extra height is split above and below the text: ascender 16 in a height of 30 instead of 20
    // puts the baseline at 21. A height below the natural one makes the half negative and pulls
    // the baseline up.
    line.baseline = Clamp32(int64_t{m_LineTop} + ascender + HalfDown(Clamp32(int64_t{height} - natural)));
    line.bottom = Clamp32(int64_t{m_LineTop} + height);

    const ContainerEntry& entry = Container();
    const Span span = entry.container->GetHorizontalSpan(m_LineTop, height);
    const bool bounded = span.second != kUnlimitedSpan;
    const int64_t lastVisible = LastVisibleCluster(first, end);
    const int64_t spanWidth = int64_t{span.second} - span.first;
    int64_t free = 0;
    if (bounded && lastVisible >= 0) {
        // Free room is measured from the last visible cluster, so trailing spaces do not shift
        // centred or end-aligned text. A line wider than its span has none and starts at the
        // span's left edge.
        free = spanWidth - m_Clusters[static_cast<size_t>(lastVisible)].right;
        if (free < 0 || free > spanWidth)
            free = 0;
    }
    const int32_t alignment = GetSettings().horizontalAlignment;
    // Counted in halves of the free room: centred lines move by half of it, end-aligned ones by
    // all of it, others not at all.
    const int64_t share = alignment == kAlignCentre ? 1 : alignment == kAlignEnd ? 2 : 0;
    const int32_t originX = Clamp32(int64_t{entry.offsetX} + span.first + free * share / 2);

    // Justification spreads the free room over the spaces before the last visible cluster, each
    // taking its share of the running total so that rounding never adds up to more than free.
    int64_t spaceTotal = 0;
    if (justify && alignment == kAlignJustify) {
        for (const Space& space : m_Spaces) {
            if (space.cluster >= first && space.cluster < lastVisible)
                spaceTotal += space.width;
        }
    }
    // Each space takes the difference between two running shares, and the last share is exactly
    // free. With 10 pixels over three spaces of width 4 the shares are 3, 6 and 10, so the spaces
    // gain 3, 3 and 4. Called only when spaceTotal is above 0, as it divides by it.
    const auto share_of = [free, spaceTotal](int64_t s) { return (2 * s * free + 1) / (2 * spaceTotal); };
    int64_t moved = 0;
    int64_t passed = 0;
    size_t space = 0;
    const int64_t limit = int64_t{entry.offsetX} + span.second;
    for (uint32_t i = first; i < end; ++i) {
        LayoutCluster& cluster = m_Clusters[i];
        cluster.x = Clamp32(int64_t{cluster.x} + originX + moved);
        int64_t widened = 0;
        if (spaceTotal > 0) {
            // Spaces are in cluster order, so one index moves along with the clusters instead of
            // searching for each.
            while (space < m_Spaces.size() && m_Spaces[space].cluster < i)
                ++space;
            for (; space < m_Spaces.size() && m_Spaces[space].cluster == i; ++space) {
                if (i >= lastVisible)
                    continue;
                widened += share_of(passed + m_Spaces[space].width) - share_of(passed);
                passed += m_Spaces[space].width;
            }
        }
        // The cluster's own widening goes to its right edge only; the clusters after it move by
        // the sum in moved.
        cluster.right = Clamp32(int64_t{cluster.right} + originX + moved + widened);
        moved += widened;
        // Spaces behind the last visible cluster are held at the span's right edge, so the caret
        // after them does not leave the container. With nothing visible this applies to the whole
        // line.
        if (bounded && static_cast<int64_t>(i) > lastVisible) {
            cluster.x = Clamp32(std::min<int64_t>(cluster.x, limit));
            cluster.right = Clamp32(std::min<int64_t>(cluster.right, limit));
        }
    }
    line.originX = originX;
    line.right = end > first ? m_Clusters[end - 1].right : originX;
    line.visibleRight = lastVisible >= 0 ? m_Clusters[static_cast<size_t>(lastVisible)].right : originX;
}

// With drop set, the open line moves to the next container and becomes the first of its area;
// otherwise a new line is started. False when the containers are used up.
bool LayoutBuilder::OpenArea(bool drop)
{
    if (drop) {
        ++m_CurrentContainer;
        if (!HasContainer())
            return false;
    }
    LayoutArea area;
    area.firstLine = static_cast<uint32_t>(m_Lines.size() - (drop ? 1 : 0));
    m_Areas.push_back(area);
    // Lines are placed from 0 in each area; FinishArea adds the container's offset and the
    // alignment.
    m_LineTop = 0;
    if (!drop) {
        LayoutLine line;
        line.firstCluster = GetClusterCount();
        m_Lines.push_back(line);
        m_PenX = 0;
    }
    return true;
}

void LayoutBuilder::FinishArea(uint32_t lineEnd)
{
    if (m_Areas.empty())
        return;
    LayoutArea& area = m_Areas.back();
    // An area whose only line moved on holds nothing and is removed, so it does not count in the
    // bounds.
    if (area.firstLine >= lineEnd) {
        m_Areas.pop_back();
        return;
    }
    const ContainerEntry& entry = Container();
    const int32_t bottom = entry.container->GetVerticalSpan().second;
    // A container without a bottom has no room to align in.
    int64_t offset = 0;
    if (bottom != kUnlimitedSpan) {
        const int64_t free = int64_t{bottom} - m_Lines[lineEnd - 1].bottom;
        const int32_t alignment = GetSettings().verticalAlignment;
        if (alignment == kAlignMiddle)
            offset = (free + m_BottomGap - m_TopGap) / 2;
        else if (alignment == kAlignBottom)
            offset = free;
    }
    offset += entry.offsetY;
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t right = std::numeric_limits<int32_t>::min();
    // Clusters hold no vertical position, so moving the lines is enough.
    for (uint32_t i = area.firstLine; i < lineEnd; ++i) {
        LayoutLine& line = m_Lines[i];
        line.bottom = Clamp32(line.bottom + offset);
        line.baseline = Clamp32(line.baseline + offset);
        left = std::min(left, line.originX);
        right = std::max(right, line.right);
    }
    area.top = Clamp32(area.top + offset);
    area.bottom = m_Lines[lineEnd - 1].bottom;
    area.left = left;
    area.right = right;
}

LayoutResult LayoutBuilder::Finish()
{
    if (m_NotTruncated && !m_Lines.empty() && HasContainer()) {
        if (!m_Clusters.empty()) {
            // The last cluster is removed with its items, be it the one CutAt emptied or the last
            // one closed. The text must therefore be followed by one closing cluster, or its final
            // cluster is lost.
            m_Items.resize(std::min<size_t>(m_Clusters.back().firstItem, m_Items.size()));
            m_Clusters.pop_back();
            m_ClusterFirstItem = static_cast<uint32_t>(m_Items.size());
            UpdateLastVisible();
        }
        // The last line is never justified.
        FinishLine(GetClusterCount(), false);
        FinishArea(static_cast<uint32_t>(m_Lines.size()));
    }
    // After the last cluster is gone, so that an open underline ends on a cluster that is still
    // there.
    CloseUnderline();

    LayoutResult result;
    if (!m_Areas.empty()) {
        int32_t left = m_Areas.front().left;
        int32_t top = m_Areas.front().top;
        int32_t right = m_Areas.front().right;
        int32_t bottom = m_Areas.front().bottom;
        for (const LayoutArea& area : m_Areas) {
            left = std::min(left, area.left);
            top = std::min(top, area.top);
            right = std::max(right, area.right);
            bottom = std::max(bottom, area.bottom);
        }
        result.bounds = LayoutRect{left, top, Clamp32(int64_t{right} - left), Clamp32(int64_t{bottom} - top)};
    }
    // Everything is moved rather than copied, so the builder has nothing left for a second call.
    result.items = std::move(m_Items);
    result.clusters = std::move(m_Clusters);
    result.lines = std::move(m_Lines);
    result.areas = std::move(m_Areas);
    result.styleRuns = std::move(m_StyleRuns);
    result.underlineRuns = std::move(m_UnderlineRuns);
    result.generation = m_Generation;
    return result;
}

uint32_t LayoutResult::FindLine(uint32_t cluster) const
{
    if (areas.empty() || lines.empty())
        return 0;
    // The last area, then the last of its lines, that starts at or before the cluster.
    const auto area =
        std::upper_bound(areas.begin(), areas.end(), cluster, [this](uint32_t c, const LayoutArea& a) {
            return a.firstLine < lines.size() && c < lines[a.firstLine].firstCluster;
        });
    // upper_bound gives the first area that starts after the cluster, so the one before it is
    // wanted; a cluster before the first area falls to that area.
    const size_t areaIndex = area == areas.begin() ? 0 : static_cast<size_t>(area - areas.begin()) - 1;
    const size_t firstLine = std::min<size_t>(areas[areaIndex].firstLine, lines.size() - 1);
    const size_t endLine = areaIndex + 1 < areas.size()
                               ? std::min<size_t>(areas[areaIndex + 1].firstLine, lines.size())
                               : lines.size();
    const auto line =
        std::upper_bound(lines.begin() + static_cast<ptrdiff_t>(firstLine),
                         lines.begin() + static_cast<ptrdiff_t>(std::max(endLine, firstLine + 1)), cluster,
                         [](uint32_t c, const LayoutLine& l) { return c < l.firstCluster; });
    const size_t index = static_cast<size_t>(line - lines.begin());
    // Of several lines with the same first cluster the last wins: with starts 0, 5, 5 and 9,
    // cluster 5 is on the third line, as the second one is empty.
    return static_cast<uint32_t>(index > firstLine ? index - 1 : firstLine);
}

LayoutRect LayoutResult::GetClusterRect(uint32_t cluster) const
{
    if (lines.empty() || areas.empty() || cluster >= clusters.size())
        return LayoutRect{};
    const uint32_t lineIndex = FindLine(cluster);
    // The line's top: the bottom of the line before it in its area, or the area's top.
    int32_t y = areas.front().top;
    for (const LayoutArea& area : areas) {
        if (area.firstLine <= lineIndex)
            y = area.firstLine == lineIndex ? area.top : lines[lineIndex - 1].bottom;
    }
    const LayoutCluster& c = clusters[cluster];
    return LayoutRect{c.x, y, c.right - c.x, lines[lineIndex].bottom - y};
}

// Position n stands behind n clusters, at the right edge of cluster n - 1, so at a line break the
// caret stays at the end of the upper line. A position past the end is taken as the end.
LayoutRect LayoutResult::GetCaretRect(uint32_t position) const
{
    if (lines.empty() || areas.empty())
        return LayoutRect{};
    // There is no cluster to stand behind, so the caret takes the start and height of the first
    // line, which also serves an empty text.
    if (position == 0 || clusters.empty())
        return LayoutRect{lines.front().originX, areas.front().top, 0,
                          lines.front().bottom - areas.front().top};
    LayoutRect rect =
        GetClusterRect(std::min<uint32_t>(position, static_cast<uint32_t>(clusters.size())) - 1);
    rect.x += rect.width;
    rect.width = 0;
    return rect;
}
}
