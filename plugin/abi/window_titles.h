// How the viewer's windows are named: the main window by the document's
// name, an en dash and the product's name ("report.pdf \u2013 Sheafcast", in
// UTF-8 here), its alerts by the product's name alone. The host titles its
// windows so; whoever looks for the window (a test, the benchmark) finds it
// by the suffix (X gives it whole as _NET_WM_NAME, in UTF-8).
#pragma once

#define SHEAFCAST_VIEWER_NAME "Sheafcast"

constexpr char kViewerName[] = SHEAFCAST_VIEWER_NAME;
constexpr char kViewerTitleSuffix[] = " \xE2\x80\x93 " SHEAFCAST_VIEWER_NAME;
