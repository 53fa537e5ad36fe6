#include "support/BmpFile.h"

#include <algorithm>

namespace TestSupport
{
namespace
{
void Put(std::string& out, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + size_t(i)] = static_cast<char>(value >> (8 * i));
}
}

std::string BmpFile(const SBmpFields& fields)
{
    const size_t infoBytes = std::max<size_t>(fields.infoSize, 40);
    std::string header(14 + infoBytes, '\0');
    const size_t paletteEnd = header.size() + fields.palette.size();
    const size_t pixelOffset = fields.pixelOffset < 0 ? paletteEnd : size_t(fields.pixelOffset);
    header[0] = 'B';
    header[1] = 'M';
    Put(header, 2, uint32_t(std::max(paletteEnd, pixelOffset) + fields.rows.size()), 4);
    Put(header, 10, uint32_t(pixelOffset), 4);
    Put(header, 14, fields.infoSize, 4);
    Put(header, 18, uint32_t(fields.width), 4);
    Put(header, 22, uint32_t(fields.height), 4);
    Put(header, 26, 1, 2);
    Put(header, 28, fields.bitsPerPixel, 2);
    Put(header, 46, fields.coloursUsed, 4);
    std::string file = header + fields.palette;
    if (pixelOffset > file.size())
        file.resize(pixelOffset, '\0');
    // An offset inside the headers or the palette is written as it is; the rows still follow them.
    return file + fields.rows;
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out.push_back(static_cast<char>(value));
    return out;
}
}
