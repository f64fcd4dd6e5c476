// tarnmap's table of commands: the command line read against it, and the help, the manual
// page and the README held to it, so that none of them can tell of an option the command
// does not take or leave out one it does.
#include "tarnmap/Commands.h"
#include "tarnmap/Cli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"

namespace {
struct ToolRun {
  int Code;
  std::string Out, Err;
};

ToolRun Tarnmap(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunTarnmap(args, out, err);
  return {code, out.str(), err.str()};
}

std::string Usage(const std::string& command, const std::string& message) {
  return "tarnmap " + command + ": " + message + "\nTry 'tarnmap " + command + " --help'.\n";
}

std::string ReadSource(const std::string& path) {
  std::ifstream file(std::string(TV_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << path;
  return text.str();
}

// Every name that spells an option of `command`.
std::set<std::string> Spellings(const TarnmapCommand& command) {
  std::set<std::string> names;
  for (const CommandOption& option : command.Options) {
    names.insert(option.Name);
    if (option.Alias) names.insert(option.Alias);
  }
  return names;
}

// The options a piece of text names (-o, --edition; not "--" or "-").
std::set<std::string> OptionsNamed(const std::string& text) {
  static const std::regex option(R"((?:^|[\s\[(|'])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator();
       ++match)
    found.insert((*match)[1]);
  return found;
}

// Roff source as the text it shows: \- as -, font changes and \% dropped.
std::string Unroff(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\%|\\&|")"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// A section of the manual page (from .SH NAME to the next .SH), split at each .TP into its
// tag line and the text after it, both as shown.
struct ManEntry {
  std::string Tag, Text;
};
std::vector<ManEntry> ManSection(const std::string& page, const std::string& name) {
  std::vector<ManEntry> entries;
  std::istringstream lines(page);
  std::string line;
  bool inside = false, tagNext = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + name;
    if (!inside) continue;
    if (line == ".TP") {
      tagNext = true;
    } else if (line.rfind(".PP", 0) == 0) {
      entries.push_back({});  // what follows belongs to no entry
    } else if (tagNext) {
      entries.push_back({Unroff(line), ""});
      tagNext = false;
    } else if (!entries.empty()) {
      entries.back().Text += Unroff(line) + "\n";
    }
  }
  return entries;
}

// The first word of a tag, as the macro shows it.
std::string FirstWord(const std::string& tag) {
  std::istringstream words(tag);
  std::string macro, word;
  words >> macro >> word;
  return word;
}
}  // namespace

// Options are read as they always were; a general parser reads some of these otherwise
// (-ofile as -o file, -5.map as a file, --data= as --data taking the next argument), and
// the first problem in the arguments' order is the one told.
TEST(TarnmapCommandLine, ReadsEachArgumentAsTheTableSays) {
  const std::string scratch = MakeScratchDir("tarnmap_command_line");
  const std::string missing = scratch + "/missing.map";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // exactly, or with `part` a part of it
    bool part = false;
  } cases[] = {
      {{}, 2, "tarnmap: no command given\nTry 'tarnmap --help'.\n"},
      {{"paint", "--help"}, 2, "tarnmap: unknown command paint\nTry 'tarnmap --help'.\n"},
      {{"render", "a.map", "-ofile.png"}, 2, Usage("render", "unknown option -ofile.png")},
      {{"render", "-5.map", "-o", "x.png"}, 2, Usage("render", "unknown option -5.map")},
      {{"render", "a.map", "-o", "x.png", "---"}, 2, Usage("render", "unknown option ---")},
      {{"render", "--bogus", "-o", "a", "-o", "b"}, 2, Usage("render", "unknown option --bogus")},
      {{"render", "-o", "a", "-o", "b", "--bogus"}, 2, Usage("render", "option -o given twice")},
      {{"render", "-o", "a", "--output=b"}, 2, Usage("render", "option -o given twice")},
      {{"render", "a.map", "--output"}, 2, Usage("render", "option -o needs a value")},
      {{"render", "--help", "--bogus"}, 2, Usage("render", "unknown option --bogus")},
      {{"render", "a.map", "-o", "x.png", "--scale="},
       2,
       Usage("render", "scale must be a whole number from 1 to 8")},
      {{"git-setup", "--global=yes"}, 2, Usage("git-setup", "option --global takes no value")},
      {{"check", "--output=x"}, 2, Usage("check", "unknown option --output=x")},
      {{"diff", "-j4", "a", "b"}, 2, Usage("diff", "unknown option -j4")},
      {{"thumbnail", "-s8", "a.map", "b.png"}, 2, Usage("thumbnail", "unknown option -s8")},
      // A value is the next argument whatever it is, "--" included.
      {{"thumbnail", "-s", "--", "a.map", "b.png"},
       2,
       Usage("thumbnail", "size must be a whole number from 16 to 4096")},
      {{"check", "-j", missing}, 2, Usage("check", "jobs must be a whole number from 1 to 1024")},
      {{"check", "-j0", missing}, 2, Usage("check", "jobs must be a whole number from 1 to 1024")},
      {{"check", "--jobs=x", missing}, 2, Usage("check", "jobs must be a whole number from 1 to 1024")},
      // An empty value is a value: the map is still an input.
      {{"check", "--data=", missing}, 1, "", true},
      // After "--" and as a lone "-" an argument is a file.
      {{"text", "--", "-o.map"}, 2, "tarnmap text: -o.map:1: cannot open -o.map", true},
      {{"text", "-"}, 2, "tarnmap text: -:1: cannot open -", true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const ToolRun run = Tarnmap(c.args);
    EXPECT_EQ(run.Code, c.code) << run.Err;
    if (c.part) {
      EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
    } else {
      EXPECT_EQ(run.Err, c.err);
    }
  }
  EXPECT_NE(Tarnmap({"check", "--data=", missing}).Out.find(missing + ":1: cannot open"), std::string::npos);
}

// Memory that runs out while a command answers (here: its standard output cannot grow) is
// a message and the command's own exit code: 2 where 1 would say "different" or
// "conflicts".
TEST(TarnmapCommandLine, OutOfMemoryGivesEachCommandsOwnExitCode) {
  struct NoRoom : std::streambuf {
    int overflow(int) override { throw std::bad_alloc(); }
  };
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"--help"}, 1, "tarnmap: out of memory\n"},
      {{"render", "--help"}, 1, "tarnmap render: out of memory\n"},
      {{"git-setup", "--help"}, 1, "tarnmap git-setup: out of memory\n"},
      {{"diff", "--help"}, 2, "tarnmap diff: out of memory\n"},
      {{"merge", "--help"}, 2, "tarnmap merge: out of memory\n"},
      {{"text", "--help"}, 2, "tarnmap text: out of memory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    NoRoom room;
    std::ostream out(&room);
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RunTarnmap(c.args, out, err), c.code);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(TarnmapCommandLine, HelpComesFromTheTable) {
  const ToolRun tool = Tarnmap({"--help"});
  ASSERT_EQ(tool.Code, 0);
  // Each command on a line of its own, in the table's order, its summary from column 11
  // (two spaces after a longer name).
  size_t at = tool.Out.find("Commands:\n");
  ASSERT_NE(at, std::string::npos);
  for (const TarnmapCommand& command : TarnmapCommands()) {
    const std::string name = command.Name;
    const std::string line =
        "\n  " + name + std::string(name.size() < 7 ? 9 - name.size() : 2, ' ') + command.Summary + "\n";
    const size_t found = tool.Out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found;
  }
  for (const TarnmapCommand& command : TarnmapCommands()) {
    SCOPED_TRACE(command.Name);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{command.Name, "--help"},
                                               {command.Name, "-h"},
                                               {"help", command.Name},
                                               {"--help", command.Name}}) {
      const ToolRun run = Tarnmap(args);
      EXPECT_EQ(run.Code, 0);
      EXPECT_EQ(run.Out, command.Help);
    }
    // The help is the command's own, names each option it takes, and its usage lines no
    // other.
    const std::string help = command.Help;
    EXPECT_EQ(help.rfind("Usage: tarnmap " + std::string(command.Name) + " ", 0), 0u) << help;
    const std::set<std::string> named = OptionsNamed(help), spellings = Spellings(command);
    for (const CommandOption& option : command.Options) EXPECT_TRUE(named.count(option.Name)) << option.Name;
    std::istringstream lines(help);
    for (std::string line;
         std::getline(lines, line) && (line.rfind("Usage:", 0) == 0 || line.rfind("  ", 0) == 0);)
      for (const std::string& option : OptionsNamed(line)) EXPECT_TRUE(spellings.count(option)) << line;
  }
}

// The manual page lists the table's commands in its order; each entry's synopsis names only
// options its command takes; each option a command takes is in its entry or in OPTIONS;
// and an option that OPTIONS gives to certain commands ("render, check: ...") is taken by
// exactly those.
TEST(TarnmapCommandLine, TheManualPageTellsTheTablesCommandsAndOptions) {
  const std::string page = ReadSource("docs/man/tarnmap.1.in");
  std::vector<std::string> listed;
  std::map<std::string, ManEntry> entries;
  for (const ManEntry& entry : ManSection(page, "COMMANDS")) {
    if (entry.Tag.empty()) continue;
    listed.push_back(FirstWord(entry.Tag));
    entries[listed.back()] = entry;
  }
  std::vector<std::string> names;
  for (const TarnmapCommand& command : TarnmapCommands()) names.push_back(command.Name);
  EXPECT_EQ(listed, names);

  // OPTIONS: an option, and the commands it is limited to (none: any that takes it).
  std::map<std::string, std::set<std::string>> general;
  static const std::regex limited(R"(^((?:[a-z-]+, )*[a-z-]+): )");
  for (const ManEntry& entry : ManSection(page, "OPTIONS")) {
    std::set<std::string> commands;
    if (std::smatch match; std::regex_search(entry.Text, match, limited)) {
      std::istringstream words(std::regex_replace(match[1].str(), std::regex(","), ""));
      for (std::string word; words >> word;) commands.insert(word);
    }
    for (const std::string& option : OptionsNamed(entry.Tag)) general[option] = commands;
  }
  for (const auto& [option, commands] : general) {
    SCOPED_TRACE(option);
    std::set<std::string> taking;
    for (const TarnmapCommand& command : TarnmapCommands())
      if (Spellings(command).count(option)) taking.insert(command.Name);
    EXPECT_FALSE(taking.empty()) << "no command takes it";
    if (!commands.empty()) {
      EXPECT_EQ(commands, taking);
    }
  }

  for (const TarnmapCommand& command : TarnmapCommands()) {
    SCOPED_TRACE(command.Name);
    const ManEntry& entry = entries[command.Name];
    const std::set<std::string> spellings = Spellings(command), told = OptionsNamed(entry.Tag + entry.Text);
    for (const std::string& option : OptionsNamed(entry.Tag)) EXPECT_TRUE(spellings.count(option)) << option;
    for (const CommandOption& option : command.Options) {
      const auto inOptions = general.find(option.Name);
      EXPECT_TRUE(told.count(option.Name) ||
                  (inOptions != general.end() &&
                   (inOptions->second.empty() || inOptions->second.count(command.Name))))
          << option.Name << " is told neither in the entry nor in OPTIONS";
    }
  }
}

// Every tarnmap command line the README and the manual page show runs a command of the
// table with options it takes.
TEST(TarnmapCommandLine, TheDocumentsShowOnlyCommandsAndOptionsOfTheTable) {
  // The code of the README (blocks and `spans`) and the bold text of the manual page.
  const std::string readme = ReadSource("README.md");
  std::string code;
  static const std::regex block("```sh\n([^`]*)```"), span("`([^`\n]+(?:\n[^`\n]+)?)`");
  for (const std::regex& piece : {block, span})
    for (auto match = std::sregex_iterator(readme.begin(), readme.end(), piece);
         match != std::sregex_iterator(); ++match)
      code += (*match)[1].str() + "\n";
  std::istringstream page(ReadSource("docs/man/tarnmap.1.in"));
  for (std::string line; std::getline(page, line);)
    if (line.rfind(".B", 0) == 0) code += Unroff(line) + "\n";

  static const std::regex use(R"((?:^|[\s'`(|/])tarnmap ([a-z][a-z-]*)((?: +[^\s#;|'`)]+)*))");
  int uses = 0;
  for (auto match = std::sregex_iterator(code.begin(), code.end(), use); match != std::sregex_iterator();
       ++match) {
    const std::string name = (*match)[1], rest = (*match)[2];
    SCOPED_TRACE("tarnmap " + name + rest);
    const TarnmapCommand* command = FindCommand(name);
    ASSERT_NE(command, nullptr);
    ++uses;
    std::set<std::string> allowed = Spellings(*command);
    allowed.insert({"--help", "-h"});
    std::istringstream words(rest);
    for (std::string word; words >> word && word != "--";)
      if (word.size() > 1 && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word.back()))) {
        EXPECT_TRUE(allowed.count(word.substr(0, word.find('=')))) << word;
      }
  }
  EXPECT_GE(uses, 20) << "the documents show tarnmap at work in many places";
}
