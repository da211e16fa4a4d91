// The font the window's own text is drawn in (the bookmarks pane, its
// tooltip, the status bar): the system's message font at its size, in a face
// that draws the scripts titles come in. Wine draws a glyph a face lacks from
// the faces the registry links to that face (FontLink\SystemLink), so the
// face chosen here is the one scripts/with_wine.sh links the CJK, Hangul and
// symbol faces to; that face draws Latin, Greek, Cyrillic, Hebrew and Arabic
// itself. Where the face is not installed, the message font as it is.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sheafhost/window/win_handles.h"

namespace sheafwindow {

// The face scripts/with_wine.sh gives its system links.
constexpr wchar_t kUiFace[] = L"DejaVu Sans";

ScopedFont MakeUiFont();

// The faces the prefix links to `face`, in their order (the registry's
// FontLink\SystemLink entries "file,face[,...]"); none when it links none.
std::vector<std::wstring> LinkedFaces(const wchar_t* face);

}  // namespace sheafwindow
