// AppWindows: ownership of the program's windows and of its one query holder. Each is created
// once into its global and owned here, as the application object owns its forms, until
// releaseWindows() destroys them all (newest first) and clears their globals; RunApplication
// calls it before the process ends, tests between cases.
// Usage: createWindow(AboutBox); createObject(SearchClass); ... releaseWindows();
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qel::app {

// Registers the destruction of one owned object.
void ownObject(std::function<void()> destroy);

template <class T> T* createWindow(T*& global)
{
    global = new T();
    QPointer<QWidget> window(global);
    ownObject([&global, window] {
        global = nullptr;
        delete window.data();
    });
    return global;
}

template <class T> T* createObject(T*& global)
{
    global = new T();
    ownObject([&global] {
        delete global;
        global = nullptr;
    });
    return global;
}

void releaseWindows();

} // namespace qel::app
