// Pictures of pages for the viewer window, made on request with poppler's
// pdftoppm and kept in the window's folder of pictures (the channel is
// exchange/page_pictures.h). Each page is made once; a page that
// cannot be made is left unanswered, and the window shows its number.
#pragma once

#include <set>
#include <string>

#include "front/run/signal_watch.h"

namespace sheafcast {

class PageRenderer {
 public:
  // pdf: an absolute path; folder: where the pictures go (it exists).
  PageRenderer(std::string pdf, std::string folder, const SignalWatch& signals);

  // Makes the picture of page `page` (from 1). Bounded: pdftoppm is ended
  // when it takes longer than a page ever should. Throws Interrupted when a
  // watched signal arrives meanwhile; any other trouble only leaves the page
  // without a picture (said once on standard error).
  void Render(int page);
  // Another document (an absolute path): the pictures of the last one are
  // removed from the folder, and its pages will be made from this one.
  void ShowDocument(std::string pdf);

 private:
  std::string pdf_, folder_;
  const SignalWatch& signals_;
  std::set<int> failed_;  // pages that could not be rendered
  bool warned_ = false;
};

}  // namespace sheafcast
