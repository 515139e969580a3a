// fexos-replay SCRIPT: runs the shell on the headless host as the script says
// and exits with the shell's exit code (2 for a script it does not understand).

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/replay/ReplayRunner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fexos-replay SCRIPT\n";
    return fex::kReplayBadScript;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "fexos-replay: cannot read " << argv[1] << '\n';
    return fex::kReplayBadScript;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return fex::RunReplayScript(text.str(), argv[1], std::cerr);
}
