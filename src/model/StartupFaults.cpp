/*
 * Maps a data file's read fault to the run-time error start-up stops with.
 */
#include "model/StartupFaults.h"

int StartupRunError(ReadFault fault) {
  switch (fault) {
    case ReadFault::None: return 0;
    case ReadFault::BadNumber: return 106;
    case ReadFault::ShortRecord: return 100;
  }
  // A value outside the listed faults counts as none.
  return 0;
}
