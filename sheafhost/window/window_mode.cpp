/*
 * Sets up the window mode's command line and runs the viewer window over a host until a person
 * closes it. RunWindowMode completes the options, then links a face over the host's viewer, a
 * window over that face and an observer on the host's tables. The module can only load once the
 * window exists, because it is handed the window's handle, and the window is shown only after
 * loading has succeeded. A step that fails returns 1, so the message loop never starts.
 */
#include "sheafhost/window/window_mode.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "exchange/host_invocation.h"
#include "exchange/test_holds.h"
#include "sheafhost/window/model_face.h"

namespace sheafwindow {

// Each option is bound by reference to a field of options, which must therefore outlive the
// parsing by app; an option that is not given leaves its field's default.
void AddWindowModeOptions(CLI::App& app, WindowModeOptions& options) {
  app.add_flag(sheafexchange::kHostWindow, options.window,
               "open the viewer window for a person: select in its bookmarks pane, print from its menus, close it; "
               "each command's jobs go to --jobs-out with its number (jobs-1.json, ...) and a \"jobs N FILE\" line");
  app.add_option(sheafexchange::kHostPagesDir, options.pagesDir,
                 "with --window: folder of page pictures page-N.bmp, each asked for once by a \"render N\" line");
  app.add_option(sheafexchange::kHostJobsWhere, options.jobsWhere,
                 "with --window: where the jobs go, as its status bar says it");
  app.add_flag(sheafexchange::kHostDeliveryAnswers, options.deliveryAnswers,
               "with --window and --pages-dir: after each command's \"jobs\" line, follow the front's answers there "
               "until its jobs are written, and ask it there to stop");
  app.add_option(
      sheafexchange::kHostPrinters, options.printers,
      "with --window: the printers file File > Print Setup... offers, read once it is there; each choice is a "
      "\"print-setup\" line, answered in --pages-dir");
  app.add_option(sheafexchange::kHostViewOnly, options.viewOnly,
                 "with --window and --document: the document may only be viewed, and this says why");
  app.add_option(sheafexchange::kHostOpen, options.open,
                 "with --window and no --document: once the window shows, ask the front for this PDF as "
                 "File > Open... does (an \"open\" line, answered in --pages-dir)");
}

int RunWindowMode(sheafhost::Host& host, const std::string& module, ViewerWindowOptions options, std::string* error) {
  // A caller's own sink is kept and stdout's mode then stays as it was; in text mode the C runtime
  // would write each "\n" as "\r\n".
  if (!options.say) {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone, as the front reads them
    options.say = [](const std::string& line) {
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);  // the front acts on each line as it comes
    };
  }
  options.holdPrintAtJob = sheafexchange::TestHoldAtJob(sheafexchange::kHoldPrintAtJobVariable);
  ModelFace face(host.Viewer(), [&host](bool stop) { host.Tables().StopPrinting(stop); });
  // The status bar's summary and the tooltips: the command run out of sight, once the module is loaded.
  options.preview.preview = [&host, &module] { return sheafhost::RunPreview(host, GetModuleHandleA(module.c_str())); };
  // The module's handle is looked up on each call, because the module is not loaded yet when these
  // callbacks are made.
  options.preview.alone = [&host, &module](int b) {
    return sheafhost::PreviewAlone(host, GetModuleHandleA(module.c_str()), b);
  };
  // The window takes its options by value, so they must be complete by here.
  ViewerWindow window(face, options);
  if (!window.Create(error)) return 1;
  NoticeAfterEachCall noticing(face);
  host.Tables().SetCallObserver(&noticing);
  // Declared after noticing and so destroyed before it: on every return the tables drop their
  // pointer while the observer still exists.
  struct Unobserve {
    sheafhost::Host& host;
    ~Unobserve() { host.Tables().SetCallObserver(nullptr); }
  } unobserve{host};

  host.Module().SetMainWindow(window.Handle());
  if (!host.LoadModule(module, error)) return 1;
  std::string failedStep;
  if (!host.RunLoading(&failedStep)) {
    if (error) *error = "the module refused to load (" + failedStep + ")";
    return 1;
  }
  window.Refresh();
  window.Show();  // only now: what a person chooses is there
  return window.Run();
}

}  // namespace sheafwindow
