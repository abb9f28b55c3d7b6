#include "screen.h"

#include <cstdlib>

wxImage Screenshot(const wxRect& r, const std::string& path)
{
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                                " +repage '" + path + "'";
    if (std::system(command.c_str()) != 0)
        return wxImage();
    return wxImage(path, wxBITMAP_TYPE_PNG);
}

bool ClickAt(const wxRect& r)
{
    const std::string command = "xdotool mousemove --sync " + std::to_string(r.x + r.width / 2) + " " +
                                std::to_string(r.y + r.height / 2) + " click 1";
    return std::system(command.c_str()) == 0;
}
