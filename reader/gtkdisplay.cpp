#include "gtkdisplay.h"

#ifdef __WXGTK__
#include <dlfcn.h>

// The GTK that wxWidgets loaded is looked up at run time, so the build needs no GTK headers.
namespace {

template <typename Fn>
Fn Lookup(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void FlushDisplay()
{
    auto getDefault = Lookup<void* (*)()>("gdk_display_get_default");
    auto flush = Lookup<void (*)(void*)>("gdk_display_flush");
    if (getDefault && flush)
        if (void* display = getDefault())
            flush(display);
}

void SwitchOffAnimations()
{
    auto getSettings = Lookup<void* (*)()>("gtk_settings_get_default");
    auto setProperty = Lookup<void (*)(void*, const char*, ...)>("g_object_set");
    if (getSettings && setProperty)
        if (void* settings = getSettings())
            setProperty(settings, "gtk-enable-animations", 0, nullptr);
}

#else
// Elsewhere what is drawn shows at once and there are no such animations.
void FlushDisplay() {}
void SwitchOffAnimations() {}
#endif
