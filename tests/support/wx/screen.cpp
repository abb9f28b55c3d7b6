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
    const std::string x = std::to_string(r.x + r.width / 2), y = std::to_string(r.y + r.height / 2);
    // A synced move waits for the pointer to move (some 15 s when it is there already, as when the same
    // button of another page was clicked last): the first move, unsynced, takes it a pixel away.
    const std::string command =
        "xdotool mousemove " + std::to_string(r.x + r.width / 2 + 1) + " " + y + " mousemove --sync " + x + " " +
        y + " click 1";
    return std::system(command.c_str()) == 0;
}
