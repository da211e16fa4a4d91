// Scoped owners of the window's GDI objects, device contexts and menus: each
// is given back on every way out, and a selection into a DC is undone before
// the object it selected is deleted.
#pragma once

#include <windows.h>

#include <utility>

namespace sheafwindow {

// One handle and the call that gives it back; movable, not copyable.
template <typename Handle, typename Traits>
class Scoped {
 public:
  Scoped() = default;
  explicit Scoped(Handle h) : m_handle(h) {}
  ~Scoped() { Reset(); }
  Scoped(Scoped&& other) noexcept : m_handle(other.Release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;

  Handle Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  Handle Release() { return std::exchange(m_handle, nullptr); }
  void Reset(Handle h = nullptr) {
    if (m_handle != nullptr) Traits::Free(m_handle);
    m_handle = h;
  }

 private:
  Handle m_handle = nullptr;
};

struct GdiObjectTraits {
  static void Free(HGDIOBJ h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  static void Free(HDC h) { DeleteDC(h); }
};
struct MenuTraits {
  static void Free(HMENU h) { DestroyMenu(h); }
};

using ScopedBitmap = Scoped<HBITMAP, GdiObjectTraits>;
using ScopedFont = Scoped<HFONT, GdiObjectTraits>;
using ScopedMemoryDc = Scoped<HDC, MemoryDcTraits>;  // CreateCompatibleDC
using ScopedMenu = Scoped<HMENU, MenuTraits>;        // a menu no window holds

// An object selected into a DC for the scope; the DC's previous one comes back.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
  ~ScopedSelection() {
    if (m_previous != nullptr && m_previous != HGDI_ERROR) SelectObject(m_dc, m_previous);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_previous;
};

// BeginPaint .. EndPaint.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
  ~ScopedPaint() { EndPaint(m_window, &m_paint); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint = {};
  HDC m_dc = nullptr;
};

// GetDC .. ReleaseDC.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (m_dc != nullptr) ReleaseDC(m_window, m_dc);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_window;
  HDC m_dc;
};

}  // namespace sheafwindow
