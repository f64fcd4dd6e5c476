// Commands over many lakes in one process (render, thumbnail, export, check): the inputs
// gathered from arguments, folders and a list, the work spread over a pool of threads,
// and what each input has to say told in the inputs' order, the same for any number of
// threads.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the command line asks of a batch: -j N and whether a progress line is shown.
struct BatchSettings {
  unsigned Jobs = 1;
  bool Progress = false;  // standard error is the terminal
  bool Listed = false;    // a folder or --from gave inputs: the output is a folder
};

// Puts the inputs of a batch command in order: each argument as it is given, except that
// a folder stands for the lakes in it (its .map files, not those below it; for check every
// file check knows by its extension), in byte order of their names; then, with --from
// LIST, the names LIST holds, one a line, blank lines skipped ("-": `list`, standard
// input). Reads -j / --jobs (1 to 1024; by default the cores this process may run on).
// False with the reason, `usage` telling whether it is bad usage (exit 2) or a folder or
// list that cannot be read (exit 1).
bool PrepareBatch(const std::string& command, const std::map<std::string, std::string>& values,
                  std::vector<std::string>& inputs, std::istream& list, bool errIsTerminal, BatchSettings& settings,
                  std::string& error, bool& usage);

// What one input leaves to tell, and whether it failed.
struct BatchItem {
  std::string Out, Err;  // for standard output and standard error, whole lines
  bool Failed = false;
};

// How a batch speaks: "tarnmap COMMAND: ...", "rendering 3/10 NAME" while it runs,
// "rendered 10 of 10 maps" at the end on a terminal, "2 of 10 maps failed" where any did.
struct BatchWords {
  std::string Command;
  const char* Doing;   // "rendering"
  const char* Done;    // "rendered"
  const char* Things;  // "maps"
  const char* Failed;  // "failed"
};

// Runs work(i) for every input on settings.Jobs threads (the calling thread alone for one)
// and writes each item's text as soon as it and every item before it are done. The text
// of a failure that escapes work (out of memory) is that input's failure. With more than
// one input and any failure, a last line on standard error counts them. Returns the
// number of inputs that failed.
size_t RunBatch(const std::vector<std::string>& inputs, const BatchSettings& settings, const BatchWords& words,
                const std::function<BatchItem(size_t)>& work, std::ostream& out, std::ostream& err);

// The picture or file each input is written to: OUTPUT itself for one input, otherwise
// OUTPUT/NAME.EXTENSION for NAME.map; a usage error when two inputs would go to one file
// ("A and B would both be VERB to FILE; ADVICE").
std::optional<std::string> BatchTargets(const std::vector<std::string>& inputs, const std::string& output,
                                        bool toFolder, const std::string& extension, const std::string& verb,
                                        const std::string& advice, std::vector<std::string>& targets);
// Whether OUTPUT receives one file per input: several inputs, inputs from a folder or a
// list, a name ending in '/', or a folder that is there.
bool OutputIsFolder(const std::vector<std::string>& inputs, const std::string& output,
                    const BatchSettings& settings);
// Makes the output folder when it is missing; false with the reason.
bool MakeOutputFolder(const std::string& output, std::string& error);
