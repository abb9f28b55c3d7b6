// Printing the image through the kit's PostScript printer, once the printer has been chosen.
#pragma once

class e2AppWinInfo;
class vPSPrinter;

enum class PrintResult { Done, CannotOpen, WriteFailed };

// Pages of `devSize` bytes of the document (a summary on the first page), as PrintLayout lays them out.
PrintResult PrintImage(vPSPrinter& printer, e2AppWinInfo& doc, long devSize);
