// Names of the file system in the kit's dialogs. The kit draws Latin-1, the file system may use another
// character set: the program says how a name is shown and how a typed name becomes one. A name the dialog
// showed itself comes back in the file system's own bytes, so a name that its character set cannot show
// still opens. Without a codec both ways take the text unchanged.
#pragma once
#include <functional>
#include <string>

class vFileNames {
public:
    using Convert = std::function<std::string(const std::string&)>;
    static void SetCodec(Convert shown, Convert typed);

    // The file system's name as the dialog shows it.
    static std::string Shown(const std::string& name);
    // The text the user typed as a name for the file system.
    static std::string Typed(const std::string& text);
};
