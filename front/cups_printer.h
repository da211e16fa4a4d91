// A CUPS printer, through libcups: checked before the dialog, then given
// one job per print job, each its own PDF file holding only its pages.
#pragma once

#include <string>
#include <vector>

namespace sheafcast {

class CupsPrinter {
 public:
  // Throws Failure when the server has no such printer (or cannot be reached).
  explicit CupsPrinter(const std::string& name);
  // Cancels the jobs submitted so far unless Keep() was called: a run that
  // fails half way leaves no jobs of its own queued.
  ~CupsPrinter();
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Returns the request id ("Office-12"). Throws Failure when refused.
  std::string Submit(const std::string& file, const std::string& title);
  void Keep() { kept_ = true; }

 private:
  std::string name_;
  std::vector<int> submitted_;
  bool kept_ = false;
};

}  // namespace sheafcast
