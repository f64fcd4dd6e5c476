// What a tarnmap command's run gets: its command line as read against its entry of the
// table (Commands.h), the streams, and the steps the commands share.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "tarnmap/Batch.h"
#include "tarnmap/LakeData.h"

// Exit codes every command shares; diff, merge, text and git-setup have their own.
constexpr int ExitDone = 0, ExitProblems = 1, ExitUsage = 2;

// What a command's run gets.
struct CommandArgs {
  CommandArgs(const std::string& command, std::ostream& out, std::ostream& err)
      : Command(command), Out(out), Err(err) {}

  std::string Command;
  std::vector<std::string> Inputs;
  std::map<std::string, std::string> Values;  // option (by its Name) -> value, "" for a flag
  std::ostream& Out;
  std::ostream& Err;
  BatchSettings Batch;  // filled by GatherInputs

  bool Has(const std::string& option) const { return Values.count(option) != 0; }
  std::string Value(const std::string& option) const;

  // Bad usage told as every command tells it; exit code 2.
  int Usage(const std::string& message) const;
  // "tarnmap COMMAND: MESSAGE" on standard error; exit code 1.
  int Fail(const std::string& message) const;
  // The usual start of a command of files: "no input file given", with `needsOutput`
  // "no output given (-o)", "empty output name", with `oneInput` "one input file at a
  // time"; 0 when none applies.
  int RequireFiles(bool needsOutput, bool oneInput) const;
  // --edition, ega when it is not given; null for another name, told as bad usage.
  const EditionProfile* Edition() const;
  // A message (exit 2) when one of `outputs` is one of `inputs` or an earlier output; 0
  // when none is. The plain form checks -o and --png against every input.
  int RefuseOverwrite(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) const;
  int RefuseOverwrite() const;

  // The inputs of a command of many lakes: folders and --from LIST in their place, and -j.
  // False when the command ends here, with its exit code: bad usage, a folder or list that
  // cannot be read, or 0 for an empty folder or list.
  bool GatherInputs(int& code);
  // Each input handed to `each`, on the threads -j asks for, its problem told as
  // "tarnmap COMMAND: PROBLEM" in the inputs' order; exit code 1 when any failed.
  int RunEach(const BatchWords& words,
              const std::function<bool(size_t input, std::string& problem)>& each) const;

  // The folder that holds data file `name` by the editors' search order (--data included);
  // "" with a message that says where it looked when it is nowhere.
  std::string DataFolderOf(const std::string& name, std::string& error);
  // The key table, and with `pictures` the tile pictures and colours of `edition`.
  bool LoadData(LakeData& data, const EditionProfile& edition, bool pictures, std::string& error);

 private:
  bool SearchSet = false;  // the data search is set up (once a run: it asks the system)
};
