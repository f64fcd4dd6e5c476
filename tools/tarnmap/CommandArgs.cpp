// What every tarnmap command shares when it runs.
#include "tarnmap/CommandArgs.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "platform/io/DataFiles.h"
#include "tarnmap/LakeData.h"
#include "tarnmap/Outputs.h"

// Absent options and flags both give "", as an empty "--data=" does, so only Has tells them apart.
std::string CommandArgs::Value(const std::string& option) const {
  auto found = Values.find(option);
  return found == Values.end() ? "" : found->second;
}

int CommandArgs::Usage(const std::string& message) const {
  Err << "tarnmap " << Command << ": " << message << "\n"
      << "Try 'tarnmap " << Command << " --help'.\n";
  return ExitUsage;
}

int CommandArgs::Fail(const std::string& message) const {
  Err << "tarnmap " << Command << ": " << message << "\n";
  return ExitProblems;
}

// The first check that applies is the one told: with no inputs and no -o the message is "no input
// file given"; "--output=" is refused as an empty name even when no output is needed.
int CommandArgs::RequireFiles(bool needsOutput, bool oneInput) const {
  if (Inputs.empty()) return Usage("no input file given");
  if (needsOutput && !Has("-o")) return Usage("no output given (-o)");
  if (Has("-o") && Value("-o").empty()) return Usage("empty output name");
  if (oneInput && Inputs.size() > 1) return Usage("one input file at a time");
  return 0;
}

// When this returns null the usage message is already on Err, so the caller only has to stop.
const EditionProfile* CommandArgs::Edition() const {
  if (!Has("--edition")) return &EgaProfile;
  tilesheet::Edition edition;
  if (!tilesheet::ParseEdition(Value("--edition"), edition)) {
    Usage("edition must be ega or cga, not " + Value("--edition"));
    return nullptr;
  }
  return edition == tilesheet::Edition::Ega ? &EgaProfile : &CgaProfile;
}

int CommandArgs::RefuseOverwrite(const std::vector<std::string>& outputs,
                                 const std::vector<std::string>& inputs) const {
  const std::string clash = OutputOverAnInput(outputs, inputs);
  return clash.empty() ? 0 : Usage(clash);
}

// Values are keyed by each option's Name, so --output arrives here as -o.
int CommandArgs::RefuseOverwrite() const {
  std::vector<std::string> outputs;
  for (const char* option : {"-o", "--png"})
    if (Has(option)) outputs.push_back(Value(option));
  return RefuseOverwrite(outputs, Inputs);
}

bool CommandArgs::GatherInputs(int& code) {
  std::string problem;
  bool usage = false;
  // Progress is asked for only when Err is the process's own standard error and that is a
  // terminal, never for a string stream.
  if (!PrepareBatch(Command, Values, Inputs, std::cin, &Err == &std::cerr && isatty(STDERR_FILENO), Batch,
                    problem, usage)) {
    code = usage ? Usage(problem) : Fail(problem);
    return false;
  }
  code = ExitDone;
  return !(Batch.Listed && Inputs.empty());  // an empty folder or list is nothing to do
}

int CommandArgs::RunEach(const BatchWords& words,
                         const std::function<bool(size_t input, std::string& problem)>& each) const {
  const size_t failures = RunBatch(
      Inputs, Batch, words,
      [&](size_t i) {
        std::string problem;
        if (each(i, problem)) return BatchItem{};
        // A failure carries its whole "tarnmap COMMAND: PROBLEM" line; RunBatch counts these, and
        // any count above zero gives exit 1.
        return BatchItem{"", "tarnmap " + Command + ": " + problem + "\n", true};
      },
      Out, Err);
  return failures ? ExitProblems : ExitDone;
}

std::string CommandArgs::DataFolderOf(const std::string& name, std::string& error) {
  // The search is built on the first call only; later lookups for other files reuse it.
  if (!SearchSet) SetDataSearch(Value("--data"), ProgramFolder(nullptr));
  SearchSet = true;
  const std::string path = FindDataFile(name);
  if (path.empty()) {
    error =
        "cannot find " + name + " (looked in " + DescribeDataSearch() + "); name its folder with --data DIR";
    return "";
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A path with no folder part, such as map.trn found in the current folder, has an empty parent;
  // "." stands for it because "" is this method's failure value.
  return folder.empty() ? "." : folder;
}

bool CommandArgs::LoadData(LakeData& data, const EditionProfile& edition, bool pictures, std::string& error) {
  data.Edition = &edition;
  const std::string keys = DataFolderOf("map.trn", error);
  // Keys come first: when they cannot be found or loaded nothing else is tried, and a missing tile
  // picture file fails the load as well.
  if (keys.empty() || !LoadLakeKeys(keys, data, error)) return false;
  if (!pictures) return true;
  const std::string picturesDir = DataFolderOf(std::string(edition.TileBaseName) + ".pic", error);
  if (picturesDir.empty() || !LoadLakePictures(picturesDir, data, error)) return false;
  // Without a palette file the EGA colours are the power-on ones, as in the editor
  // before waves.pal is read.
  std::string noPalette;
  // A palette that is missing, or that the edition lacks, is no failure: its message lands in
  // noPalette and is dropped, and "." is handed on instead.
  const std::string colours = edition.PaletteFile ? DataFolderOf(edition.PaletteFile, noPalette) : "";
  return LoadLakeColours(colours.empty() ? "." : colours, data, error);
}
