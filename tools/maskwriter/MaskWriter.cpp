// The mask writer.
#include "maskwriter/MaskWriter.h"

#include <sstream>

namespace MaskWriter
{
namespace
{
constexpr uint32_t kFormatOneBit = 1u;
constexpr uint8_t kFull = 255;
// A digit is scaled by multiplying by 255 before dividing by this, so that 9 reaches exactly 255
// and the rounding loss stays below one: 5 gives 1275 / 9 = 141.
constexpr int kDigitSteps = 9;

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
}

// The tag and seven 32-bit words make up the 32 bytes of kHeaderSize, which Encode passes as the
// data offset. Adding or dropping a word here means changing that constant too.
std::string Header(int32_t columns, int32_t rows, uint32_t dataOffset, uint32_t dataSize, bool oneBit,
                   uint32_t threshold)
{
    std::string out = "MASK";
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(columns));
    PutU32(out, static_cast<uint32_t>(rows));
    PutU32(out, dataOffset);
    PutU32(out, dataSize);
    PutU32(out, oneBit ? kFormatOneBit : 0u);
    PutU32(out, threshold);
    return out;
}

std::string PackCells(const Mask& mask)
{
    if (!mask.oneBit)
        return std::string(mask.cells.begin(), mask.cells.end());
    // Rounded up to whole bytes: 10 cells take 2 bytes, and the 6 bits left over stay 0.
    std::string out((mask.cells.size() + 7) / 8, '\0');
    for (size_t i = 0; i < mask.cells.size(); ++i) {
        // Rows are not padded to a byte. With 3 columns, the first cell of the second row is cell
        // 3 and goes to bit 3 of byte 0.
        if (mask.cells[i] != 0)
            out[i / 8] = static_cast<char>(static_cast<uint8_t>(out[i / 8]) | (1u << (i % 8)));
    }
    return out;
}

// The data size is that of the packed cells, while columns and rows are copied from the mask, so
// the caller keeps cells at columns x rows values.
std::string Encode(const Mask& mask)
{
    const std::string cells = PackCells(mask);
    return Header(mask.columns, mask.rows, kHeaderSize, static_cast<uint32_t>(cells.size()), mask.oneBit,
                  mask.threshold) +
           cells;
}

bool ParseText(const std::string& text, bool oneBit, uint8_t threshold, Mask* mask, std::string* error)
{
    // Rows are collected in a local mask and moved out at the end, so a failed parse leaves *mask
    // as it was.
    Mask parsed;
    parsed.oneBit = oneBit;
    parsed.threshold = threshold;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Text with CRLF line ends keeps its CR after getline. It is dropped before the blank-line
        // test and the width check, or it would count as a cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // The first row fixes the width. Until then columns is 0 and there is nothing to compare
        // with.
        if (parsed.rows > 0 && static_cast<int32_t>(line.size()) != parsed.columns) {
            *error = "line " + std::to_string(lineNumber) + " has " + std::to_string(line.size()) +
                     " cells, the rows above " + std::to_string(parsed.columns);
            return false;
        }
        for (char c : line) {
            if (c == '#')
                parsed.cells.push_back(kFull);
            else if (c == '.')
                parsed.cells.push_back(0);
            else if (!oneBit && c >= '0' && c <= '9')
                parsed.cells.push_back(static_cast<uint8_t>((c - '0') * kFull / kDigitSteps));
            else {
                *error = "line " + std::to_string(lineNumber) + " holds '" + std::string(1, c) +
                         "', which is no cell";
                return false;
            }
        }
        parsed.columns = static_cast<int32_t>(line.size());
        ++parsed.rows;
    }
    if (parsed.rows == 0) {
        *error = "no rows";
        return false;
    }
    *mask = std::move(parsed);
    return true;
}
}
