// Shared helpers of the engine data tests: a private temp folder, a settings file of our own, small file I/O.
#pragma once

#include "e2awinfo.h"
#include "eeptypes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace testutil {

using Bytes = std::vector<unsigned char>;

inline const std::string& TempDir()
{
    static char tmpl[] = "/tmp/engdata-test-XXXXXX";
    static const std::string dir = [] {
        if (!mkdtemp(tmpl))
            std::abort();
        // The folder and all the files of the test go when the test process ends.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(tmpl, ec);
        });
        return std::string(tmpl);
    }();
    return dir;
}

inline std::string TempPath(const std::string& name) { return TempDir() + "/" + name; }

// Every test process works on its own settings file, never on the user's.
inline void UsePrivateSettings(const std::string& name = "e2p.ini")
{
    setenv("KALMISTO_INI", TempPath(name).c_str(), 1);
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBytes(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The names of the entries in a folder (without "." and ".."); none when it cannot be read.
inline std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes ReadBytes(const std::string& path)
{
    std::string s = ReadFile(path);
    return Bytes(s.begin(), s.end());
}

// A document with no window and no application, with the given device type selected.
inline std::unique_ptr<e2AppWinInfo> MakeDoc(long type = E2P_DEFAULT_TYPE)
{
    UsePrivateSettings();
    auto doc = std::make_unique<e2AppWinInfo>(nullptr, nullptr, nullptr, nullptr);
    doc->SetEEProm(GetE2PPriType(type), GetE2PSubType(type));
    return doc;
}

inline Bytes BufBytes(const e2AppWinInfo& doc, long from, long n)
{
    return Bytes(doc.GetBufPtr() + from, doc.GetBufPtr() + from + n);
}

// A reproducible pattern with runs of 0xFF, so that skipped records are exercised too.
inline void FillPattern(e2AppWinInfo& doc, long n, unsigned seed = 1)
{
    unsigned char* b = doc.GetBufPtr();
    unsigned x = seed;
    for (long i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = ((i / 256) % 5 == 3) ? 0xFF : static_cast<unsigned char>(x >> 16);
    }
}

} // namespace testutil
