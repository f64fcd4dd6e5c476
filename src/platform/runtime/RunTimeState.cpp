// The run time's record (RunTimeState.h).
#include "platform/runtime/RunTimeState.h"

RunTimeState RunTime;
