// What kind of run the options ask for, decided once, before anything is read.
#pragma once

#include "front/options/options.h"

namespace sheafcast {

enum class RunMode {
  List,     // --list: the bookmarks, what each prints alone
  Command,  // one print command: the dialog answered by --yes or --no, or by a person on the display
  Window,   // the viewer window for a person, as many commands as they like
};

// hasDisplay: whether the user has a display (DISPLAY is set). Throws
// Failure (usage) when a person would have to answer and there is no display.
RunMode ChooseMode(const Options& o, bool hasDisplay);

}  // namespace sheafcast
