// The command line (automation contract) as tables of options, understood without acting
// on it: the run time acts on it at start (RunTime.h). The platform reads its own options
// and hands back the rest, in order, for the program to read with its own table.
//
// One reading rule for every table: options are long; a value follows "=" or is the next
// argument unless that starts with "--"; the first problem from the left is the one
// reported; --help and --version act at once, whatever follows them. (CLI11 reads these
// differently at the edges: it takes "--headless" as the value of "--keys --headless",
// refuses "--data=" as a missing value and reports a missing value before an unknown
// option to its left, so a small reader of our own keeps the contract.)
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

// One argument with its place on the command line, so that what one table leaves can be
// read on by another as if it stood alone.
struct Argument {
  size_t At = 0;
  std::string Text;
};

// One option of a table whose values go into a Record. Exactly one of Flag, Text, Number
// is set. A row whose Name does not start with "-" takes the one argument that is no
// option (the program's operand); a second such argument is refused.
template <class Record>
struct OptionRow {
  const char* Name = "";              // "--keys"
  const char* Value = nullptr;        // its value in --help ("FILE"); nullptr for a flag
  const char* Help = nullptr;         // its line in --help; nullptr: none
  bool Record::* Flag = nullptr;      // set by the option alone
  std::string Record::* Text = nullptr;  // the value as given, never empty:
  const char* EmptyIs = "file name";     // an empty one "needs a <EmptyIs>"
  int Record::* Number = nullptr;     // a whole number from Min to Max
  int Min = 0, Max = 0;
  bool ActsAtOnce = false;            // what follows it is not read (--help, --version)
  const char* Shown = nullptr;        // its name in --help, when that is not Name and Value
  const char* HelpAfter = nullptr;    // a program's option: the platform's option whose line
                                      // its line follows in --help; nullptr: after them all
};

// What reading one table leaves.
struct OptionsRead {
  std::vector<Argument> Rest;  // the arguments no row names, in order (when handed back)
  std::string Error;           // not empty: the one line to report (exit code 2)
  bool Stopped = false;        // an option that acts at once (or an error) ended the reading
};

// The value of args[i] (its inline value, or the next argument when it stands right after
// and is no option); false when there is none.
inline bool TakeOptionValue(const std::vector<Argument>& args, size_t& i, const std::string* inlineValue,
                            std::string& value) {
  if (inlineValue) {
    value = *inlineValue;
    return true;
  }
  if (i + 1 >= args.size() || args[i + 1].At != args[i].At + 1 || args[i + 1].Text.rfind("--", 0) == 0)
    return false;
  value = args[++i].Text;
  return true;
}

// Reads `args` with `rows` into `options`. With handBack, what no row names goes to Rest;
// without, an unknown option or a surplus argument is the error.
template <class Record>
OptionsRead ReadOptions(std::span<const OptionRow<Record>> rows, const std::vector<Argument>& args,
                        Record& options, bool handBack) {
  OptionsRead read;
  auto fail = [&](const std::string& message) {
    read.Error = message;
    read.Stopped = true;
    return read;
  };
  bool operandTaken = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i].Text;
    std::string inlineValue;
    const bool hasInline = name.rfind("--", 0) == 0 && name.find('=') != std::string::npos;
    if (hasInline) {
      inlineValue = name.substr(name.find('=') + 1);
      name.erase(name.find('='));
    }
    const bool isOption = name.rfind("-", 0) == 0;
    const OptionRow<Record>* row = nullptr;
    for (const OptionRow<Record>& candidate : rows) {
      const bool operandRow = std::string(candidate.Name).rfind("-", 0) != 0;
      if (isOption ? name == candidate.Name && !(candidate.Flag && hasInline) : operandRow && !operandTaken)
        row = &candidate;
    }
    if (!row) {
      if (handBack) {
        read.Rest.push_back(args[i]);
      } else if (isOption) {
        return fail("unknown option '" + args[i].Text + "' (see --help)");
      } else {
        return fail("unexpected argument '" + args[i].Text + "' (see --help)");
      }
      continue;
    }
    if (!isOption) {
      options.*(row->Text) = args[i].Text;
      operandTaken = true;
      continue;
    }
    if (row->Flag) {
      options.*(row->Flag) = true;
      if (row->ActsAtOnce) {
        read.Stopped = true;
        return read;
      }
      continue;
    }
    std::string value;
    if (!TakeOptionValue(args, i, hasInline ? &inlineValue : nullptr, value))
      return fail("option " + name + " needs an argument");
    if (row->Text) {
      if (value.empty()) return fail("option " + name + " needs a " + row->EmptyIs);
      options.*(row->Text) = value;
    } else {
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || number < row->Min || number > row->Max)
        return fail(name + " needs a whole number from " + std::to_string(row->Min) + " to " +
                    std::to_string(row->Max) + ", not '" + value + "'");
      options.*(row->Number) = static_cast<int>(number);
    }
  }
  return read;
}

// A row's name and value as --help (and the manual page) write them: "--keys FILE".
template <class Record>
std::string OptionShown(const OptionRow<Record>& row) {
  return row.Shown ? row.Shown : std::string(row.Name) + (row.Value ? std::string(" ") + row.Value : "");
}

// A row's line in --help: its name and value in a column of 20, then its help.
template <class Record>
std::string OptionHelpLine(const OptionRow<Record>& row) {
  std::string shown = OptionShown(row);
  shown.resize(std::max<size_t>(shown.size() + 1, 20), ' ');
  return "  " + shown + row.Help + "\n";
}

// The platform's own options: the run as the automation contract drives it.
struct PlatformOptions {
  bool Headless = false;
  std::string KeysFile;        // empty: keyboard (or stdin when headless)
  std::string ScreenshotFile;  // written when the program ends in graphics mode
  std::string TraceFile;
  int Scale = 0;               // 0: backend default
  std::string DataDir;         // --data: searched after the current folder
  bool Help = false;           // --help: print the usage and exit
  bool Version = false;        // --version: print the version and exit
};
std::span<const OptionRow<PlatformOptions>> PlatformOptionRows();

struct CommandLine {
  PlatformOptions Options;
  OptionsRead Read;  // what the platform left for the program, or its error
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);
