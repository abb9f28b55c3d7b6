// One fuzz input run through every loader: each format directly with every memory part, then the
// document's own detection, which must leave the document as it was whenever it fails; and the input saved
// as a binary image, which must open again as itself. Shared by the short
// run in the test suite and the long libFuzzer run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// 0 when all went well; 1 when a failed load changed the document.
int LoadEveryWay(const uint8_t* data, size_t size);

// The input as the start of a small image, saved by the document as ".bin" and opened again with detection:
// 0 when it came back byte for byte, or when the file is itself wholly the text of a format and that format
// loaded it or refused it with the document unchanged; 1 otherwise.
int SaveAsBinaryAndReopen(const uint8_t* data, size_t size);

// The files of the seed corpus folder.
std::vector<std::string> ReadCorpus(const std::string& folder);

// A reproducible small change of `input`: flipped, replaced, inserted, cut or repeated bytes.
void Mutate(std::string& input, uint32_t& rng);

} // namespace fuzz
