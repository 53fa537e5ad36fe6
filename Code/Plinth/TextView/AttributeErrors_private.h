// What the tag factories share to turn a bad tag's data into the error attribute that shows it.
#pragma once

#include "Plinth/TextView/AttributedText.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace Plinth::Text
{
// Longer messages are cut.
constexpr size_t kAttributeMessageSize = 256;
// The messages that the layout reports name a font or sprite and are cut shorter.
constexpr size_t kLayoutMessageSize = 128;

inline AttributeRef FormatError(ErrorAttributeFactory& errors, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
inline AttributeRef FormatError(ErrorAttributeFactory& errors, const char* format, ...)
{
    char message[kAttributeMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    return errors.Create(message);
}
}
