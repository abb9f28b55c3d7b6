// Small shared vocabulary of the programmer engine.
#pragma once

// Memory parts: the type argument of every read, write, verify, load and save.
enum MemType { PROG_TYPE = 1, DATA_TYPE = 2, CONFIG_TYPE = 4, ALL_TYPE = 7 };

// File formats, in the order of the document's format table.
enum FileType { E2P = 0, INTEL = 1, MOTOS = 2, BIN = 3, CSM = 4, LAST_FILETYPE = 5 };

// Byte order of serial numbers written into the image.
enum FmtEndian { FMT_LITTLE_ENDIAN = 0, FMT_BIG_ENDIAN = 1 };
