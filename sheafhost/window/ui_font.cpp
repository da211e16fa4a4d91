#include "sheafhost/window/ui_font.h"

namespace sheafwindow {
namespace {

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool Installed(const wchar_t* face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  ScopedWindowDc screen(nullptr);
  if (screen.Dc() != nullptr) EnumFontFamiliesExW(screen.Dc(), &wanted, Found, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

ScopedFont MakeUiFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
  }
  if (Installed(kUiFace)) {
    lstrcpynW(font.lfFaceName, kUiFace, LF_FACESIZE);
    font.lfCharSet = DEFAULT_CHARSET;
  }
  return ScopedFont(CreateFontIndirectW(&font));
}

}  // namespace sheafwindow
