// sheafhost: runs the plug-in module the way the viewer does.
#include <iostream>

#include "hostapp/host.h"
#include "hostapp/report.h"

// Exits with 0 only when the module was found and accepted loading; otherwise with 1 and the
// reason on standard error.
int main(int argc, char** argv) {
  std::string module = argc > 1 ? argv[1] : "Sheafcast.api";
  sheafhost::Host host;
  std::string error;
  if (!host.LoadModule(module, &error)) {
    std::cerr << "sheafhost: " << error << "\n";
    return 1;
  }
  std::string failed;
  const bool loaded = host.RunLoading(&failed);
  // Comes before the check, so a refused load is reported too.
  sheafhost::ReportLoading(host, std::cout);
  if (!loaded) {
    std::cerr << "sheafhost: the module refused to load at " << failed << "\n";
    return 1;
  }
  std::cout << "Module loaded.\n";
  sheafhost::ReportMenus(host, std::cout);
  return 0;
}
