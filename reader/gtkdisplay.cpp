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

void ScrollWithoutBars(void* handle)
{
    auto isA = Lookup<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    auto scrolledType = Lookup<unsigned long (*)()>("gtk_scrolled_window_get_type");
    auto setPolicy = Lookup<void (*)(void*, int, int)>("gtk_scrolled_window_set_policy");
    if (!handle || !isA || !scrolledType || !setPolicy || !isA(handle, scrolledType()))
        return;
    // GtkPolicyType: no horizontal bar; vertically the rows still scroll (wheel, keys), without a bar of
    // their own.
    enum { kNever = 2, kExternal = 3 };
    setPolicy(handle, kNever, kExternal);
}

#else
// Elsewhere what is drawn shows at once, there are no such animations, and lists lay out their own bars.
void FlushDisplay() {}
void SwitchOffAnimations() {}
void ScrollWithoutBars(void*) {}
#endif
