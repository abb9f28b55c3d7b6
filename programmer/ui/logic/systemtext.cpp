#include "systemtext.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

namespace {

const char kLatin1[] = "ISO-8859-1";
// The characters between the two steps: four bytes each, in an order fixed here rather than the machine's.
const char kUnits[] = "UTF-32LE";
const std::string kReplacementUnit("\xFD\xFF\x00\x00", 4);

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (Ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // All of `input` through the conversion. Where the input cannot go on (a byte that starts no character,
    // a character the target lacks, a character cut off at the end), `bad` appends its replacement and
    // says how many input bytes to step over.
    template <class Bad>
    std::string Run(const std::string& input, Bad bad) {
        std::string out;
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char buf[1024];
        while (inLeft > 0) {
            char* o = buf;
            size_t oLeft = sizeof buf;
            const size_t r = iconv(cd_, &in, &inLeft, &o, &oLeft);
            const int err = errno;
            out.append(buf, static_cast<size_t>(o - buf));
            if (r != static_cast<size_t>(-1) || err == E2BIG) continue;
            size_t skip = bad(out);
            if (skip > inLeft) skip = inLeft;
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // A target with shift states ends in its initial state.
        char* o = buf;
        size_t oLeft = sizeof buf;
        if (iconv(cd_, nullptr, nullptr, &o, &oLeft) != static_cast<size_t>(-1))
            out.append(buf, static_cast<size_t>(o - buf));
        return out;
    }

private:
    iconv_t cd_;
};

// The characters of `text` as four-byte units; every byte that starts no character is one U+FFFD.
std::string Decode(const std::string& text, const std::string& from) {
    Iconv cv(kUnits, from);
    if (!cv.Ok()) {
        std::string units;
        for (unsigned char c : text) {
            if (c < 0x80) units += std::string{static_cast<char>(c), '\0', '\0', '\0'};
            else units += kReplacementUnit;
        }
        return units;
    }
    return cv.Run(text, [](std::string& out) {
        out += kReplacementUnit;
        return size_t{1};
    });
}

// The four-byte units in `to`; a character that `to` lacks becomes its U+FFFD, or "?" where it has none.
std::string Encode(const std::string& units, const std::string& to) {
    std::string replacement = "?";
    {
        Iconv probe(to, kUnits);
        if (!probe.Ok()) {
            std::string out;
            for (size_t i = 0; i + 3 < units.size(); i += 4) {
                const bool ascii = static_cast<unsigned char>(units[i]) < 0x80 && !units[i + 1] && !units[i + 2] &&
                                   !units[i + 3];
                out += ascii ? units[i] : '?';
            }
            return out;
        }
        bool failed = false;
        const std::string r = probe.Run(kReplacementUnit, [&failed](std::string&) {
            failed = true;
            return size_t{4};
        });
        if (!failed && !r.empty()) replacement = r;
    }
    Iconv cv(to, kUnits);
    return cv.Run(units, [&replacement](std::string& out) {
        out += replacement;
        return size_t{4};
    });
}

}  // namespace

std::string LocaleCharset(const char* name) {
    const locale_t loc = newlocale(LC_CTYPE_MASK, name ? name : "", static_cast<locale_t>(0));
    if (!loc) return "ANSI_X3.4-1968";
    const char* set = nl_langinfo_l(CODESET, loc);
    const std::string charset = set && *set ? set : "ANSI_X3.4-1968";
    freelocale(loc);
    return charset;
}

std::string SystemCharset() {
    static const std::string charset = LocaleCharset("");
    return charset;
}

std::string ConvertText(const std::string& text, const std::string& from, const std::string& to) {
    return Encode(Decode(text, from), to);
}

std::string ShownText(const std::string& systemText, const std::string& charset) {
    return IsAscii(systemText) ? systemText : ConvertText(systemText, charset, kLatin1);
}

std::string ShownText(const std::string& systemText) { return ShownText(systemText, SystemCharset()); }

std::string SystemText(const std::string& latin1, const std::string& charset) {
    return IsAscii(latin1) ? latin1 : ConvertText(latin1, kLatin1, charset);
}

std::string SystemText(const std::string& latin1) { return SystemText(latin1, SystemCharset()); }
