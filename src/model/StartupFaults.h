// What the editor's start-up makes of a data file it cannot read. It lives below the
// editor so that tarnmap, which links no editor, can tell its users the same number.
#pragma once
#include "formats/ReadResult.h"

// The run-time error start-up stops with for a fault of a data file, as the DOS run time
// did on the same read: 106 (invalid numeric format) for a bad number, 100 (disk read
// error) for a short record; 0 for none.
int StartupRunError(ReadFault fault);
