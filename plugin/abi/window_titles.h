// How the viewer's main window is titled: the document's name, then this
// suffix ("report.pdf - Sheafhost"). The host titles its window so; whoever
// looks for the window (a test, the benchmark) finds it by the suffix.
#pragma once

constexpr char kViewerTitleSuffix[] = " - Sheafhost";
