/*
 * Lets tests run shell commands, read files whole, pick toolkit messages out of an error stream
 * and own a temporary folder. Failure to start a command, open a file or make the folder shows as
 * an empty string, not an exception.
 */
#include "test_shell.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdlib.h>

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

std::string ToolkitWarnings(const std::string& standardError) {
  // GLib's logger names the domain before the level ("Gtk-WARNING **", "GLib-GObject-CRITICAL **"); the X
  // toolkit starts its own with "Warning:", Xlib's error handler with "X Error".
  static const char* const marks[] = {"-WARNING **", "-CRITICAL **", "-ERROR **", "Warning:", "X Error"};
  std::istringstream in(standardError);
  std::string line, found;
  while (std::getline(in, line))
    for (const char* mark : marks)
      if (line.find(mark) != std::string::npos) {
        found += line + "\n";
        // One mark is enough: a line holding two would otherwise be added twice.
        break;
      }
  return found;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchDir::ScratchDir(const std::string& prefix) {
  // mkdtemp replaces the six X in place, so pattern then holds the real name.
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure there instead of throwing out of the destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
