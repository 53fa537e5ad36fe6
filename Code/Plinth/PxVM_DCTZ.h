// DCTZ, the engine's lossy texture format: a luma plane, two chroma planes (halved along each side
// longer than one block) and an optional alpha plane, cut into 8 x 8 blocks of quantised DCT
// coefficients inside one zlib stream, with an optional block map of empty and opaque blocks. Read
// as whole ".dctz" files (the magic "DCTZ", then a body) and as the "DCTZ" chunk of MPT files (the
// body alone). The layout is in PxVM_DCTZFormat.h.
#pragma once

#include "Plinth/PlinthVideoMemory.h"

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Plinth::VideoMemory
{
class CImageStatus;

// Decodes a body from the file's position (its version field) into RGBA data (owned pixels,
// allocated size W x H, the body's used size, the mipmap flag as asked). Null, with the status
// filled, when the body is refused: an unknown version (UnsupportedVersion), sizes that are not 8
// or multiples of 16 or exceed kMaxImageSide, a used size outside the image, a stream that is
// truncated, corrupt or longer than the planes (Damaged). Never fatal; reads nothing outside the file
// and writes nothing outside its buffers. Any thread.
CData* DecodeDCTZBody(VirtualFileSystem::CFile* file, bool mipmaps, CImageStatus* status);
// A ".dctz" file from its start: the magic (WrongMagic when absent), then a body.
CData* DecodeDCTZFile(VirtualFileSystem::CFile* file, bool mipmaps, CImageStatus* status);

// The loader of ".dctz" files, registered for "DCTZ" during static initialisation. A file that
// cannot be opened gives null; a missing magic is fatal "Not a DCTZ\n" and an unknown version fatal
// "Unsupported version"; a damaged file is logged and gives null.
class CDCTZLoader : public CDataLoader
{
public:
    CDCTZLoader() : CDataLoader("DCTZ") {}
    CData* Load(const char* path, bool mipmaps) override;
};
}
