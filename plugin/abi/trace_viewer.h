// What a trace viewer is, as the trace channel finds and speaks to it: a
// top-level window of this class, answering the accept query with 0 when it
// takes the next line, and showing the lines in this edit control.
#pragma once

#include <windows.h>

constexpr char kTraceViewerClass[] = "LumoDebug";
constexpr UINT kTraceAcceptQuery = WM_USER + 4;
constexpr int kTraceViewerEditControl = 1020;
