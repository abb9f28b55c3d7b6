// Kalmisto [FILE]: the device programmer. X toolkit options are taken by the kit first; FILE (made absolute)
// is opened in the first window.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2app.h"

namespace {

const char kUsage[] =
    "Aufruf: Kalmisto [DATEI]\n"
    "  DATEI   Device-Datei, die im ersten Fenster geöffnet wird\n"
    "  X-Optionen (etwa -display, -geometry) wertet das Toolkit aus.\n";

int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "Kalmisto: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (buf.size() > (1u << 20)) return path;
        buf.resize(buf.size() * 2);
    }
    return std::string(buf.data()) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    static e2App app;
    if (!app.Init(argc, argv)) {
        std::fprintf(stderr, "Kalmisto: keine X-Anzeige\n");
        return 2;
    }
    // What the kit left: options of our own (a script option joins here) and at most one file.
    std::string file;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0)) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && a[0] == '-' && a[1] != '\0') {
            return Usage((std::string("unbekannte Option ") + a).c_str());
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("mehr als eine Datei angegeben");
        }
    }
    file = Absolute(file);
    app.NewWindow(nullptr, file.c_str(), app.DefaultWidth(), app.DefaultHeight(), nullptr);
    return app.Run();
}
