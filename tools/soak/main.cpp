// fexos-soak: seeded random input on the real shell, the invariants after
// every pass, spread over worker processes. Prints the passes run, the faults
// found and the seed; each fault leaves a replay script that reproduces it.
//
//   fexos-soak [--passes N] [--seed S] [--jobs J] [--out DIR]
//
// The passes are cut into runs of kRunPasses, each a fresh shell with a seed
// of its own, so that a fault's script is short. A worker runs every J-th run.
// A worker that dies (a sanitizer report) is followed by one that runs the
// same run again writing its script line by line, so the script stands when
// it dies again; then the rest of the first worker's runs go on.
// Exit codes: 0 no fault, 1 faults, 2 a bad command line or runs that did not
// run (a worker that could not be started or waited for, said on stderr).

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/replay/ReplayFiles.h"
#include "tools/soak/SoakRun.h"

namespace {

constexpr int64_t kRunPasses = 10'000;
constexpr int64_t kDefaultPasses = 10'000'000;

struct Options {
  int64_t passes = kDefaultPasses;
  uint64_t seed = 0;
  bool seedGiven = false;
  int jobs = 0;
  std::filesystem::path out = "soak";
};

template <typename T>
bool NumberArgument(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    bool ok = false;
    if (name == "--passes") {
      ok = NumberArgument(value, options.passes) && options.passes > 0;
    } else if (name == "--seed") {
      ok = NumberArgument(value, options.seed);
      options.seedGiven = true;
    } else if (name == "--jobs") {
      ok = NumberArgument(value, options.jobs) && options.jobs > 0;
    } else if (name == "--out") {
      options.out = value;
      ok = !value.empty();
    }
    if (!ok) {
      return false;
    }
  }
  return argc % 2 == 1;
}

std::filesystem::path ScriptFile(const Options& options, int64_t run) {
  return options.out /
         ("fault-" + std::to_string(options.seed) + "-run" + std::to_string(run) + ".replay");
}

std::filesystem::path LogFile(const Options& options, int worker) {
  return options.out / ("worker-" + std::to_string(worker) + ".log");
}

// What could not be done, and the system's reason.
void SayFailed(const std::string& what) {
  std::fprintf(stderr, "fexos-soak: %s: %s\n", what.c_str(), std::strerror(errno));
}

// The child's status; false when it cannot be had.
bool WaitFor(pid_t child, int& status) {
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

int64_t PassesOfRun(const Options& options, int64_t run) {
  return std::min(kRunPasses, options.passes - run * kRunPasses);
}

// A worker: runs first, first + step, ... and says in its log, line by line,
// which run it starts ("run R"), how each ended ("done R PASSES") and each
// fault ("fault R WHAT"). Without its log it runs nothing.
[[noreturn]] void Work(const Options& options, int64_t first, int64_t step, int64_t runs,
                       const std::filesystem::path& log) {
  std::ofstream out(log, std::ios::app);
  if (!out) {
    SayFailed("cannot write " + log.string());
    std::_Exit(2);
  }
  for (int64_t run = first; run < runs; run += step) {
    out << "run " << run << std::endl;
    const fex::SoakRunResult result =
        fex::RunSoak(fex::RunSeed(options.seed, run), PassesOfRun(options, run));
    if (!result.fault.empty()) {
      fex::WriteTextFile(ScriptFile(options, run), result.script);
      out << "fault " << run << ' ' << result.fault << '\n';
    }
    out << "done " << run << ' ' << result.passes << std::endl;
  }
  out.close();
  std::_Exit(0);
}

// Runs the run again, its script written as it goes, in a process of its own;
// false when that process could not be started or waited for.
bool Record(const Options& options, int64_t run) {
  const pid_t child = fork();
  if (child < 0) {
    SayFailed("cannot start the process that records run " + std::to_string(run));
    return false;
  }
  if (child == 0) {
    std::ofstream script(ScriptFile(options, run));
    if (!script) {
      SayFailed("cannot write " + ScriptFile(options, run).string());
      std::_Exit(2);
    }
    fex::RunSoak(fex::RunSeed(options.seed, run), PassesOfRun(options, run), &script);
    script << "state fault.json\n";
    script.close();
    std::_Exit(0);
  }
  int status = 0;
  if (!WaitFor(child, status)) {
    SayFailed("cannot wait for the process that records run " + std::to_string(run));
    return false;
  }
  return true;
}

struct WorkerLog {
  int64_t passes = 0;
  int64_t runsDone = 0;
  int64_t lastStarted = -1;
  bool lastDone = true;
  std::vector<std::string> faults;
};

WorkerLog ReadLog(const std::filesystem::path& log) {
  WorkerLog result;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    int64_t run = 0;
    words >> kind >> run;
    if (kind == "run") {
      result.lastStarted = run;
      result.lastDone = false;
    } else if (kind == "done") {
      int64_t passes = 0;
      words >> passes;
      result.passes += passes;
      ++result.runsDone;
      result.lastDone = true;
    } else if (kind == "fault") {
      result.faults.push_back(line.substr(6));
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: fexos-soak [--passes N] [--seed S] [--jobs J] [--out DIR]\n");
    return 2;
  }
  if (!options.seedGiven) {
    options.seed = std::random_device{}();
  }
  if (options.jobs == 0) {
    // The cores this process may run on (taskset, a container's share).
    cpu_set_t cores;
    options.jobs = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  }
  std::error_code made;
  std::filesystem::create_directories(options.out, made);
  if (made) {
    std::fprintf(stderr, "fexos-soak: --out %s: %s\n", options.out.c_str(), made.message().c_str());
    return 2;
  }
  const int64_t runs = (options.passes + kRunPasses - 1) / kRunPasses;
  const int64_t step = std::min<int64_t>(options.jobs, runs);

  // Each worker slot: its pid and the run it restarts from. A worker that
  // cannot be started leaves its runs undone, which the count of runs below
  // tells.
  std::map<pid_t, int> workers;
  auto start = [&](int worker, int64_t first) {
    const pid_t child = fork();
    if (child < 0) {
      SayFailed("cannot start worker " + std::to_string(worker));
      return;
    }
    if (child == 0) {
      Work(options, first, step, runs, LogFile(options, worker));
    }
    workers[child] = worker;
  };
  for (int worker = 0; worker < step; ++worker) {
    std::error_code ignored;  // none there to remove is the usual case
    std::filesystem::remove(LogFile(options, worker), ignored);
    start(worker, worker);
  }

  int64_t passes = 0;
  int64_t runsEnded = 0;  // done, or died in
  std::vector<std::string> faults;
  while (!workers.empty()) {
    int status = 0;
    const pid_t done = wait(&status);
    if (done < 0) {
      if (errno == EINTR) {
        continue;
      }
      SayFailed("cannot wait for the workers");
      break;
    }
    const auto found = workers.find(done);
    if (found == workers.end()) {
      continue;
    }
    const int worker = found->second;
    workers.erase(found);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const WorkerLog log = ReadLog(LogFile(options, worker));
    passes += log.passes;
    runsEnded += log.runsDone;
    faults.insert(faults.end(), log.faults.begin(), log.faults.end());
    if (clean || log.lastDone) {
      continue;
    }
    if (log.lastStarted < 0) {
      std::fprintf(stderr, "fexos-soak: worker %d ended before its first run\n", worker);
      continue;
    }
    // Died in a run: record that run's script, then go on after it.
    const int64_t run = log.lastStarted;
    const bool recorded = Record(options, run);
    faults.push_back(std::to_string(run) + " the worker died (its report is above)" +
                     (recorded ? "" : "; its script could not be recorded"));
    ++runsEnded;
    std::filesystem::path kept = LogFile(options, worker);
    kept += ".died-" + std::to_string(run);
    std::error_code renamed;
    std::filesystem::rename(LogFile(options, worker), kept, renamed);
    if (renamed) {
      // A worker started now would add to the old log and count it twice.
      std::fprintf(stderr, "fexos-soak: cannot keep %s: %s\n", kept.c_str(),
                   renamed.message().c_str());
      continue;
    }
    if (run + step < runs) {
      start(worker, run + step);
    }
  }

  std::printf("fexos-soak: %lld passes, %zu faults, seed %llu\n", static_cast<long long>(passes),
              faults.size(), static_cast<unsigned long long>(options.seed));
  for (const std::string& fault : faults) {
    std::istringstream words(fault);
    int64_t run = 0;
    words >> run;
    std::printf("fexos-soak: fault in run %lld: %s\n  reproduce: fexos-replay %s\n",
                static_cast<long long>(run), fault.substr(fault.find(' ') + 1).c_str(),
                ScriptFile(options, run).c_str());
  }
  if (runsEnded != runs) {
    std::fprintf(stderr, "fexos-soak: only %lld of the %lld runs ran\n",
                 static_cast<long long>(runsEnded), static_cast<long long>(runs));
    return 2;
  }
  return faults.empty() ? 0 : 1;
}
