// The small box a long print shows over the window, from the plug-in's
// first job to the front's last file: what is being done, a bar of the jobs
// written so far, and a Cancel button that asks to stop, as Escape does. It
// comes up only once printing has gone on for a moment, so that a short
// command does not flash it, and is then the active window, as a
// dialog is.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

class ProgressBox {
 public:
  explicit ProgressBox(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) {}
  ~ProgressBox() { Close(); }
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

  // Shows the box, centred over `owner`, saying `text`; nothing when it cannot.
  void Show(HWND owner, const std::string& text);
  void Say(const std::string& text);
  // The bar: `done` of `total` (total 0: not known yet, the bar empty).
  void SetProgress(size_t done, size_t total);
  // The stop was asked for: the button has done its part.
  void Stopping(const std::string& text);
  void Close();

  bool Shown() const { return m_box != nullptr; }
  HWND Handle() const { return m_box; }
  HWND CancelButton() const { return m_cancel; }
  HWND Bar() const { return m_bar; }
  // Whether a message for `window` is the box's (the box or its controls).
  bool Holds(HWND window) const { return m_box != nullptr && (window == m_box || IsChild(m_box, window)); }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

  std::function<void()> m_onCancel;
  HWND m_box = nullptr, m_text = nullptr, m_bar = nullptr, m_cancel = nullptr;
  ScopedFont m_font;
};

}  // namespace sheafwindow
