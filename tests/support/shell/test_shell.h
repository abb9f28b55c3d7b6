// Small helpers for tests that run shell tools (xdotool, import, srec_cat) and need files.
#pragma once

#include <string>

// Standard output of a shell command.
std::string CommandOutput(const std::string& command);

// The lines of a program's standard error that are warnings of its toolkit (GTK, GDK, GLib, Pango, the X
// toolkit or X errors), joined; empty when there are none. A GUI program starts without any.
std::string ToolkitWarnings(const std::string& standardError);

// The whole contents of a file; empty when it cannot be read.
std::string FileText(const std::string& path);

// A fresh folder under /tmp, removed with everything in it when the object goes.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
