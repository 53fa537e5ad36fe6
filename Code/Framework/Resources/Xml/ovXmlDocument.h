// How the engine reads XML documents from the virtual file system: whole files, ".z" files and texts
// already in memory, all parsed by tinyxml2 into documents created with entity processing on and
// whitespace preserved. Failures are logged here, with the path, so every reader reports them alike.
#pragma once

#include <tinyxml2.h>

namespace Orvane
{
// Reads the file at `path` whole and parses it into the document. XML_SUCCESS when the document
// parsed; XML_ERROR_FILE_NOT_FOUND when no mounted volume has the file and XML_ERROR_FILE_READ_ERROR
// when it is too large to hold (the document is then untouched); otherwise the parser's error, with
// the document as the parser left it (tinyxml2 leaves it empty). Every failure is logged. Any thread.
tinyxml2::XMLError LoadXmlDocument(const char* path, tinyxml2::XMLDocument& document);

// The same for a ".z" file (u32 little-endian uncompressed size, then a zlib stream) at `path`, which
// names the ".z" file itself: no suffix is added. A truncated, corrupt or lying stream gives
// XML_ERROR_FILE_READ_ERROR.
tinyxml2::XMLError LoadZippedXmlFile(const char* path, tinyxml2::XMLDocument& document);

// Parses `length` bytes of text (which need not be 0-terminated) into the document; a parse failure is
// logged naming `label` (the text's origin, may be null). Returns the parser's result.
tinyxml2::XMLError ParseXmlText(const char* text, size_t length, tinyxml2::XMLDocument& document,
                                const char* label);

// A boolean attribute of a resource-list entry: true only for the exact text "True". False as well
// for a null element or a missing attribute.
bool IsXmlAttributeTrue(const tinyxml2::XMLElement* element, const char* name);
}
