// Memory inflation: the whole stream is in memory, so it goes to the engine's whole-buffer inflater
// in one call instead of through zlib a piece at a time.
#include "Framework/Resources/Texture/ovMemoryInflate.h"

#include "Plinth/PxVFS/InflateReader.h"

namespace Orvane
{
bool InflateMemory(const uint8_t* input, size_t inputSize, uint8_t* output, uint32_t count)
{
    if (count == 0)
        return true;
    return Plinth::VirtualFileSystem::InflateBuffer(input, inputSize, output, count).size == count;
}
}
