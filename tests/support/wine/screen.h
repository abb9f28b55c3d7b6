#pragma once
// The session's X screen as pixels, to find what Wine draws inside its virtual desktop.
#include <cstdint>
#include <string>
#include <vector>

namespace labwine {

class WineSession;

struct Rgb {
  std::uint8_t r, g, b;
};

struct Area {
  int x0, y0, x1, y1;  // x1 and y1 excluded
};

class Screenshot {
 public:
  // Grabs the whole root window; empty when that failed.
  static Screenshot Take(WineSession& session);

  bool empty() const { return pixels_.empty(); }
  int count(Rgb colour, Area area) const;
  // Centre of the pixels of that colour in the area; false when there are none.
  bool centre(Rgb colour, Area area, int* x, int* y) const;

 private:
  bool at(int x, int y, Rgb colour) const;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Saves that part of the session's screen as <folder>/<name>.png (the folder made when missing) and says
// where on the standard output. Wine's virtual desktop sits at the screen's origin, so desktop
// coordinates are screen coordinates. The file, or "" when nothing was saved.
std::string SaveScreenArea(WineSession& session, Area area, const std::string& folder, const std::string& name);

}  // namespace labwine
