/*
 * Puts Answer in place of the module's DialogBoxParamA import. The confirmation gets IDOK at once
 * and is counted; other dialogs go to the replaced function with their arguments unchanged. Answer
 * has no object argument, so it reaches the living object through gCurrent.
 */
#include "sheafhost/lib/unseen_confirmation.h"

#include <stdexcept>

#include "plugin/abi/dialog_ids.h"

namespace sheafhost {
namespace {

UnseenConfirmation* gCurrent = nullptr;
using DialogBoxParamProc = INT_PTR(WINAPI*)(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM);

}  // namespace

UnseenConfirmation::UnseenConfirmation(HMODULE module)
    : standIn_(module, "USER32.dll", "DialogBoxParamA", reinterpret_cast<void*>(&Answer)) {
  if (gCurrent != nullptr) throw std::logic_error("one unseen confirmation at a time");
  gCurrent = this;
}

UnseenConfirmation::~UnseenConfirmation() { gCurrent = nullptr; }

INT_PTR WINAPI UnseenConfirmation::Answer(HINSTANCE instance, LPCSTR dialog, HWND owner, DLGPROC procedure,
                                          LPARAM param) {
  UnseenConfirmation* self = gCurrent;
  // The resource id travels as a pointer value, so comparing pointers is enough and no string is
  // read.
  if (self != nullptr && dialog == MAKEINTRESOURCEA(IDD_STARTPRING)) {
    ++self->answered_;
    return IDOK;
  }
  auto original = reinterpret_cast<DialogBoxParamProc>(self != nullptr ? self->standIn_.Original()
                                                                       : reinterpret_cast<void*>(&DialogBoxParamA));
  return original(instance, dialog, owner, procedure, param);
}

}  // namespace sheafhost
