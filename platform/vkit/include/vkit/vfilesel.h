// File open/save dialog ("File Select"): a prompt, the current folder's entries (folders first, then the
// files that match the chosen filter), a filter list and a name field. Names are shown and typed through
// vFileNames; the chosen path is always in the file system's bytes.
#pragma once
#include <string>

class vBaseWindow;

class vFileSelect {
public:
    explicit vFileSelect(vBaseWindow* parent) : parent_(parent) {}

    // name (size bytes) holds the proposed name and receives the chosen absolute path. filterIndex selects the
    // filter at the start and holds the user's choice afterwards, also when the dialog is cancelled.
    // 1 when a file was chosen, 0 when cancelled.
    int SelectFile(const char* prompt, char* name, int size, const char** filters, int& filterIndex);
    int SelectSaveFile(const char* prompt, char* name, int size, const char** filters, int& filterIndex);
    // The same with names of any length. The fixed-buffer forms refuse (with a notice, result 0) a chosen
    // path that does not fit, rather than cutting it to the name of another file.
    int SelectFile(const char* prompt, std::string& name, const char** filters, int& filterIndex);
    int SelectSaveFile(const char* prompt, std::string& name, const char** filters, int& filterIndex);

    enum { PromptId = 1, FolderId = 2, ListId = 3, FilterId = 5, NameId = 7 };

private:
    vBaseWindow* parent_;
};
