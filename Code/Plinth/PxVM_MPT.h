// MPT, the engine's main texture file: a small directory of encoded versions of one image (DCTZ,
// zlib- or Zstandard-compressed RGBA with a delta filter, raw RGBA, compressed PVRTC levels), from
// which the reader decodes the first entry of a kind it knows. The layout is in PxVM_MPTFormat.h.
#pragma once

#include "Plinth/PlinthVideoMemory.h"

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Plinth::VideoMemory
{
class CImageStatus;

// Decodes the file from its start: the directory's first entry of a known kind (in file order) is
// decoded, entries of other kinds are passed over. RGBA data (owned pixels, mipmaps as asked) or,
// for "PVRZ", PVRTC data of level 0 alone or with every level the file holds when mipmaps are asked
// for. Null, with the status filled: no magic (WrongMagic), a version other than 0x100 or 0x101
// (UnsupportedVersion), no entry of a known kind (NoSupportedFormat), a directory or chunk that does
// not fit the file, sizes that are zero or above kMaxImageSide, a stream that ends early, is corrupt
// or holds another size than the chunk says (Damaged). Never fatal; reads nothing outside the file.
// Any thread.
CData* DecodeMPT(VirtualFileSystem::CFile* file, bool mipmaps, CImageStatus* status);

// The loader of ".mpt" files, registered for "MPT" during static initialisation. A file that cannot
// be opened gives null. Fatal: "Not a MPT\n" without the magic, "Unsupported version" for the
// container's or a DCTZ chunk's version, "No supported formats found in %s" (the path). A damaged file
// is logged and gives null.
class CMPTLoader : public CDataLoader
{
public:
    CMPTLoader() : CDataLoader("MPT") {}
    CData* Load(const char* path, bool mipmaps) override;
};
}
