// The plug-in's two menu items and the procedures behind them.
#pragma once

#include "abi/host_abi.h"

ASBool HOST_CALL PlugInInit(void);
ASBool HOST_CALL PrintCommandEnabled(void* clientData);
void HOST_CALL ShowAbout(void* clientData);
