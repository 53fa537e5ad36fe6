#!/usr/bin/env python3
"""Generates the engine's Unicode character tables from the Unicode Character Database.

    ucdgen.py [--ucd DIR] [--out DIR] [--check]

Reads UnicodeData.txt, LineBreak.txt, EastAsianWidth.txt, auxiliary/GraphemeBreakProperty.txt,
auxiliary/WordBreakProperty.txt and emoji/emoji-data.txt from DIR (default /usr/share/unicode, from
Debian's unicode-data package) and writes UnicodeTables_private.h and UnicodeTables.cpp to the output
folder (default Code/Plinth/Unicode of this tree). With --check nothing is written: the run fails when
the files in the output folder differ from what would be written.

Two two-stage tables come out. The property table maps every code point to a packed 32-bit record
(general category, grapheme, word and line-break classes, Extended_Pictographic, East Asian wide); the
case table maps the code points below the last cased one to the deltas of their simple mappings. The
first stage, indexed by the code point's high bits, selects a block of the second stage, which holds
indices into the deduplicated records; the block size is the one that makes the table smallest.

Line_Break values that the line-breaking rules resolve before they apply (AI, SG, XX, SA, CJ) are stored
resolved.
"""

import argparse
import os
import re
import sys

CODE_POINTS = 0x110000

# Bit order of the category masks.
CATEGORIES = ["Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe",
              "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"]

# (value in the file, enumerator suffix)
GRAPHEME_CLASSES = [("Other", "Other"), ("CR", "CR"), ("LF", "LF"), ("Control", "Control"),
                    ("Extend", "Extend"), ("ZWJ", "ZWJ"), ("Regional_Indicator", "RegionalIndicator"),
                    ("Prepend", "Prepend"), ("SpacingMark", "SpacingMark"), ("L", "L"), ("V", "V"),
                    ("T", "T"), ("LV", "LV"), ("LVT", "LVT")]
WORD_CLASSES = [("Other", "Other"), ("CR", "CR"), ("LF", "LF"), ("Newline", "Newline"),
                ("Extend", "Extend"), ("ZWJ", "ZWJ"), ("Regional_Indicator", "RegionalIndicator"),
                ("Format", "Format"), ("Katakana", "Katakana"), ("Hebrew_Letter", "HebrewLetter"),
                ("ALetter", "ALetter"), ("Single_Quote", "SingleQuote"), ("Double_Quote", "DoubleQuote"),
                ("MidNumLet", "MidNumLet"), ("MidLetter", "MidLetter"), ("MidNum", "MidNum"),
                ("Numeric", "Numeric"), ("ExtendNumLet", "ExtendNumLet"), ("WSegSpace", "WSegSpace")]
LINE_CLASSES = ["BK", "CR", "LF", "CM", "NL", "WJ", "ZW", "GL", "SP", "ZWJ", "B2", "BA", "BB", "HY", "CB",
                "CL", "CP", "EX", "IN", "NS", "OP", "QU", "IS", "NU", "PO", "PR", "SY", "AL", "EB", "EM",
                "H2", "H3", "HL", "ID", "JL", "JV", "JT", "RI"]
LINE_RESOLVED = {"AI": "AL", "SG": "AL", "XX": "AL", "CJ": "NS"}  # SA depends on the category

CATEGORY_BITS = 5
GRAPHEME_SHIFT, GRAPHEME_BITS = 5, 4
WORD_SHIFT, WORD_BITS = 9, 5
LINE_SHIFT, LINE_BITS = 14, 6
PICTOGRAPHIC_BIT = 20
WIDE_BIT = 21

VERSIONED_FILES = ["LineBreak.txt", "EastAsianWidth.txt", "auxiliary/GraphemeBreakProperty.txt",
                   "auxiliary/WordBreakProperty.txt"]


def fail(message):
    sys.exit("ucdgen: " + message)


def read_lines(ucd, name):
    path = os.path.join(ucd, name)
    try:
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()
    except OSError as e:
        fail("cannot read %s: %s" % (path, e))


def ucd_version(ucd):
    text = "\n".join(read_lines(ucd, "ReadMe.txt"))
    m = re.search(r"for Version (\d+\.\d+\.\d+) of the Unicode Standard", text)
    if not m:
        fail("no version in ReadMe.txt")
    version = m.group(1)
    for name in VERSIONED_FILES:
        first = read_lines(ucd, name)[0]
        expected = "# %s-%s.txt" % (os.path.basename(name)[:-4], version)
        if first.strip() != expected:
            fail("%s is not of version %s (first line %r)" % (name, version, first))
    return version


def parse_ranges(lines):
    """(first, last, value) for each data line and @missing default, defaults first."""
    defaults, entries = [], []
    for line in lines:
        m = re.match(r"#\s*@missing:\s*([0-9A-F]+)\.\.([0-9A-F]+)\s*;\s*([^;#\s]+)", line)
        if m:
            defaults.append((int(m.group(1), 16), int(m.group(2), 16), m.group(3)))
            continue
        data = line.split("#", 1)[0].strip()
        if not data:
            continue
        fields = [f.strip() for f in data.split(";")]
        bounds = fields[0].split("..")
        entries.append((int(bounds[0], 16), int(bounds[-1], 16), fields[1]))
    return defaults + entries


def property_values(lines, default, only=None):
    """Each code point's value; with only, the lines of other properties in the file are passed over."""
    values = [default] * CODE_POINTS
    for first, last, value in parse_ranges(lines):
        if only is not None and value != only:
            continue
        values[first:last + 1] = [value] * (last - first + 1)
    return values


def check_known(name, values, known):
    unknown = sorted(set(values) - set(known))
    if unknown:
        fail("unknown %s values %s: the segmentation rules need updating" % (name, unknown))


def unicode_data(lines):
    categories = ["Cn"] * CODE_POINTS
    upper, lower, title = {}, {}, {}
    range_start = None
    for line in lines:
        fields = line.split(";")
        code = int(fields[0], 16)
        name, category = fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = code
            continue
        if name.endswith(", Last>"):
            categories[range_start:code + 1] = [category] * (code - range_start + 1)
            continue
        categories[code] = category
        if fields[12]:
            upper[code] = int(fields[12], 16)
        if fields[13]:
            lower[code] = int(fields[13], 16)
        # An empty title mapping means the upper-case mapping.
        if fields[14]:
            title[code] = int(fields[14], 16)
        elif fields[12]:
            title[code] = upper[code]
    return categories, upper, lower, title


def resolve_line_class(value, category):
    if value == "SA":
        return "CM" if category in ("Mn", "Mc") else "AL"
    return LINE_RESOLVED.get(value, value)


def pack(category, grapheme, word, line, pictographic, wide):
    return (CATEGORIES.index(category) | GRAPHEME_INDEX[grapheme] << GRAPHEME_SHIFT
            | WORD_INDEX[word] << WORD_SHIFT | LINE_CLASSES.index(line) << LINE_SHIFT
            | int(pictographic) << PICTOGRAPHIC_BIT | int(wide) << WIDE_BIT)


GRAPHEME_INDEX = {name: i for i, (name, _) in enumerate(GRAPHEME_CLASSES)}
WORD_INDEX = {name: i for i, (name, _) in enumerate(WORD_CLASSES)}


class TwoStage:
    """Values deduplicated into records, then cut into blocks of the size that takes least room."""

    def __init__(self, values, record_size, padding, extra=()):
        self.records = []
        index = {}

        def record(v):
            if v not in index:
                index[v] = len(self.records)
                self.records.append(v)
            return index[v]

        ids = [record(v) for v in values]
        pad = record(padding)
        for v in extra:
            record(v)
        self.index_type = "uint8_t" if len(self.records) <= 256 else "uint16_t"
        best = None
        for shift in range(4, 11):
            size = 1 << shift
            padded = ids + [pad] * (-len(ids) % size)
            blocks, block_index, stage1 = [], {}, []
            for i in range(0, len(padded), size):
                block = tuple(padded[i:i + size])
                if block not in block_index:
                    block_index[block] = len(blocks)
                    blocks.append(block)
                stage1.append(block_index[block])
            stage1_type = "uint8_t" if len(blocks) <= 256 else "uint16_t"
            room = (len(stage1) * (1 if stage1_type == "uint8_t" else 2)
                    + len(blocks) * size * (1 if self.index_type == "uint8_t" else 2))
            if best is None or room < best[0]:
                best = (room, shift, stage1, stage1_type, [x for b in blocks for x in b])
        self.bytes, self.shift, self.stage1, self.stage1_type, self.stage2 = best
        self.bytes += len(self.records) * record_size


def c_array(type_name, name, values, width=110):
    out = ["const %s %s[] = {" % (type_name, name)]
    row = "   "
    for v in values:
        item = " %s," % v
        if len(row) + len(item) > width:
            out.append(row)
            row = "   "
        row += item
    if row.strip():
        out.append(row)
    out.append("};")
    return out


def generate(ucd):
    version = ucd_version(ucd)
    categories, upper, lower, title = unicode_data(read_lines(ucd, "UnicodeData.txt"))
    grapheme = property_values(read_lines(ucd, "auxiliary/GraphemeBreakProperty.txt"), "Other")
    word = property_values(read_lines(ucd, "auxiliary/WordBreakProperty.txt"), "Other")
    line = property_values(read_lines(ucd, "LineBreak.txt"), "XX")
    width = property_values(read_lines(ucd, "EastAsianWidth.txt"), "N")
    pictographic = property_values(read_lines(ucd, "emoji/emoji-data.txt"), "", "Extended_Pictographic")
    check_known("General_Category", categories, CATEGORIES)
    check_known("Grapheme_Cluster_Break", grapheme, GRAPHEME_INDEX)
    check_known("Word_Break", word, WORD_INDEX)
    check_known("Line_Break", line, set(LINE_CLASSES) | set(LINE_RESOLVED) | {"SA"})

    records = [pack(categories[c], grapheme[c], word[c], resolve_line_class(line[c], categories[c]),
                    pictographic[c] != "", width[c] in ("F", "W", "H")) for c in range(CODE_POINTS)]
    # Code points above the last one answer as an unassigned code point does.
    beyond = pack("Cn", "Other", "Other", "AL", False, False)
    properties = TwoStage(records, 4, beyond, [beyond])
    beyond_record = properties.records.index(beyond)

    deltas = [(upper.get(c, c) - c, lower.get(c, c) - c, title.get(c, c) - c) for c in range(CODE_POINTS)]
    cased_end = max(c for c in range(CODE_POINTS) if deltas[c] != (0, 0, 0)) + 1
    case = TwoStage(deltas[:cased_end], 12, (0, 0, 0))
    case_limit = len(case.stage1) << case.shift

    return version, properties, beyond_record, case, case_limit


def header(version, properties, beyond_record, case, case_limit):
    def enum(name, prefix, names):
        out = ["enum %s : uint8_t" % name, "{"]
        out += ["    k%s%s = %d," % (prefix, n, i) for i, n in enumerate(names)]
        out += ["};", "constexpr uint32_t k%sCount = %d;" % (name, len(names))]
        return out

    lines = [
        "// Generated by tools/ucdgen/ucdgen.py from the Unicode Character Database %s; do not edit." % version,
        "// The character tables: a packed property record for every code point and the simple case",
        "// mappings, each as a first-stage table of blocks over a second stage of record indices.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace Plinth::Unicode::Tables",
        "{",
        'constexpr char kUcdVersion[] = "%s";' % version,
        "",
        "// Grapheme_Cluster_Break values.",
    ]
    lines += enum("GraphemeClass", "Gcb", [n for _, n in GRAPHEME_CLASSES])
    lines += ["", "// Word_Break values."]
    lines += enum("WordClass", "Wb", [n for _, n in WORD_CLASSES])
    lines += ["", "// Line_Break values after AI, SG and XX became AL, CJ NS, and SA CM or AL by category."]
    lines += enum("LineClass", "Lb", LINE_CLASSES)
    lines += [
        "",
        "// A property record: the category's bit number, the three classes, Extended_Pictographic and",
        "// an East Asian width of F, W or H.",
        "constexpr uint32_t kCategoryMask = 0x%X;" % ((1 << CATEGORY_BITS) - 1),
        "constexpr uint32_t kUnassignedCategory = %d;" % CATEGORIES.index("Cn"),
        "constexpr unsigned kGraphemeShift = %d;" % GRAPHEME_SHIFT,
        "constexpr uint32_t kGraphemeMask = 0x%X;" % ((1 << GRAPHEME_BITS) - 1),
        "constexpr unsigned kWordShift = %d;" % WORD_SHIFT,
        "constexpr uint32_t kWordMask = 0x%X;" % ((1 << WORD_BITS) - 1),
        "constexpr unsigned kLineShift = %d;" % LINE_SHIFT,
        "constexpr uint32_t kLineMask = 0x%X;" % ((1 << LINE_BITS) - 1),
        "constexpr uint32_t kPictographicBit = 1u << %d;" % PICTOGRAPHIC_BIT,
        "constexpr uint32_t kWideBit = 1u << %d;" % WIDE_BIT,
        "",
        "constexpr uint32_t kLastCodePoint = 0x10FFFF;",
        "constexpr unsigned kPropertyShift = %d;" % properties.shift,
        "extern const %s kPropertyStage1[];" % properties.stage1_type,
        "extern const %s kPropertyStage2[];" % properties.index_type,
        "extern const uint32_t kPropertyRecords[];",
        "constexpr uint32_t kBeyondRecord = %d;" % beyond_record,
        "",
        "// Code points from kCaseLimit on have no case mappings.",
        "constexpr uint32_t kCaseLimit = 0x%X;" % case_limit,
        "constexpr unsigned kCaseShift = %d;" % case.shift,
        "extern const %s kCaseStage1[];" % case.stage1_type,
        "extern const %s kCaseStage2[];" % case.index_type,
        "// Upper, lower and title mapping, each as the difference to the code point.",
        "extern const int32_t kCaseRecords[][3];",
        "",
        "inline uint32_t Properties(uint32_t codePoint)",
        "{",
        "    if (codePoint > kLastCodePoint)",
        "        return kPropertyRecords[kBeyondRecord];",
        "    const uint32_t block = kPropertyStage1[codePoint >> kPropertyShift];",
        "    const uint32_t offset = codePoint & ((1u << kPropertyShift) - 1);",
        "    return kPropertyRecords[kPropertyStage2[(block << kPropertyShift) | offset]];",
        "}",
        "",
        "// Null from kCaseLimit on; all three deltas are 0 where the code point maps to itself.",
        "inline const int32_t* CaseDeltas(uint32_t codePoint)",
        "{",
        "    if (codePoint >= kCaseLimit)",
        "        return nullptr;",
        "    const uint32_t block = kCaseStage1[codePoint >> kCaseShift];",
        "    const uint32_t offset = codePoint & ((1u << kCaseShift) - 1);",
        "    return kCaseRecords[kCaseStage2[(block << kCaseShift) | offset]];",
        "}",
        "}",
        "",
    ]
    return "\n".join(lines)


def source(version, properties, beyond_record, case, case_limit):
    lines = [
        "// Generated by tools/ucdgen/ucdgen.py from the Unicode Character Database %s; do not edit." % version,
        "// Property table: %d bytes; case table: %d bytes." % (properties.bytes, case.bytes),
        "// clang-format off",
        '#include "Plinth/Unicode/UnicodeTables_private.h"',
        "",
        "namespace Plinth::Unicode::Tables",
        "{",
    ]
    lines += c_array(properties.stage1_type, "kPropertyStage1", properties.stage1)
    lines += c_array(properties.index_type, "kPropertyStage2", properties.stage2)
    lines += c_array("uint32_t", "kPropertyRecords", ["0x%X" % r for r in properties.records])
    lines += c_array(case.stage1_type, "kCaseStage1", case.stage1)
    lines += c_array(case.index_type, "kCaseStage2", case.stage2)
    lines.append("const int32_t kCaseRecords[][3] = {")
    lines += ["    {%d, %d, %d}," % r for r in case.records]
    lines += ["};", "}", ""]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Generates the engine's Unicode character tables.")
    parser.add_argument("--ucd", default="/usr/share/unicode", help="folder of the Unicode Character Database")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "Code", "Plinth", "Unicode"),
                        help="folder the tables are written to")
    parser.add_argument("--check", action="store_true", help="compare with the files instead of writing")
    args = parser.parse_args()

    tables = generate(args.ucd)
    outputs = {"UnicodeTables_private.h": header(*tables), "UnicodeTables.cpp": source(*tables)}
    stale = []
    for name, text in outputs.items():
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        fail("out of date (run tools/ucdgen/ucdgen.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()
