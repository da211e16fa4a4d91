/*
 * Turns the window's open and password lines into documents shown, and answers each through a file
 * in the pages folder. ReadFile opens a PDF and yields opened, password wanted or refused; only an
 * opened one goes on to Take, which switches the run, the delivery, the renderer and the recent
 * files to it. OpenFirst must come before ReadFirst, which uses its password file, and both Serve
 * and ReadFirst before AnswerFirst, which needs the folder and the stored answer. A file waiting
 * for its password is remembered between lines with its request number.
 */
#include "front/window/window_documents.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "exchange/printable.h"
#include "exchange/test_holds.h"
#include "front/host/process_group.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"
#include "front/run/password_input.h"

namespace sheafcast {
namespace {

// A test's hold before reading (exchange/test_holds.h): bounded, and ended by the guard's exit.
void HoldForATest() {
  const char* marker = std::getenv(sheafexchange::kHoldReadingVariable);
  if (marker == nullptr || *marker == '\0') return;
  // Written before the wait starts, so the marker's appearance tells the test that the hold has
  // begun.
  std::ofstream(marker) << "held\n";
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(sheafexchange::kTestHoldBoundMs);
  while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Makes "/a/./b/../c" into "/a/c" by text alone, without resolving links. If the current folder
// cannot be had, the path comes back as it was given.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

WindowDocuments::WindowDocuments(Options& shown, PreparedRun& run, const SignalWatch& signals,
                                 const RunDeadline& deadline)
    : shown_(shown), run_(run), signals_(signals), deadline_(deadline), firstPath_(run.pdfPath) {}

std::string WindowDocuments::ShownName(const std::string& path) const {
  return path == firstPath_ && shown_.pdf == "-" ? std::string("-") : path;
}

// The password the window gave is tried where the terminal's would be; when
// the file asks for one more, its prompt goes to the window. Reading is
// guarded as a run's is: a signal ends the program at once, the host first.
WindowDocuments::Read WindowDocuments::ReadFile(const std::string& path, const std::string& passwordFile,
                                                const std::optional<std::string>& password) {
  const std::string shownName = ShownName(path);
  bool given = false;
  std::optional<std::string> prompt;
  const PasswordAsker ask = [&](const std::string& asked) -> std::optional<std::string> {
    // The window's password is handed out once. Being asked again means it did not open the file,
    // so the new prompt is kept and no password is given, which ends the attempts.
    if (password && !given) {
      given = true;
      return password;
    }
    prompt = asked;
    return std::nullopt;
  };
  Read read;
  try {
    read.pdf = OpenProtected(
        shownName, passwordFile,
        [&](const std::string& tried) {
          // The guard lives for one attempt only, so it covers the reading itself and not the
          // asking between attempts.
          const ExitGuard guard(signals_, deadline_, run_.temp.Path(), KillChildProcessGroups);
          if (!pagesDir_.empty()) HoldForATest();  // a file the window asked for
          OpenedPdf opened = OpenPdf(path, tried, shown_.quiet, shownName);
          // Reached only when OpenPdf did not throw, so this is the password that worked and not
          // merely the last one tried.
          read.password = tried;
          return opened;
        },
        ask);
    read.answer.kind = sheafexchange::OpenAnswer::Opened;
    read.answer.text = WhyOnlyForViewing(*read.pdf);
  } catch (const Failure& f) {
    // A recorded prompt is what tells a file that lacks its password from one that cannot be read
    // at all.
    read.answer.kind = prompt ? sheafexchange::OpenAnswer::Password : sheafexchange::OpenAnswer::Refused;
    read.answer.text = prompt ? *prompt : f.what();
  }
  // Stands after the try block, so an interruption leaves this method instead of being answered as
  // a refusal.
  signals_.ThrowIfArrived();
  return read;
}

// Needs a Read whose answer is Opened, since it takes the PDF out of it. The description is
// written before the run is touched: if that throws, the previous document stays the one shown and
// the caller answers with a refusal.
std::string WindowDocuments::Take(const std::string& path, Read& read) {
  OpenedPdf pdf = std::move(*read.pdf);
  const std::string shownName = ShownName(path);
  pdf.description.title = sheafexchange::Printable(shownName);  // valid UTF-8, whatever the file's name
  // The count gives each document its own description file, document-1.json and then
  // document-2.json, so an earlier one is not overwritten.
  std::string description = run_.temp.File("document-" + std::to_string(++documents_) + ".json");
  WriteFileWhole(description, sheafexchange::ToJson(pdf.description), Lasting::Scratch);
  run_.opened = std::move(pdf);  // the delivery holds this one, and now the new document
  shown_.pdf = shownName;
  if (delivery_ != nullptr) delivery_->DocumentReplaced();
  // The password is passed on here because Read wipes its own copy when it goes out of scope.
  if (renderer_ != nullptr) renderer_->ShowDocument(Absolute(path), read.password);
  else shownPassword_ = read.password;  // the command line's file: the renderer comes later
  // Standard input's copy is left out, as its path names no file the person chose.
  if (path != firstPath_ || shownName != "-") recent_.Opened(Absolute(path));
  WriteRecentFiles();
  return description;
}

void WindowDocuments::OpenFirst(const std::string& passwordFile) {
  passwordFile_ = passwordFile;
  // Kept in absolute form because Answer compares the window's first request with this very text.
  run_.host.open = Absolute(firstPath_);
}

bool WindowDocuments::ReadFirst() {
  Read read = ReadFile(firstPath_, passwordFile_, std::nullopt);
  // Recorded under the first request's number, so that the window's password line for it passes
  // the check in Answer.
  if (read.answer.kind == sheafexchange::OpenAnswer::Password) {
    awaiting_ = firstPath_;
    awaitingNumber_ = sheafexchange::kFirstOpenRequest;
  }
  if (read.answer.kind == sheafexchange::OpenAnswer::Opened) {
    try {
      read.answer.document = Take(firstPath_, read);
    } catch (const Failure& f) {
      read.answer = {sheafexchange::OpenAnswer::Refused, "", f.what()};
    }
  }
  firstAnswer_ = read.answer;
  return firstAnswer_.kind == sheafexchange::OpenAnswer::Opened;
}

void WindowDocuments::AnswerFirst() {
  Reply(sheafexchange::kFirstOpenRequest, firstAnswer_);
  firstAnswered_ = true;
}

void WindowDocuments::Serve(const std::string& pagesDir, PageRenderer& renderer, JobDelivery& delivery) {
  pagesDir_ = pagesDir;
  renderer_ = &renderer;
  delivery_ = &delivery;
  // Holds a password only if a protected first file was read before this call. The renderer keeps
  // its own, so the copy here is wiped right after.
  if (!shownPassword_.empty()) renderer.ShowDocument(Absolute(firstPath_), shownPassword_);
  ForgetPassword(shownPassword_);
  WriteRecentFiles();
}

void WindowDocuments::WriteRecentFiles() {
  // Before Serve there is no folder to write to; Serve calls this again once there is.
  if (pagesDir_.empty()) return;
  try {
    PutFileInPlace(pagesDir_ + "/" + sheafexchange::kRecentFilesFileName,
                   sheafexchange::RecentFilesText(recent_.List()), Lasting::Scratch);
  } catch (const Failure& f) {  // the menu only lacks them
    std::cerr << "sheafcast: " << sheafexchange::Printable(f.what()) << std::endl;
  }
}

void WindowDocuments::Reply(int number, const sheafexchange::OpenAnswer& answer) {
  if (answer.kind == sheafexchange::OpenAnswer::Refused)
    std::cerr << "sheafcast: " << sheafexchange::Printable(answer.text) << std::endl;
  try {
    PutFileInPlace(pagesDir_ + "/" + sheafexchange::OpenAnswerFileName(number), sheafexchange::OpenAnswerText(answer),
                   Lasting::Scratch);
  } catch (const Failure& f) {  // the window gives up waiting and says so
    std::cerr << "sheafcast: no answer to the window's File > Open: " << sheafexchange::Printable(f.what())
              << std::endl;
  }
}

// A line is tried as an open request, then as a password request. Both end in the same reading
// below, the second with the awaited file put in place of the password as the request's text.
bool WindowDocuments::Answer(const std::string& line) {
  using sheafexchange::OpenAnswer;
  std::optional<sheafexchange::OpenRequest> request = sheafexchange::ParseOpenLine(sheafexchange::kOpenRequest, line);
  std::optional<std::string> password;
  if (!request) {
    request = sheafexchange::ParseOpenLine(sheafexchange::kPasswordRequest, line);
    if (!request) {
      if (sheafexchange::LooksLike(sheafexchange::kOpenRequest, line))
        std::cerr << "sheafcast: the window's open line cannot be read: " << sheafexchange::Printable(line)
                  << std::endl;
      // A password line is never shown, not even when it cannot be read.
      return sheafexchange::LooksLike(sheafexchange::kOpenRequest, line) ||
             sheafexchange::LooksLike(sheafexchange::kPasswordRequest, line);
    }
    // The number ties a password to its file. If request 4 waits and request 5 then opens another
    // file, the wait is cleared, and a late password for 4 is refused rather than tried elsewhere.
    if (request->number != awaitingNumber_ || awaiting_.empty()) {
      Reply(request->number, {OpenAnswer::Refused, "", "no file was waiting for this password"});
      return true;
    }
    password = std::move(request->text);
    request->text = awaiting_;
  }
  // The window's request for the command line's file: answered already.
  if (!password && request->number == sheafexchange::kFirstOpenRequest && firstAnswered_ &&
      request->text == run_.host.open) {
    // Cleared so that just one line is passed over; opening the same file again later reads it
    // afresh.
    firstAnswered_ = false;
    return true;
  }
  const std::string path = request->text;
  // No password file here: the command line's belongs to its own file, and ReadFirst has used it.
  Read read = ReadFile(path, "", password);
  if (password) ForgetPassword(*password);
  // Whatever the outcome, the earlier wait is over. A wrong password sets it again just below
  // under this line's number, so the next try still matches.
  awaiting_.clear();
  awaitingNumber_ = 0;
  if (read.answer.kind == OpenAnswer::Password) {
    awaiting_ = path;
    awaitingNumber_ = request->number;
  }
  if (read.answer.kind == OpenAnswer::Opened) {
    try {
      read.answer.document = Take(path, read);
    } catch (const Failure& f) {
      read.answer = {OpenAnswer::Refused, "", f.what()};
    }
  }
  Reply(request->number, read.answer);
  return true;
}

}  // namespace sheafcast
