// Whether a file is, from its first byte to its last, the text of one text format: Intel HEX, Motorola
// S-record or CSM. The program's own binary images may begin with anything, records of these formats too,
// so a file named as a binary image is taken for a text format only when this holds:
//   - every line is a record of the format (CSM: its quoted header, then "address value" lines), blank lines
//     aside (CSM: only before the header and after the data) and the last line end optional;
//   - no NUL, no 0xFF and no control byte other than TAB, CR and LF;
//   - at least one data byte;
//   - the format's end record (Intel HEX: type 01; S-record: S7, S8 or S9) comes last.
#pragma once

#include <cstdio>

// fileType: INTEL, MOTOS or CSM (any other: false). Reads `f` from where it stands, a line of at most
// LineReader::kMaxLine characters at a time.
bool IsWholeText(int fileType, FILE* f);
