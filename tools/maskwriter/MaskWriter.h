// Writer of hit-test masks (".msk", little-endian) for the tests' fixtures, the fuzz seeds and the
// data tree, and the reader of the masks' text form. It uses only the standard library.
//
// File: a 32-byte header (8 bytes not read, columns, rows, data offset, data size, format word with
// bit 0 set for 1-bit cells, threshold), then the cell data. Rows are stored top first; 1-bit cells
// are packed eight to a byte, least significant bit first, continuously over the rows.
//
// Text form: one line per row, top first, all of one length; "#" is a full cell (255 or a set bit),
// "." an empty one and, for 8-bit masks, a digit d the value d x 255 / 9. Blank lines and lines
// starting with ";" are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace MaskWriter
{
constexpr uint32_t kHeaderSize = 32;

struct Mask
{
    int32_t columns = 0;
    int32_t rows = 0;
    // Row-major, top row first, one value per cell; a 1-bit mask stores cells that are not 0 as set.
    std::vector<uint8_t> cells;
    bool oneBit = false;
    uint8_t threshold = 1;
};

// The header as given: the fields may lie about the data that follows.
std::string Header(int32_t columns, int32_t rows, uint32_t dataOffset, uint32_t dataSize, bool oneBit,
                   uint32_t threshold);
// The cells in their stored form.
std::string PackCells(const Mask& mask);
// A whole file: header, then the packed cells right after it.
std::string Encode(const Mask& mask);
// The text form's rows; false with a message in *error for rows of different lengths, no rows or a
// character the form does not have.
bool ParseText(const std::string& text, bool oneBit, uint8_t threshold, Mask* mask, std::string* error);
}
