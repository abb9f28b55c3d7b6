/*
 * Looks at the session's X screen by running `import` on the root window. Take keeps one grab as
 * RGB bytes in memory, which count and centre then scan through at(), so they judge a frozen
 * picture and a later change on the screen needs a new Take. SaveScreenArea makes a grab of its
 * own, straight into a PNG file.
 */
#include "screen.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "wine_session.h"

namespace labwine {

Screenshot Screenshot::Take(WineSession& session) {
  Screenshot shot;
  Result grab = session.RunX({"import", "-window", "root", "-depth", "8", "ppm:-"}, kWineCall);
  // Binary PPM: "P6", width, height, maximum, one white space, then the RGB bytes.
  std::istringstream in(grab.out);
  std::string magic;
  int maxval = 0;
  in >> magic >> shot.width_ >> shot.height_ >> maxval;
  // A grab without output leaves `magic` empty and ends here too. A maximum of 255 means one byte
  // per sample, which the size below relies on.
  if (magic != "P6" || maxval != 255 || shot.width_ <= 0 || shot.height_ <= 0) return {};
  // Takes just the one separator: skipping white space with >> could swallow first pixel bytes
  // that happen to equal a blank or newline.
  in.get();
  size_t offset = static_cast<size_t>(in.tellg());
  size_t size = static_cast<size_t>(shot.width_) * shot.height_ * 3;
  if (grab.out.size() < offset + size) return {};
  shot.pixels_.assign(grab.out.begin() + offset, grab.out.begin() + offset + size);
  return shot;
}

bool Screenshot::at(int x, int y, Rgb c) const {
  // Outside pixels match nothing, so an area may reach past the screen and an empty shot counts 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Rows follow each other without padding: at width 1024, pixel (5, 2) starts at byte (2 * 1024 +
  // 5) * 3 = 6159.
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
  return p[0] == c.r && p[1] == c.g && p[2] == c.b;
}

int Screenshot::count(Rgb colour, Area a) const {
  int n = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) n += at(x, y, colour);
  return n;
}

bool Screenshot::centre(Rgb colour, Area a, int* cx, int* cy) const {
  long sx = 0, sy = 0, n = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x)
      if (at(x, y, colour)) {
        sx += x;
        sy += y;
        ++n;
      }
  // With no match *cx and *cy stay untouched. Otherwise they get the mean rounded down (columns 10
  // and 11 give 10), which may itself lie on another colour.
  if (n == 0) return false;
  *cx = static_cast<int>(sx / n);
  *cy = static_cast<int>(sy / n);
  return true;
}

std::string SaveScreenArea(WineSession& session, Area a, const std::string& folder, const std::string& name) {
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/" + name + ".png";
  std::ostringstream crop;
  // Width, height and offset: {10, 20, 110, 70} becomes "100x50+10+20".
  crop << (a.x1 - a.x0) << "x" << (a.y1 - a.y0) << "+" << a.x0 << "+" << a.y0;
  Result grab = session.RunX({"import", "-window", "root", "-crop", crop.str(), file}, kWineCall);
  if (!grab.finished || grab.exitCode != 0 || !std::filesystem::exists(file)) return "";
  std::printf("screenshot: %s\n", file.c_str());
  return file;
}

}  // namespace labwine
