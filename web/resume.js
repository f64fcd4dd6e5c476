// The program's end in the browser. Emscripten ends a program by throwing ExitStatus up
// through the JavaScript that called into it, and with ASYNCIFY that is whatever event
// resumed the program last: the promise of the editor's own sleep, or an IndexedDB
// transaction when a save's fsync waited for the maps folder to be written (as the
// autosave does on the way out). Thrown from there it is an uncaught error of the page.
// So every resumption goes through one guard, for which the end of the program is the
// normal outcome; Module.onExit has already shown the exit notice by then.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const handleSleep = Asyncify.handleSleep;
  Asyncify.handleSleep = startAsync => handleSleep(wakeUp => startAsync(value => {
    try {
      wakeUp(value);
    } catch (error) {
      if (!(error instanceof ExitStatus)) throw error;
    }
  }));
});
