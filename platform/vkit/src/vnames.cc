/*
 * Converts file names between their stored and their displayed form through two replaceable
 * functions held in one static codec. A direction without a function returns its input unchanged,
 * so callers need no check.
 */
#include "vkit/vnames.h"

namespace {

struct Codec {
    vFileNames::Convert shown, typed;
};

Codec& TheCodec() {
    static Codec codec;
    return codec;
}

}  // namespace

void vFileNames::SetCodec(Convert shown, Convert typed) { TheCodec() = {std::move(shown), std::move(typed)}; }

std::string vFileNames::Shown(const std::string& name) { return TheCodec().shown ? TheCodec().shown(name) : name; }

std::string vFileNames::Typed(const std::string& text) { return TheCodec().typed ? TheCodec().typed(text) : text; }
