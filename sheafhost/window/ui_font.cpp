/*
 * Starts from the user's message font and swaps in kUiFace only if enumerating the screen's fonts
 * finds it; a separate registry query lists the faces linked to a given one.
 */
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
  // Found runs before this call returns, so the pointer to the local flag stays valid; without a
  // screen DC the face counts as missing.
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
    // Negative means character height, not cell height: 11 pixels.
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
  }
  if (Installed(kUiFace)) {
    lstrcpynW(font.lfFaceName, kUiFace, LF_FACESIZE);
    // The message font's own charset could make the font mapper pass over the named face.
    font.lfCharSet = DEFAULT_CHARSET;
  }
  return ScopedFont(CreateFontIndirectW(&font));
}

std::vector<std::wstring> LinkedFaces(const wchar_t* face) {
  std::vector<std::wstring> faces;
  constexpr wchar_t kLinks[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kLinks, face, RRF_RT_REG_MULTI_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return faces;
  std::vector<wchar_t> entries(bytes / sizeof(wchar_t) + 2, L'\0');
  // A value that grew since the size query fails here and yields no faces.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kLinks, face, RRF_RT_REG_MULTI_SZ, nullptr, entries.data(), &bytes) !=
      ERROR_SUCCESS)
    return faces;
  for (const wchar_t* entry = entries.data(); *entry != L'\0'; entry += lstrlenW(entry) + 1) {
    const std::wstring line = entry;
    const size_t comma = line.find(L',');
    if (comma == std::wstring::npos) continue;  // a file without a face
    std::wstring name = line.substr(comma + 1);
    // "a.ttf,Face A,128,96" leaves "Face A,128,96" above and "Face A" here; without a second
    // comma, npos keeps the whole rest.
    name = name.substr(0, name.find(L','));  // the scaling values after it
    if (!name.empty()) faces.push_back(name);
  }
  return faces;
}

}  // namespace sheafwindow
