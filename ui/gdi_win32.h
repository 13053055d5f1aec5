/* Drawing resources given back at the end of their scope, and the measuring of texts.
 * Plain objects with destructors, so the stub can hold them; header only, so that the
 * Win32 test programs use the same ones. None of them is ever copied. */
#ifndef QM_GDI_WIN32_H
#define QM_GDI_WIN32_H

#include <string.h>
#include <windows.h>

namespace qm::ui {

/* A handle that release gives back at the end of the scope. */
template <typename handle, auto release>
class scoped {
public:
    explicit scoped(handle value) : value(value) {}
    ~scoped() { release(value); }
    scoped(const scoped &) = delete;
    scoped &operator=(const scoped &) = delete;
    operator handle() const { return value; }

private:
    handle value;
};

/* From CreateCompatibleDC. */
using memory_context = scoped<HDC, DeleteDC>;
/* From CreateSolidBrush, CreateDIBSection and the other makers of drawing objects. */
template <typename object>
using drawing_object = scoped<object, DeleteObject>;

/* The drawing context of a window (of the screen for no window), released after. */
class window_context {
public:
    explicit window_context(HWND window) : window(window), context(GetDC(window)) {}
    ~window_context() { ReleaseDC(window, context); }
    window_context(const window_context &) = delete;
    window_context &operator=(const window_context &) = delete;
    operator HDC() const { return context; }

private:
    HWND window;
    HDC context;
};

/* An object selected into a context for the scope; the one it replaced is selected back
 * after, whatever was selected meanwhile. */
class selection {
public:
    selection(HDC context, HGDIOBJ object) : context(context), replaced(SelectObject(context, object)) {}
    ~selection() { SelectObject(context, replaced); }
    selection(const selection &) = delete;
    selection &operator=(const selection &) = delete;

private:
    HDC context;
    HGDIOBJ replaced;
};

/* The width and height of a text in the context's font. */
inline SIZE text_extent(HDC context, const char *text)
{
    SIZE extent;
    GetTextExtentPoint32A(context, text, (int)strlen(text), &extent);
    return extent;
}

} // namespace qm::ui

#endif
