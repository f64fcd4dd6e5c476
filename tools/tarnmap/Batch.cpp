// A club's archive of lakes in one run: every input read, drawn, compressed and written
// on its own thread, while the calling thread tells the outcomes in the inputs' order.
#include "tarnmap/Batch.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "platform/io/CodePage.h"
#include "platform/io/DataFiles.h"
#include "tarnmap/Outputs.h"

namespace fs = std::filesystem;

namespace {
constexpr unsigned MaxJobs = 1024;

std::string LowerExtension(const fs::path& path) {
  return LowerAscii(path.extension().string());
}

// What a folder given to `command` stands for.
bool IsLakeOf(const std::string& command, const fs::path& path) {
  static const std::set<std::string> Checked = {".map", ".trn", ".pic", ".pal"};
  const std::string extension = LowerExtension(path);
  return command == "check" ? Checked.count(extension) != 0 : extension == ".map";
}

bool AddFolder(const std::string& command, const std::string& folder, std::vector<std::string>& inputs,
               std::string& error) {
  std::error_code code;
  std::vector<std::string> found;
  for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
    // A folder named like a lake is no lake; anything else that is not a regular file is
    // read and refused by name, as when it is given by name.
    std::error_code ignored;
    if (IsLakeOf(command, entry->path()) && !entry->is_directory(ignored))
      found.push_back((fs::path(folder) / entry->path().filename()).string());
  }
  if (code) {
    error = "cannot read the folder " + folder + ": " + code.message();
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool AddList(std::istream& list, std::vector<std::string>& inputs) {
  for (std::string line; std::getline(list, line);) {
    // Lists made on DOS or Windows end their lines with CR LF; no lake's name ends in CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) inputs.push_back(line);
  }
  return !list.bad();
}

unsigned CoreCount() {
  // The cores this process may run on (taskset, cgroup cpusets), not all the machine has.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}

BatchItem Attempt(const std::function<BatchItem(size_t)>& work, size_t index, const std::string& input,
                  const BatchWords& words) {
  // One lake that cannot be held in memory fails alone; the rest of the archive goes on.
  try {
    return work(index);
  } catch (const std::bad_alloc&) {
    return {"", "tarnmap " + words.Command + ": " + input + ": out of memory\n", true};
  } catch (const std::exception& problem) {
    return {"", "tarnmap " + words.Command + ": " + input + ": " + problem.what() + "\n", true};
  }
}

// Tells the items in order as they come, with the progress line kept below them.
class Teller {
 public:
  Teller(const std::vector<std::string>& inputs, const BatchSettings& settings, const BatchWords& words,
         std::ostream& out, std::ostream& err)
      : Inputs(inputs), Progress(settings.Progress && inputs.size() > 1), Words(words), Out(out), Err(err) {}

  void Tell(size_t index, const BatchItem& item) {
    if (!item.Out.empty() || !item.Err.empty()) ClearProgress();
    Out << item.Out << std::flush;
    Err << item.Err;
    Failures += item.Failed ? 1 : 0;
    if (!Progress) return;
    // A terminal is redrawn a few times a second at the most: 10,000 lakes are done in
    // seconds, and every redraw costs the terminal more than a lake costs us.
    const auto now = std::chrono::steady_clock::now();
    if (index + 1 < Inputs.size() && Shown && now - LastShown < std::chrono::milliseconds(100)) return;
    Err << "\r" << Words.Doing << " " << index + 1 << "/" << Inputs.size() << " " << Inputs[index] << "\033[K"
         << std::flush;
    Shown = true;
    LastShown = now;
  }

  size_t Finish() {
    const size_t total = Inputs.size();
    if (Progress)
      Err << "\r" << Words.Done << " " << total - Failures << " of " << total << " " << Words.Things
           << "\033[K\n";
    if (Failures && total > 1)
      Err << "tarnmap " << Words.Command << ": " << Failures << " of " << total << " " << Words.Things << " "
           << Words.Failed << "\n";
    Err << std::flush;
    return Failures;
  }

 private:
  void ClearProgress() {
    if (!Shown) return;
    Err << "\r\033[K";
    Shown = false;
  }

  const std::vector<std::string>& Inputs;
  const bool Progress;
  const BatchWords& Words;
  std::ostream& Out;
  std::ostream& Err;
  size_t Failures = 0;
  bool Shown = false;
  std::chrono::steady_clock::time_point LastShown{};
};
}  // namespace

bool PrepareBatch(const std::string& command, const std::map<std::string, std::string>& values,
                  std::vector<std::string>& inputs, std::istream& list, bool errIsTerminal, BatchSettings& settings,
                  std::string& error, bool& usage) {
  usage = true;
  settings.Jobs = CoreCount();
  if (auto jobs = values.find("-j"); jobs != values.end()) {
    const std::string& text = jobs->second;
    const bool digits = !text.empty() && text.size() <= 4 && text.find_first_not_of("0123456789") == std::string::npos;
    const unsigned count = digits ? static_cast<unsigned>(std::stoul(text)) : 0;
    if (count < 1 || count > MaxJobs) {
      error = "jobs must be a whole number from 1 to " + std::to_string(MaxJobs);
      return false;
    }
    settings.Jobs = count;
  }
  settings.Progress = errIsTerminal;
  usage = false;
  std::vector<std::string> gathered;
  for (const std::string& input : inputs) {
    if (!IsFolder(input)) {
      gathered.push_back(input);
      continue;
    }
    settings.Listed = true;
    if (!AddFolder(command, input, gathered, error)) return false;
  }
  if (auto from = values.find("--from"); from != values.end()) {
    settings.Listed = true;
    if (from->second == "-") {
      if (!AddList(list, gathered)) {
        error = "cannot read the list of inputs from standard input";
        return false;
      }
    } else {
      std::ifstream file(from->second);
      if (!file || !AddList(file, gathered)) {
        error = "cannot read the list of inputs " + from->second;
        return false;
      }
    }
  }
  inputs = std::move(gathered);
  return true;
}

size_t RunBatch(const std::vector<std::string>& inputs, const BatchSettings& settings, const BatchWords& words,
                const std::function<BatchItem(size_t)>& work, std::ostream& out, std::ostream& err) {
  Teller teller(inputs, settings, words, out, err);
  const size_t total = inputs.size();
  const size_t threads = std::min<size_t>(settings.Jobs, total);
  if (threads <= 1) {
    for (size_t i = 0; i < total; ++i) teller.Tell(i, Attempt(work, i, inputs[i], words));
    return teller.Finish();
  }
  // Workers take the inputs in order, so the outcomes come nearly in order and few wait
  // to be told; the calling thread only tells them.
  std::mutex lock;
  std::condition_variable done;
  std::vector<std::optional<BatchItem>> items(total);
  std::atomic<size_t> next{0};
  {
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    for (size_t t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        for (size_t i = next++; i < total; i = next++) {
          BatchItem item = Attempt(work, i, inputs[i], words);
          std::lock_guard hold(lock);
          items[i] = std::move(item);
          done.notify_one();
        }
      });
    }
    for (size_t i = 0; i < total; ++i) {
      BatchItem item;
      {
        std::unique_lock hold(lock);
        done.wait(hold, [&] { return items[i].has_value(); });
        item = std::move(*items[i]);
        items[i].reset();
      }
      teller.Tell(i, item);
    }
  }
  return teller.Finish();
}

bool OutputIsFolder(const std::vector<std::string>& inputs, const std::string& output, const BatchSettings& settings) {
  return inputs.size() > 1 || settings.Listed || (!output.empty() && output.back() == '/') || IsFolder(output);
}

std::optional<std::string> BatchTargets(const std::vector<std::string>& inputs, const std::string& output,
                                        bool toFolder, const std::string& extension, const std::string& verb,
                                        const std::string& advice, std::vector<std::string>& targets) {
  // Two maps of one name from two folders would write one file, the second over the
  // first: nothing is written until every input has a name of its own.
  targets.clear();
  std::map<std::string, const std::string*> inputOf;
  for (const std::string& input : inputs) {
    targets.push_back(toFolder ? DataFilePath(output, fs::path(input).stem().string() + extension) : output);
    auto [at, added] = inputOf.emplace(targets.back(), &input);
    if (!added)
      return *at->second + " and " + input + " would both be " + verb + " to " + targets.back() + "; " + advice;
  }
  if (std::string clash = OutputOverAnInput(targets, inputs); !clash.empty()) return clash;
  return std::nullopt;
}

bool MakeOutputFolder(const std::string& output, std::string& error) {
  std::error_code code;
  if (IsFolder(output) || fs::create_directory(output, code)) return true;
  error = "cannot make the folder " + output + (code ? ": " + code.message() : "");
  return false;
}
