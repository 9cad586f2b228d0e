#pragma once

// The one instance of a window, created and loaded (hidden) on first use. Window provides a
// load() that fills its controls; its unload calls unloaded() so that the next use loads a new one.
template <class Window>
class SingleInstance {
public:
    static Window &instance()
    {
        if (!s_loaded) {
            s_loaded = new Window;
            s_loaded->load();
        }
        return *s_loaded;
    }

    static bool isLoaded() { return s_loaded != nullptr; }

    // Destroys the window without unloading it, as the end of the program does: nothing is
    // written (tests use it to start the next case afresh).
    static void discard()
    {
        delete s_loaded;
        s_loaded = nullptr;
    }

protected:
    SingleInstance() = default;
    ~SingleInstance()
    {
        if (static_cast<SingleInstance *>(s_loaded) == this)
            s_loaded = nullptr;
    }

    void unloaded()
    {
        if (static_cast<SingleInstance *>(s_loaded) == this)
            s_loaded = nullptr;
    }

private:
    static inline Window *s_loaded = nullptr;
};
