// Kalmisto [-s SCRIPT] [FILE]: the device programmer. X toolkit options are taken by the kit first; FILE (made
// absolute) is opened in the first window. With a script, the first window runs its test pass and then its real
// pass, and the program ends with the script's result: status 0 for result 0, else 1. Names from the command
// line stay in the file system's bytes; the program's own texts reach the terminal in the locale's character
// set.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "e2app.h"
#include "e2cmdw.h"
#include "filenames.h"
#include "systemtext.h"

namespace {

constexpr size_t kMaxScriptPath = 1023;

const char kUsage[] =
    "Aufruf: Kalmisto [-s SCRIPT] [DATEI]\n"
    "  -s SCRIPT  Script (.e2s) prüfen, ausführen und das Programm mit seinem Ergebnis beenden\n"
    "  DATEI      Device-Datei, die im ersten Fenster geöffnet wird\n"
    "  X-Optionen (etwa -display, -geometry) wertet das Toolkit aus.\n";

// The program's Latin-1 text on the terminal; `name`, a name as the system gave it, follows unconverted.
void Say(FILE* to, const std::string& text, const std::string& name = {}) {
    std::fputs((SystemText(text) + name).c_str(), to);
}

int Usage(const char* problem, const std::string& name = {}) {
    if (problem) Say(stderr, std::string("Kalmisto: ") + problem, name + "\n");
    Say(stderr, kUsage);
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
        Say(stderr, "Kalmisto: keine X-Anzeige\n");
        return 2;
    }
    // What the kit left: options of our own (a script option joins here) and at most one file.
    std::string file;
    std::string script;
    bool withScript = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && std::strcmp(a, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0)) {
            Say(stdout, kUsage);
            return 0;
        } else if (options && std::strcmp(a, "-s") == 0) {
            if (i + 1 >= argc) return Usage("-s ohne Script");
            script = argv[++i];
            withScript = true;
        } else if (options && a[0] == '-' && a[1] != '\0') {
            return Usage("unbekannte Option ", a);
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage("mehr als eine Datei angegeben");
        }
    }
    file = Absolute(file);
    // The script path has room for 1023 characters; a longer one is refused rather than cut to another file.
    if (withScript) {
        script = Absolute(script);
        if (script.empty() || script.size() > kMaxScriptPath) return Usage("Script-Pfad leer oder zu lang");
        // A script that is missing, or no regular file (a folder; a FIFO, which would hold the program in its
        // open), is the caller's mistake, told before any window opens.
        if (const std::string problem = FileProblem(script); !problem.empty())
            return Usage(IsMissing(problem) ? "Script nicht gefunden oder nicht lesbar: "
                                            : ("Script: " + problem + ": ").c_str(),
                         script);
        app.SetScriptMode(true);
        app.ScriptPath() = script;
    }
    app.NewWindow(nullptr, file.c_str(), app.DefaultWidth(), app.DefaultHeight(), nullptr);
    if (!withScript) return app.Run();

    // Once the first window is up: both passes as one command of that window, then the end of the program.
    int result = 0;
    app.Defer(&app, [&result] {
        e2App& a = *App();
        auto* win = a.WindowCount() > 0 ? dynamic_cast<e2CmdWindow*>(a.WindowAt(0)) : nullptr;
        if (!win) {
            result = -2;
        } else {
            a.SetAppBusy();
            result = win->CmdRunScript(true);
            if (result == 0) result = win->CmdRunScript(false);
            a.SetAppReady();
        }
        a.Exit();
    });
    app.Run();
    Say(stderr, "Kalmisto: Script-Ergebnis " + std::to_string(result) + "\n");
    return result == 0 ? 0 : 1;
}
