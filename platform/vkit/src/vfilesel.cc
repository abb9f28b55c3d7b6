/*
 * Lets the user pick a file in a modal dialog and hands its absolute path back in a string or a
 * fixed buffer. RunString chooses the starting folder, runs a FileDialog and fetches the result;
 * Run adds the size check for buffers, and opening and saving share this path. In the dialog, list
 * clicks, filter choices and OK arrive in DialogCommand, which refills the list, enters a folder
 * or closes with a chosen path. Names are kept both as the file system has them and as they are
 * shown.
 */
#include "vkit/vfilesel.h"

#include <X11/Intrinsic.h>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls.h"
#include "vkit/vapp.h"
#include "vkit/vdialog.h"
#include "vkit/vnames.h"

namespace {

// One folder shared by all file dialogs of the process; it is empty until the first one has run.
std::string& LastFolder() {
    static std::string folder;
    return folder;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as one. A path that cannot be
    // examined does not.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentFolder() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "/";
}

// "/a/b/../c/." -> "/a/c"
std::string Normalize(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    // At pos == size one more empty part is read and skipped, so an empty path needs no special
    // case and comes out as "/".
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string part = path.substr(pos, next - pos);
        if (part == "..") {
            // At the top ".." has nothing to remove, so "/../a" becomes "/a". This works on the
            // text alone and does not resolve links.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string Join(const std::string& folder, const std::string& name) {
    // An absolute name replaces the folder. Otherwise "/home/x" with "../y/" gives "/home/y",
    // without the trailing slash.
    if (!name.empty() && name[0] == '/') return Normalize(name);
    return Normalize(folder + "/" + name);
}

class FileDialog : public vModalDialog {
public:
    FileDialog(vBaseWindow* parent, const char** filters, int filterIndex, const std::string& folder)
        : vModalDialog(parent, "File Select"), filters_(filters), filterIndex_(filterIndex), folder_(folder) {
        static const char* kEmpty[] = {nullptr};
        list_ = {
            {C_Label, vFileSelect::PromptId, 0, "", nullptr, CA_MainMsg, 1, 0, 0, 0, 0, nullptr},
            {C_Label, vFileSelect::FolderId, 0, "", nullptr, 0, 1, 0, 0, vFileSelect::PromptId, 0, nullptr},
            {C_List, vFileSelect::ListId, 0, "", kEmpty, 0, 1, 0, 0, vFileSelect::FolderId, 56, nullptr},
            {C_Label, 4, 0, "Filter:", nullptr, 0, 1, 0, 0, vFileSelect::ListId, 0, nullptr},
            {C_ComboBox, vFileSelect::FilterId, filterIndex, "", filters ? filters : kEmpty, 0, 1, 0, 4,
             vFileSelect::ListId, 0, nullptr},
            {C_Label, 6, 0, "Name:  ", nullptr, 0, 1, 0, 0, 4, 0, nullptr},
            {C_TextIn, vFileSelect::NameId, 0, "", nullptr, 0, 1, 0, 6, 4, 48, nullptr},
            {C_Button, M_Cancel, 0, "  Abbruch ", nullptr, 0, 1, 0, 0, 6, 0, nullptr},
            {C_Button, M_OK, 0, "  OK ", nullptr, CA_DefaultButton, 1, 0, M_Cancel, 6, 0, nullptr},
            {C_EndOfList, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr},
        };
        AddCommands(list_.data());
        // Needs the controls from AddCommands, because it puts the folder's entries into the list.
        Fill();
    }

    // The name field shows `name`; left as it is, it gives back `name`'s own bytes.
    void SetName(const std::string& name) {
        placedName_ = name;
        placedText_ = vFileNames::Shown(name);
        SetString(vFileSelect::NameId, placedText_.c_str());
    }
    int FilterIndex() const { return filterIndex_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Chosen() const { return chosen_; }

    void DialogCommand(int id, int val, CmdType type) override {
        if (id == vFileSelect::ListId) {
            Clicked(val);
        } else if (id == vFileSelect::FilterId) {
            filterIndex_ = val;
            // The new filter applies to the same folder, so the list is read again.
            Fill();
        } else if (id == M_OK) {
            // OK does not go straight to the base class, which would close the dialog. Accept
            // passes it on only when there is a path to return.
            Accept();
        } else {
            vModalDialog::DialogCommand(id, val, type);
        }
    }

private:
    void Fill() {
        entries_.clear();
        std::vector<std::string> folders, files;
        const char* pattern = nullptr;
        int count = 0;
        // The filters end with a null pointer. Counting them guards the index: without filters, or
        // with an index out of range, pattern stays null and every file that is not hidden is
        // listed.
        for (const char** f = filters_; f && *f; ++f) ++count;
        if (filterIndex_ >= 0 && filterIndex_ < count) pattern = filters_[filterIndex_];
        if (DIR* d = opendir(folder_.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                // Hidden names are left out, except "..", which leads to the folder above.
                if (name == "." || (name[0] == '.' && name != "..")) continue;
                if (IsFolder(folder_ + "/" + name)) {
                    // The added slash marks a folder, and Clicked tells folders from files by it.
                    // Folders skip the filter, so the user can still move around, and "/" gets no
                    // "..".
                    if (name != ".." || folder_ != "/") folders.push_back(name + "/");
                } else if (!pattern || fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0) {
                    files.push_back(name);
                }
            }
            closedir(d);
        }
        // Folders come before files, each group in byte order, so "Zoo" stands before "apple". The
        // position in entries_ is the index the list reports for a click.
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        entries_ = folders;
        entries_.insert(entries_.end(), files.begin(), files.end());
        shown_.clear();
        for (const std::string& e : entries_) shown_.push_back(vFileNames::Shown(e));
        // The pointers are taken only once shown_ is complete, since a growing vector may move its
        // strings. Both are members, so the pointers hold until the next Fill.
        ptrs_.clear();
        for (const std::string& e : shown_) ptrs_.push_back(e.c_str());
        ptrs_.push_back(nullptr);
        Controls()->SetItems(vFileSelect::ListId, ptrs_.data());
        SetString(vFileSelect::FolderId, vFileNames::Shown(folder_).c_str());
        // The old index means nothing in the new list; the first click there must not count as the
        // second of a pair.
        lastClick_ = -1;
    }

    void Clicked(int index) {
        if (index < 0 || index >= static_cast<int>(entries_.size())) return;
        const Time now = XtLastTimestampProcessed(theApp->XDisplay());
        // Times are in milliseconds: two clicks on the same row 300 apart count as a double click,
        // 500 apart they do not.
        const bool twice = index == lastClick_ && now - lastTime_ < 500;
        lastClick_ = index;
        lastTime_ = now;
        // A copy, because Enter and Accept can rebuild entries_.
        const std::string entry = entries_[index];
        if (entry.back() == '/') {
            // A single click on a folder is merely remembered and leaves the name field as it is.
            if (twice) Enter(Join(folder_, entry));
            return;
        }
        SetName(entry);
        if (twice) Accept();
    }

    void Enter(const std::string& folder) {
        folder_ = folder;
        // The old name belonged to the folder just left.
        SetName("");
        Fill();
    }

    void Accept() {
        char buf[4096];
        GetTextIn(vFileSelect::NameId, buf, sizeof buf);
        std::string name = buf;
        // An untouched field stands for the name placed there, so its original bytes are used
        // instead of converting the shown text back.
        if (name == placedText_) {
            name = placedName_;
        } else {
            // Leading spaces are dropped. A field of nothing but spaces becomes empty, and OK then
            // has no effect.
            name.erase(0, name.find_first_not_of(' '));
            name = vFileNames::Typed(name);
        }
        if (name.empty()) return;
        const std::string path = Join(folder_, name);
        // Naming a folder opens it instead of choosing it: ".." typed in "/a/b" leads to "/a".
        if (IsFolder(path)) {
            Enter(path);
            return;
        }
        // The path need not exist, so a new file can be named for saving. It is stored before the
        // base class closes the dialog.
        chosen_ = path;
        vModalDialog::DialogCommand(M_OK, 0, C_Button);
    }

    std::vector<CommandObject> list_;
    const char** filters_;
    int filterIndex_;
    std::string folder_;
    std::string chosen_;
    std::vector<std::string> entries_;  // the file system's names
    std::vector<std::string> shown_;    // the same as the list shows them
    // Points into shown_ and ends with null, the form SetItems is given.
    std::vector<const char*> ptrs_;
    std::string placedName_, placedText_;
    int lastClick_ = -1;
    Time lastTime_ = 0;
};

int RunString(vBaseWindow* parent, const char* prompt, std::string& name, const char** filters, int& filterIndex) {
    std::string proposed = name;
    std::string folder;
    const size_t slash = proposed.rfind('/');
    // "/tmp/a.txt" starts in "/tmp" with "a.txt" in the name field; "docs/a.txt" is taken from the
    // current folder.
    if (slash != std::string::npos) {
        folder = Join(CurrentFolder(), proposed.substr(0, slash + 1));
        proposed = proposed.substr(slash + 1);
    }
    // If the name gives no existing folder, the last one used is next, then the current one. The
    // proposed file name is kept either way.
    if (folder.empty() || !IsFolder(folder)) folder = !LastFolder().empty() ? LastFolder() : CurrentFolder();
    FileDialog dialog(parent, filters, filterIndex, folder);
    dialog.SetName(proposed);
    const int id = dialog.ShowModalDialog(prompt ? prompt : "");
    // Filter and folder are remembered even after a cancel, whereas name changes only on success.
    filterIndex = dialog.FilterIndex();
    LastFolder() = dialog.Folder();
    if (id != M_OK || dialog.Chosen().empty()) return 0;
    name = dialog.Chosen();
    return 1;
}

int Run(vBaseWindow* parent, const char* prompt, char* name, int size, const char** filters, int& filterIndex) {
    std::string chosen = name ? name : "";
    if (!RunString(parent, prompt, chosen, filters, filterIndex)) return 0;
    // The terminating null needs room too: a path of 10 bytes takes a size of at least 11. If it
    // does not fit, the user is told and the buffer stays unchanged.
    if (!name || size <= 0 || chosen.size() >= static_cast<size_t>(size)) {
        vNoticeDialog(parent, "Notice").Notice("Dateiname zu lang");
        return 0;
    }
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
    return 1;
}

}  // namespace

int vFileSelect::SelectFile(const char* prompt, char* name, int size, const char** filters, int& filterIndex) {
    return Run(parent_, prompt, name, size, filters, filterIndex);
}

int vFileSelect::SelectSaveFile(const char* prompt, char* name, int size, const char** filters, int& filterIndex) {
    return Run(parent_, prompt, name, size, filters, filterIndex);
}

int vFileSelect::SelectFile(const char* prompt, std::string& name, const char** filters, int& filterIndex) {
    return RunString(parent_, prompt, name, filters, filterIndex);
}

int vFileSelect::SelectSaveFile(const char* prompt, std::string& name, const char** filters, int& filterIndex) {
    return RunString(parent_, prompt, name, filters, filterIndex);
}
