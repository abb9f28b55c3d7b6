// Per-window information record: a name and a user pointer that the program attaches to a window.
#pragma once
#include <string>

class vAppWinInfo {
public:
    explicit vAppWinInfo(const char* name = nullptr, void* ptr = nullptr) : name_(name ? name : ""), ptr_(ptr) {}
    virtual ~vAppWinInfo() = default;

    const char* infoName() const { return name_.c_str(); }
    void* getPtr() const { return ptr_; }

private:
    std::string name_;
    void* ptr_;
};
