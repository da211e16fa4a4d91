// Answers a modal dialog that opens on this thread, as a user would: a thread
// timer, which fires inside the dialog's own message loop, finds each new
// visible dialog window and hands it to a handler that reads and answers it
// (the ways to answer are the host's: sheafhost/lib/dialog_answer.h).
#pragma once

#include <windows.h>

#include <functional>
#include <set>

namespace sheafkit {

class DialogAnswerer {
 public:
  using Handler = std::function<void(HWND dialog)>;
  explicit DialogAnswerer(Handler handler, UINT intervalMs = 25);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  int DialogsSeen() const { return int(m_seen.size()); }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  Handler m_handler;
  UINT_PTR m_timer;
  std::set<HWND> m_seen;
};

}  // namespace sheafkit
