// The benchmark's rows: the front's work on one PDF beside the same work
// done by the peers.
#pragma once

#include <string>
#include <vector>

#include "figures.h"

namespace sheafbench {

struct Tools {
  std::string front;     // build/bin/sheafcast
  std::string qpdfPeer;  // sheafcast_peer_qpdf
  std::string mutool;    // empty when MuPDF is not installed
  std::string peersDir;  // the MuPDF scripts
  std::string oneCore;   // the preload that makes a one-core machine
  std::string launcher;  // scripts/with_wine.sh
  std::string work;      // a scratch folder of ours
};

// --list beside the peers' open and outline walk.
Row ListRow(const Tools& tools, const std::string& pdf);

// The jobs of `selection` (e.g. {"--level", "1"}) written with --yes --out,
// then the same page ranges written by the peers. `env` is added to the
// front's; `peers`, when given, are taken instead of measuring them again.
// `cpus`, when given, is the front's CPU list (taskset -c), as on a machine
// of that many cores; the one-process peers use one core anyway.
Row JobsRow(const Tools& tools, const std::string& pdf, const std::vector<std::string>& selection,
            const std::string& what, const std::vector<std::string>& env = {}, const Row* peers = nullptr,
            const std::string& cpus = "");

// One front command with no output folder (e.g. -s 1 --dry-run), beside the
// peers' open and outline walk.
Row OpenRow(const Tools& tools, const std::string& pdf, const std::vector<std::string>& args, const std::string& what);

}  // namespace sheafbench
