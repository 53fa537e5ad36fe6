// Hit-test masks: cell lookups in both cell widths with their mirrors, sampling at and beyond the
// rectangle's edges, the threshold, the files the reader refuses, and the Mask resource kind.
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Resources/Mask/ovResourceMask.h"
#include "Framework/Resources/Mask/ovTextureMask.h"
#include "ResourceFileFixture.h"
#include "maskwriter/MaskWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvane;

namespace
{
constexpr uint32_t kNoFlags = 0;
constexpr uint32_t kVertical = CTextureMask::kFlagMirrorVertical;
constexpr uint32_t kHorizontal = CTextureMask::kFlagMirrorHorizontal;

// Three columns, two rows, top row first: 10 20 30 / 40 50 60.
MaskWriter::Mask Numbered(uint8_t threshold = 1)
{
    MaskWriter::Mask mask;
    mask.columns = 3;
    mask.rows = 2;
    mask.cells = {10, 20, 30, 40, 50, 60};
    mask.threshold = threshold;
    return mask;
}

// Read returns what Load returns, so a test can expect a refusal as well. Calls without a name use
// the same path, m.msk; a test that needs two files side by side passes its own name.
class TextureMasks : public ResourceTest::ResourceFiles
{
protected:
    // Root/Masks/<name>.msk holding the bytes, read into a fresh mask.
    bool Read(const std::string& bytes, CTextureMask& mask, const std::string& name = "m")
    {
        Write("Masks/" + name + ".msk", bytes);
        return mask.Load(("Root/Masks/" + name + ".msk").c_str());
    }
};

// The file stores the top row first while row 0 is the lowest, so row r is found at stored row
// rows - 1 - r. Cell (2, 0) is at index 1 * 3 + 2 = 5, which holds 60.
TEST_F(TextureMasks, ByteCellsAreReadWithRowZeroAtTheLowerEdgeUnlessMirrored)
{
    CTextureMask mask;
    ASSERT_TRUE(Read(MaskWriter::Encode(Numbered()), mask));
    EXPECT_EQ(mask.GetCellMode(), CTextureMask::CellBytes);
    EXPECT_EQ(mask.GetDataSize(), 6);
    // The vertical flag drops that row reversal, so (0, 0) reads 10. The horizontal flag reverses
    // the columns, so (0, 0) reads column 2 and gives 60; with both it reads 30. A column or row
    // outside the grid reads 0 instead of a neighbouring cell: without the check, (3, 0) would run
    // past the last cell.
    const struct
    {
        int32_t column;
        int32_t row;
        uint32_t flags;
        int expected;
    } cases[] = {
        {0, 0, kNoFlags, 40},    {2, 0, kNoFlags, 60},
        {0, 1, kNoFlags, 10},    {0, 0, kVertical, 10},
        {1, 1, kVertical, 50},   {0, 0, kHorizontal, 60},
        {2, 1, kHorizontal, 10}, {0, 0, kVertical | kHorizontal, 30},
        {-1, 0, kNoFlags, 0},    {3, 0, kNoFlags, 0},
        {0, 2, kNoFlags, 0},     {0, -1, kNoFlags, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " flags " +
                     std::to_string(c.flags));
        EXPECT_EQ(mask.GetValue(c.column, c.row, c.flags), c.expected);
    }
}

TEST_F(TextureMasks, BitCellsArePackedLeastSignificantFirstAcrossRows)
{
    // Five columns so that the second row starts inside the first byte.
    MaskWriter::Mask bits;
    std::string error;
    ASSERT_TRUE(MaskWriter::ParseText("#...#\n.#.#.\n##..#\n", true, 1, &bits, &error)) << error;
    CTextureMask mask;
    ASSERT_TRUE(Read(MaskWriter::Encode(bits), mask));
    EXPECT_EQ(mask.GetCellMode(), CTextureMask::CellBits);
    // The 15 cells take 15 bits, so 2 bytes. Rows padded to whole bytes would need 3.
    EXPECT_EQ(mask.GetDataSize(), 2);
    // Row 0 is the lowest, so these are the lines of the text above in reverse order.
    const char* const rows[] = {"##..#", ".#.#.", "#...#"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            // A set bit reads as 255 and a clear one as 0, so bit masks go through the same
            // threshold test as byte masks.
            EXPECT_EQ(mask.GetValue(column, row, kNoFlags), rows[row][column] == '#' ? 255 : 0);
        }
    }
    // The size equals the grid, so a cell is 1 x 1, and the rectangle round the origin starts at
    // (-2.5, -1.5). The point (-2, -1) is 0.5 from both edges, in cell (0, 0); (-1, 1) falls in
    // column 1, row 2.
    mask.SetSize(Vector2{5.0f, 3.0f});
    EXPECT_TRUE(mask.HitTest(Vector2{-2.0f, -1.0f})) << "the lower left cell is set";
    EXPECT_FALSE(mask.HitTest(Vector2{-1.0f, 1.0f})) << "the upper second cell is clear";
}

TEST_F(TextureMasks, SamplingCoversTheRectangleAndStopsAtItsRightAndTopEdges)
{
    CTextureMask mask;
    ASSERT_TRUE(Read(MaskWriter::Encode(Numbered()), mask));
    // The rectangle covers x from -0.5 to 2.5 and y from 1 to 3, with cells of 1 x 1. The lower
    // and left edges belong to it, the upper and right ones do not, so rectangles side by side do
    // not both claim a shared edge.
    const Vector2 centre{1.0f, 2.0f};
    const Vector2 size{3.0f, 2.0f};
    // The point (1, 2.5) is 1.5 from the left and 1.5 from the bottom, so it is in column 1, row
    // 1, which holds 20. The point at x = -0.6 lies at -0.1 cells: rounding that towards zero
    // would give column 0 and read 40, so it must be rejected or rounded down.
    const struct
    {
        const char* what;
        Vector2 point;
        uint32_t flags;
        int expected;
    } cases[] = {
        {"lower left corner", {-0.5f, 1.0f}, kNoFlags, 40},
        {"upper middle", {1.0f, 2.5f}, kNoFlags, 20},
        {"right edge", {2.5f, 1.5f}, kNoFlags, 0},
        {"top edge", {0.0f, 3.0f}, kNoFlags, 0},
        {"just inside the right edge", {2.499f, 1.5f}, kNoFlags, 60},
        {"left of the rectangle", {-0.6f, 1.5f}, kNoFlags, 0},
        {"below the rectangle", {0.0f, 0.9f}, kNoFlags, 0},
        {"lower left, mirrored left to right", {-0.5f, 1.0f}, kHorizontal, 60},
        {"lower left, first row at the bottom", {-0.5f, 1.0f}, kVertical, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mask.Sample(c.point, centre, size, c.flags), c.expected);
    }
    // The point is the centre itself, so it is the zero width that gives 0. Dividing by that width
    // must be avoided.
    EXPECT_EQ(mask.Sample(Vector2{1.0f, 2.0f}, centre, Vector2{0.0f, 2.0f}, kNoFlags), 0) << "no width";
}

TEST_F(TextureMasks, TheThresholdDecidesAHitAndZeroLetsEveryPointThrough)
{
    MaskWriter::Mask cells;
    cells.columns = 2;
    cells.rows = 1;
    // A cell hits when its value is at least the threshold: 127 misses and 128 hits.
    cells.cells = {127, 128};
    cells.threshold = 128;
    CTextureMask mask;
    ASSERT_TRUE(Read(MaskWriter::Encode(cells), mask));
    mask.SetSize(Vector2{2.0f, 1.0f});
    EXPECT_FALSE(mask.HitTest(Vector2{-0.5f, 0.0f}));
    EXPECT_TRUE(mask.HitTest(Vector2{0.5f, 0.0f}));
    // The centre moves the rectangle to x from 9 to 11, so the point that hit before now samples
    // 0, below the threshold.
    mask.SetCentre(Vector2{10.0f, 0.0f});
    EXPECT_FALSE(mask.HitTest(Vector2{0.5f, 0.0f})) << "the mask moved away";

    // A point outside the mask samples 0, and 0 >= 0 is a hit, so a threshold of 0 accepts points
    // far from the rectangle and needs no size.
    cells.threshold = 0;
    CTextureMask open;
    ASSERT_TRUE(Read(MaskWriter::Encode(cells), open, "open"));
    EXPECT_TRUE(open.HitTest(Vector2{100.0f, -100.0f}));
}

TEST_F(TextureMasks, DataElsewhereInTheFileAndLongerThanTheCellsIsRead)
{
    const MaskWriter::Mask numbered = Numbered();
    const std::string cells = MaskWriter::PackCells(numbered) + "extra";
    // The header takes 32 bytes and the filler 8, so the cells start at the stated offset of 40. A
    // reader that assumed the data follows the header would read the zeros.
    const std::string file = MaskWriter::Header(3, 2, 40, static_cast<uint32_t>(cells.size()), false, 200) +
                             std::string(8, '\0') + cells;
    CTextureMask mask;
    ASSERT_TRUE(Read(file, mask));
    // The size is the one stated in the header, 6 cells and 5 further bytes, not the 6 bytes the
    // grid needs. Extra data is accepted; too little is refused.
    EXPECT_EQ(mask.GetDataSize(), 11);
    EXPECT_EQ(mask.GetThreshold(), 200);
    EXPECT_EQ(mask.GetValue(1, 0, kNoFlags), 50);
}

TEST_F(TextureMasks, DamagedFilesAreRefusedWithTheirReasonAndLeaveTheMaskEmpty)
{
    const std::string six(6, '\x7f');
    // The cells are checked against the stated data size, and the stated data against the file:
    // with 4 data bytes the file has 36 bytes, but offset 32 plus 6 needs 38. Nine bit cells round
    // up to 2 bytes. The huge grid needs a wide product: (2^31 - 1) squared is 1 in unsigned
    // 32-bit arithmetic, which would pass as fitting into 6 bytes.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"short header", MaskWriter::Header(3, 2, 32, 6, false, 1).substr(0, 20),
         "shorter than its 32-byte header"},
        {"no columns", MaskWriter::Header(0, 2, 32, 6, false, 1) + six, "0 x 2 cells"},
        {"negative rows", MaskWriter::Header(3, -2, 32, 6, false, 1) + six, "3 x -2 cells"},
        {"byte cells longer than the data", MaskWriter::Header(3, 2, 32, 5, false, 1) + six,
         "need 6 bytes, its data has 5"},
        {"bit cells longer than the data", MaskWriter::Header(9, 1, 32, 1, true, 1) + six,
         "need 2 bytes, its data has 1"},
        {"data past the end", MaskWriter::Header(3, 2, 32, 6, false, 1) + six.substr(0, 4),
         "lie past its end"},
        {"data offset past the end", MaskWriter::Header(3, 2, 0xFFFFFFF0u, 6, false, 1) + six,
         "lie past its end"},
        {"huge grid", MaskWriter::Header(0x7FFFFFFF, 0x7FFFFFFF, 32, 6, false, 1) + six, "its data has 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextureMask mask;
        // The mask first holds a good file, so the checks below show that a refused load drops the
        // old cells too. The log is captured afterwards and covers the refused load.
        ASSERT_TRUE(Read(MaskWriter::Encode(Numbered()), mask, "good"));
        CaptureLog();
        EXPECT_FALSE(Read(c.bytes, mask));
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        EXPECT_EQ(mask.GetDataSize(), 0);
        EXPECT_EQ(mask.GetColumns(), 0);
        EXPECT_EQ(mask.GetValue(0, 0, kNoFlags), 0);
    }
    CTextureMask missing;
    CaptureLog();
    EXPECT_FALSE(missing.Load("Root/Masks/None.msk"));
    EXPECT_NE(TakeLog().find("Mask: No such file: Root/Masks/None.msk"), std::string::npos);
}

class MaskResource : public ResourceTest::ResourceFiles
{
protected:
    void SetUp() override
    {
        // GoogleTest calls the override alone, so the base set-up has to be called by hand, and it
        // comes before the loader is registered.
        ResourceFiles::SetUp();
        loader = new CResourceMask::CLoader();
        manager.AddLoader(loader);
    }
    // Creates the resource and registers it under "Mask:" plus the file name without reading the
    // mask; GetMask stays null until Load. The cast relies on this loader making CResourceMask
    // objects.
    CResourceMask* Add(const char* fileName)
    {
        const std::string name = std::string("Mask:") + fileName;
        auto* resource = static_cast<CResourceMask*>(
            loader->ParseParams(name.c_str(), fileName, Element("<Mask/>"), false));
        manager.AddResource(name.c_str(), resource);
        return resource;
    }
    // Runs both stages of loading in order, so a test can look at the final state straight away.
    // The outcome is read from IsLoaded.
    static void Load(CResourceBase* resource)
    {
        resource->Load();
        resource->FinishLoad();
    }

    CResourceMask::CLoader* loader = nullptr;
};

TEST_F(MaskResource, LoadsTheMaskOfItsFolderAndCountsItsData)
{
    Write("Masks/Ui/Door.msk", MaskWriter::Encode(Numbered()));
    // The name has no extension: the path is the mask folder, this name and ".msk", with the
    // backslash kept.
    CResourceMask* resource = Add("Ui\\Door");
    EXPECT_STREQ(resource->GetPath().CStr(), "Root\\Masks\\Ui\\Door.msk");
    EXPECT_STREQ(resource->GetTypeName().CStr(), "Mask");
    EXPECT_EQ(resource->GetMask(), nullptr);
    Load(resource);
    ASSERT_TRUE(resource->IsLoaded());
    EXPECT_EQ(resource->GetMask()->GetValue(2, 1, kNoFlags), 30);
    // The memory size counts the 6 cell bytes and leaves out the header. It drops to 0 when Unload
    // releases the mask.
    EXPECT_EQ(resource->GetMemorySize(), 6u);
    resource->Unload();
    EXPECT_EQ(resource->GetMask(), nullptr);
    EXPECT_EQ(resource->GetMemorySize(), 0u);
}

TEST_F(MaskResource, AMissingOrDamagedFileLeavesItUnloaded)
{
    // A 4 x 4 grid of byte cells needs 16 bytes, but the header states 3, so this file exists and
    // is refused. "Missing" has no file at all. In both cases the log must name the resource's
    // file.
    Write("Masks/Short.msk", MaskWriter::Header(4, 4, 32, 3, false, 1) + "abc");
    for (const char* name : {"Missing", "Short"}) {
        SCOPED_TRACE(name);
        CResourceMask* resource = Add(name);
        CaptureLog();
        Load(resource);
        EXPECT_FALSE(resource->IsLoaded());
        EXPECT_NE(TakeLog().find(name), std::string::npos);
    }
}

TEST(MaskResourceKind, TheAssetModuleRegistersIt)
{
    CAssetModule module("");
    module.Init();
    CResourceLoader* loader = module.GetResourceManager()->FindLoader("mask");
    // dynamic_cast gives null for a null pointer as well as for another kind of loader, so this
    // one check covers both before the loader is used.
    ASSERT_NE(dynamic_cast<CResourceMask::CLoader*>(loader), nullptr);
    // The folder ends with its separator, so folder, name and extension can be joined directly
    // into a path.
    EXPECT_STREQ(loader->GetFolder().CStr(), "Masks\\");
    EXPECT_STREQ(loader->GetExtension().CStr(), ".msk");
    module.Shutdown();
}
}
