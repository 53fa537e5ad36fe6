// JPEG decoding over libjpeg. The codec reports errors through a callback that must not return, so
// it jumps back into Decode; nothing with a destructor lives between that jump's two ends, and every
// object the jump could skip belongs to the state record that outlives it. Warnings of damaged or
// missing data end the decode the same way: the codec would otherwise fill what it could not read
// with grey and go on.
#include "Framework/Resources/Texture/ovJpegDecoder.h"

#include "Plinth/PxVM_Image.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <jerror.h>

namespace Orvane
{
namespace
{
namespace VM = Plinth::VideoMemory;

struct SErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Everything a jump back may have to clean up.
struct SDecodeState
{
    jpeg_decompress_struct info;
    SErrorManager errors;
    bool created = false;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<SErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Level -1 is a warning; higher levels are trace messages. Warnings about metadata the decode does
// not use (colour transform codes, JFIF revisions, ICC markers, stray bytes between markers) leave
// the pixels whole and are let pass.
void OnMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        OnError(info);
    default:
        break;
    }
}

// The codec may jump out of any call below: this frame holds nothing that needs destroying, and the
// pixels belong to the caller's image, which Decode frees when the jump lands there.
bool Run(SDecodeState& state, const uint8_t* bytes, size_t count, VM::CDecodedImage& decoded,
         std::string& problem)
{
    jpeg_decompress_struct& info = state.info;
    // Before the call: it may fail after allocating, and a zeroed record is safe to destroy.
    state.created = true;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(count));
    jpeg_read_header(&info, TRUE);
    if (!VM::IsImageSizeAllowed(info.image_width, info.image_height, &problem))
        return false;
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!decoded.Allocate(info.output_width, info.output_height)) {
        problem = "no memory for the picture";
        return false;
    }
    const size_t stride = size_t(info.output_width) * 4;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.GetPixels() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}
}

bool CJpegDecoder::Decode(const uint8_t* bytes, size_t count, VM::CDecodedImage& image,
                          std::string& problem) const
{
    SDecodeState state{};
    state.info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = OnError;
    state.errors.base.emit_message = OnMessage;
    state.errors.message[0] = '\0';
    VM::CDecodedImage decoded;
    bool done = false;
    if (setjmp(state.errors.jump) == 0)
        done = Run(state, bytes, count, decoded, problem);
    else
        problem = std::string("JPEG data rejected: ") + state.errors.message;
    if (state.created)
        jpeg_destroy_decompress(&state.info);
    if (done)
        image = std::move(decoded);
    return done;
}
}
