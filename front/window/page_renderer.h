// Pictures of pages for the viewer window, made on request with poppler's
// pdftoppm and kept in the window's folder of pictures (the channel is
// exchange/page_pictures.h). Each page is made once; a page that
// cannot be made is left unanswered, and the window shows its number.
// A document opened with a password reaches pdftoppm one page at a time,
// decrypted, through a pipe (page_alone.h): never on disk, and the password
// never on a command line.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "front/host/process_group.h"
#include "front/run/signal_watch.h"
#include "front/window/page_alone.h"

namespace sheafcast {

class PageRenderer {
 public:
  // pdf: an absolute path; folder: where the pictures go (it exists).
  PageRenderer(std::string pdf, std::string folder, const SignalWatch& signals);
  ~PageRenderer();  // the password wiped
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  // Makes the picture of page `page` (from 1). Bounded: pdftoppm is ended
  // when it takes longer than a page ever should. Throws Interrupted when a
  // watched signal arrives meanwhile; any other trouble only leaves the page
  // without a picture (said once on standard error).
  void Render(int page);
  // Another document (an absolute path) and the password that opened it
  // (empty: none): the pictures of the last one are removed from the
  // folder, and its pages will be made from this one.
  void ShowDocument(std::string pdf, const std::string& password = "");

 private:
  // Gives the page to pdftoppm on its standard input; "" or why it could not.
  std::string FeedProtectedPage(int page, int input, std::chrono::steady_clock::time_point deadline);
  void ForgetDocumentPassword();

  std::string pdf_, folder_;
  std::string password_;              // what opened the document shown; empty: none
  std::unique_ptr<PageAlone> alone_;  // that document opened with it, once a page is wanted
  const SignalWatch& signals_;
  std::set<int> failed_;  // pages that could not be rendered
  bool warned_ = false;
};

}  // namespace sheafcast
