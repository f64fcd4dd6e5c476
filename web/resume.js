// The program's end in the browser. Emscripten ends a program by throwing ExitStatus up
// through the JavaScript that called into it, and with ASYNCIFY that is whatever event
// resumed the program last: the promise of the editor's own sleep, or an IndexedDB
// transaction when a save's fsync waited for the maps folder to be written (as the
// autosave does on the way out). Thrown from there it is an uncaught error of the page.
// So every resumption goes through one guard, for which the end of the program is the
// normal outcome; Module.onExit has already shown the exit notice by then.
//
// This emscripten's fsync hands its failure (EIO when the maps folder could not be
// written to IndexedDB) to the resumption as a function that returns the error number,
// which would reach the program as 0, a success: the save would seem to last. The guard
// calls it, so the program sees the error and says "I/O ERROR" as for any failed save.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const handleSleep = Asyncify.handleSleep;
  Asyncify.handleSleep = startAsync => handleSleep(wakeUp => startAsync(value => {
    try {
      wakeUp(typeof value === 'function' ? value() : value);
    } catch (error) {
      if (!(error instanceof ExitStatus)) throw error;
    }
  }));
});
