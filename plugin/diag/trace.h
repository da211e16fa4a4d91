// Progress lines for a developer's trace viewer: a top-level window of class
// "LumoDebug" that accepts each line and shows it in its edit control 1020.
// Without a viewer a line costs one window lookup; nothing is ever shown to
// the user or kept.
#pragma once

// Hands `text` to the viewer, followed by "\r\n" when `lineEnd` is non-zero.
void TraceLine(const char* text, int lineEnd);

// The longest a viewer may keep the host waiting for one message of a line.
const unsigned kTraceSendTimeoutMs = 100;
// Once a viewer has not answered in time, lines to it are dropped without a
// wait, and it is tried again at most this often: a hung viewer costs a
// command about one bounded wait, however many lines the command traces.
const unsigned kTraceProbeIntervalMs = 1000;
