#include "tools/replay/ReplayRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

#include "formats/FileReplace.h"
#include "formats/IndexedPng.h"
#include "formats/StateJson.h"
#include "pc/DataFolder.h"
#include "pc/DescriptorLimit.h"
#include "pc/Keyboard.h"
#include "script/PrintableText.h"
#include "script/ScriptErrors.h"
#include "tools/replay/ReplayFiles.h"

namespace fex {
namespace {

static_assert(kMaxMovieScale == GifMovie::kMaxScale,
              "a `movie` line asks for any scale a movie takes");

// RunReplayScript has refused a script that needs the shipped drive D: where
// it cannot be found; a runner made without it fails its start-up.
std::filesystem::path DriveRoot(const ReplaySetup& setup) {
  return setup.dataDir.empty() ? ShippedDriveD().value_or(std::filesystem::path())
                               : std::filesystem::path(setup.dataDir);
}

}  // namespace

ReplayRunner::ReplayRunner(const ReplaySetup& setup, OutputFolder outputs)
    : pc_(DriveRoot(setup), setup.machine),
      outputs_(std::move(outputs)),
      engine_(pc_.platform, controls_) {
  pc_.host.SetTimeOfDay(setup.timeOfDay);
}

ReplayRunner::~ReplayRunner() {
  // Only when the run ended early (out of memory): the movie's new file goes,
  // and the file it was to replace stays as it was.
  movie_.reset();
  movieFile_.Drop();
}

int ReplayRunner::Run(const std::vector<ReplayCommand>& commands, std::string_view scriptName,
                      std::ostream& errors) {
  for (const ReplayCommand& command : commands) {
    Do(command, scriptName, errors);
  }
  return Finish(scriptName, errors);
}

void ReplayRunner::Do(const ReplayCommand& command, std::string_view scriptName,
                      std::ostream& errors) {
  switch (command.verb) {
    case ReplayVerb::Mouse:
    case ReplayVerb::Down:
    case ReplayVerb::Up:
    case ReplayVerb::Key:
      engine_.Take(command);
      break;
    case ReplayVerb::Pass:
      RunPasses(command.x);
      break;
    case ReplayVerb::Movie:
      StartMovie(command, scriptName, errors);
      break;
    case ReplayVerb::MovieEnd:
      EndMovie(scriptName, errors);
      break;
    default:
      if (const std::string why = Write(command); !why.empty()) {
        ReportUnwritable(command, why, scriptName, errors);
      }
      break;
  }
}

int ReplayRunner::Finish(std::string_view scriptName, std::ostream& errors) {
  // A movie the script left open ends with the script's own passes.
  EndMovie(scriptName, errors);
  if (!engine_.Ended()) {
    // Each pass takes one key, so keys still waiting are read before the Esc.
    pc_.host.PushKey(std::string(kEscKey));
    while (!engine_.Ended()) {
      RunPasses(1);
    }
  }
  const int exitCode = engine_.End();
  return writeFailed_ ? kReplayWriteFailed : exitCode;
}

void ReplayRunner::RunPasses(int32_t count) {
  // The first `pass` starts the shell, `pass 0` too.
  if (!engine_.StartUp()) {
    return;
  }
  for (int32_t i = 0; i < count && !engine_.Ended(); ++i) {
    engine_.RunPass();
    if (movie_) {
      movie_->AddPass(engine_.Seen(movieCommand_.withPointer));
    }
  }
}

std::string ReplayRunner::Write(const ReplayCommand& command) {
  switch (command.verb) {
    case ReplayVerb::Shot:
      return WritePicture(outputs_, command.text, engine_.Seen(command.withPointer));
    case ReplayVerb::Layer:
      return WritePicture(outputs_, command.text, engine_.Layer(static_cast<int16_t>(command.x)));
    case ReplayVerb::State:
      return WriteTextFile(outputs_, command.text, StateJson(engine_.system()).dump(2) + "\n");
    case ReplayVerb::Console:
      return WriteTextFile(outputs_, command.text, ConsoleText(pc_.console));
    default:
      return {};
  }
}

void ReplayRunner::StartMovie(const ReplayCommand& command, std::string_view scriptName,
                              std::ostream& errors) {
  movieCommand_ = command;
  std::string why = movieFile_.Make(outputs_, command.text, true);
  if (why.empty()) {
    // Should this run out of memory, the new file goes with movieFile_.
    movie_ = GifMovie::Create(movieFile_.Writer(), command.x);
    if (!movie_) {
      const int error = movieFile_.Writer().Error();
      why = error != 0 ? std::strerror(error) : "it could not be begun";
      movieFile_.Drop();
    }
  }
  if (!movie_) {
    ReportUnwritable(movieCommand_, why, scriptName, errors);
  }
}

void ReplayRunner::EndMovie(std::string_view scriptName, std::ostream& errors) {
  if (!movie_) {
    return;
  }
  // Written beside the file and put in its place once whole, as the other files are.
  const bool closed = movie_->Close();
  const int error = movieFile_.Writer().Error();
  movie_.reset();
  std::string why;
  if (closed) {
    why = movieFile_.PutInPlace();
  } else {
    movieFile_.Drop();
    why = error != 0 ? std::strerror(error) : "it could not be written whole";
  }
  if (!why.empty()) {
    ReportUnwritable(movieCommand_, why, scriptName, errors);
  }
}

void ReplayRunner::ReportUnwritable(const ReplayCommand& command, std::string_view why,
                                    std::string_view scriptName, std::ostream& errors) {
  errors << PrintableText(scriptName) << ':' << command.line << ": "
         << WriteFailed(PrintableText(command.text), why) << '\n';
  writeFailed_ = true;
}

int RunReplayScript(std::string_view text, std::string_view scriptName, std::ostream& errors,
                    const ReplayOptions& options) {
  const OutputFolder outputs = options.trustScript ? OutputFolder::Anywhere(options.out)
                                                   : OutputFolder::Beneath(options.out);
  // A received script writes only beneath the folder the user gave, checked
  // here, before anything runs, as a line not understood is.
  std::vector<ReplayScriptError> refused;
  int64_t moreRefused = 0;
  ReplayScript script = ParseReplayScript(text, [&](const ReplayCommand& command) {
    if (const std::string why = OutputRefused(outputs, command); !why.empty()) {
      if (refused.size() < kMaxKeptErrors) {
        refused.push_back({command.line, "cannot write " + command.text + ": " + why + " (" +
                                             kTrustScriptOption + " lets the script write there)"});
      } else {
        ++moreRefused;
      }
    }
  });
  if (!options.trustScript && !script.setup.dataDir.empty()) {
    refused.push_back({script.setup.dataLine,
                       std::string("`data DIR` is taken only with ") + kTrustScriptOption});
  }
  if (!refused.empty()) {
    // One list in the order of the lines, as long as the parser's at most.
    script.errors.insert(script.errors.end(), refused.begin(), refused.end());
    std::stable_sort(script.errors.begin(), script.errors.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    if (script.errors.size() > kMaxKeptErrors) {
      script.moreErrors += static_cast<int64_t>(script.errors.size() - kMaxKeptErrors);
      script.errors.resize(kMaxKeptErrors);
    }
    script.moreErrors += moreRefused;
  }
  if (!script.errors.empty()) {
    errors << ScriptErrorText(script, scriptName);
    return kReplayBadScript;
  }
  if (script.setup.dataDir.empty() && !ShippedDriveD()) {
    errors << "fexos-replay: " << kNoShippedDriveD << "; a `data DIR` line names one\n";
    return kReplayNoDriveD;
  }
  // The shell's tables and the kit's screen are large: keep them off the stack.
  const auto runner = std::make_unique<ReplayRunner>(script.setup, outputs);
  ParseReplayScript(text,
                    [&](const ReplayCommand& command) { runner->Do(command, scriptName, errors); });
  const int exitCode = runner->Finish(scriptName, errors);
  // The shell's DOS error names a missing path; say what it was.
  if (runner->DescriptorsRanOut()) {
    errors << "fexos-replay: " << TooFewDescriptors("open drive D:'s files") << '\n';
  }
  return exitCode;
}

}  // namespace fex
