// The password of an encrypted PDF: from a file (--password-file) or asked
// for where nobody sees it typed, never from the command line, where other
// users can read it in the process list. The opening tries the file without
// a password first, so a file encrypted with an empty user password is
// never asked about.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "front/run/pdf_reading.h"
#include "front/run/signal_watch.h"
#include "front/run/stop_guard.h"

namespace sheafcast {

// Asks for the password of the file named in `prompt`; nothing when it
// cannot ask (no terminal, no window) or the person gave none.
using PasswordAsker = std::function<std::optional<std::string>(const std::string& prompt)>;

// Tries `open` with a password until one opens the file.
using PdfOpener = std::function<OpenedPdf(const std::string& password)>;

// The first line of `path`, without its line end. Throws Failure when it
// cannot be read, is empty or is too long to be a password.
std::string ReadPasswordFile(const std::string& path);

// Opens `path` (named in the messages): with the password of
// `passwordFile` when given; else without one and, when the file needs one,
// with what `ask` answers, three tries at most. Throws Failure (exit 1) for
// a password that does not open the file or none given.
OpenedPdf OpenProtected(const std::string& path, const std::string& passwordFile, const PdfOpener& open,
                        const PasswordAsker& ask);

// Asks on the controlling terminal, which does not show what is typed, and
// is restored however the wait ends. Nothing when standard input is not a
// terminal, there is no controlling terminal, or this process is not in its
// foreground. A signal while it waits throws
// Interrupted, the deadline's passing its Failure.
PasswordAsker TerminalAsker(const SignalWatch& signals, const RunDeadline& deadline);

}  // namespace sheafcast
