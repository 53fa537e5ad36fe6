// Inflates a zlib stream (with its zlib header) held in memory into exactly the number of bytes a
// caller expects, as the alpha planes of JPT images are stored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orvane
{
// Inflates exactly count bytes into output from the stream's first bytes; what the stream holds
// beyond them is not looked at. False, with output undefined, when the stream is damaged, ends
// before count bytes came out or its input runs out first: the loop never waits for more input.
[[nodiscard]] bool InflateMemory(const uint8_t* input, size_t inputSize, uint8_t* output, uint32_t count);
}
