// Reads the fuzzer's input as a ".msk" mask through a directory volume. A mask that loads must hold
// the data its cells need, and every lookup and sample, inside the grid, on its edges and outside it,
// in every mirroring, must stay in bounds; one that is refused must be empty.
#include "Framework/Resources/Mask/ovTextureMask.h"
#include "FuzzSupport.h"
#include "Plinth/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using FuzzSupport::Check;

std::string g_Dir;

void DropLine(const char*, void*) {}

void WriteFile(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen((g_Dir + "f.msk").c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready =
        (g_Dir = FuzzSupport::MountTempDir("msk"), Plinth::SetLogSink(&DropLine, nullptr), true);
    (void)ready;
    WriteFile(data, size);
    Orvane::CTextureMask mask;
    if (!mask.Load("f.msk")) {
        Check(mask.GetDataSize() == 0 && mask.GetColumns() == 0 && mask.GetRows() == 0);
        Check(mask.GetValue(0, 0, 0) == 0);
        return 0;
    }
    const int64_t cells = int64_t(mask.GetColumns()) * mask.GetRows();
    const int64_t needed = mask.GetCellMode() == Orvane::CTextureMask::CellBits ? (cells + 7) / 8 : cells;
    Check(mask.GetColumns() > 0 && mask.GetRows() > 0 && mask.GetDataSize() >= needed);
    const int32_t columns = mask.GetColumns();
    const int32_t rows = mask.GetRows();
    for (uint32_t flags = 0; flags < 4; ++flags) {
        for (int32_t column : {-1, 0, columns / 2, columns - 1, columns}) {
            for (int32_t row : {-1, 0, rows / 2, rows - 1, rows}) {
                const uint8_t value = mask.GetValue(column, row, flags);
                if (column < 0 || row < 0 || column >= columns || row >= rows)
                    Check(value == 0);
            }
        }
        for (float x : {-0.6f, -0.5f, -0.25f, 0.0f, 0.49f, 0.5f, 0.6f}) {
            for (float y : {-0.6f, -0.5f, 0.0f, 0.3f, 0.5f})
                mask.Sample(Vector2{x, y}, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, flags);
        }
    }
    mask.HitTest(Vector2{0.1f, 0.1f});
    return 0;
}
