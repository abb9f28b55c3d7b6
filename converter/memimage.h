// The memory-image conversion of memconvert, free of any GUI: binary file in,
// Logisim "v2.0 raw" text out.
#pragma once
#include <string>

// Upper-case hexadecimal digit of the low four bits of value.
char hex(int value);

// name with every ".bin" (this exact case) replaced by ".pro".
std::string ReplaceBinByPro(const std::string& name);

// The output file for an input path: the same folder, the file name with ".bin" replaced.
// Only the file name changes, so the image always lands beside its input.
std::string MemImagePathFor(const std::string& inputPath);

// Writes the image of the file at inputPath to outputPath, replacing a file there once the whole
// image is written. False if the input cannot be read to its end or the image cannot be written
// completely; a file at outputPath is then left as it was.
bool WriteMemImage(const std::string& inputPath, const std::string& outputPath);

// Converts the file at inputPath into the image at MemImagePathFor(inputPath). A path whose
// name holds no ".bin" would overwrite its own input and is refused untouched.
bool ConvertToMemImage(const std::string& inputPath);
