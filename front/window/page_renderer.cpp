#include "front/window/page_renderer.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "exchange/page_pictures.h"
#include "front/host/process_group.h"
#include "front/run/failure.h"
#include "front/run/file_writes.h"

namespace sheafcast {
namespace {

// Sharp enough for a window the size of a screen; a page takes a fraction of a second.
constexpr char kResolutionDpi[] = "110";
constexpr auto kRenderLimit = std::chrono::seconds(30);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

PageRenderer::PageRenderer(std::string pdf, std::string folder, const SignalWatch& signals)
    : pdf_(std::move(pdf)), folder_(std::move(folder)), signals_(signals) {}

void PageRenderer::ShowDocument(std::string pdf) {
  pdf_ = std::move(pdf);
  failed_.clear();
  warned_ = false;
  std::error_code ec;
  std::vector<std::filesystem::path> pictures;
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, 5, "page-") == 0 && name.size() > 9 && name.compare(name.size() - 4, 4, ".bmp") == 0)
      pictures.push_back(it->path());
  }
  for (const auto& picture : pictures) std::filesystem::remove(picture, ec);
}

void PageRenderer::Render(int page) {
  // A page asked for again after the window let its picture go is rendered
  // again; one that could not be rendered is not tried twice.
  const std::string picture = folder_ + "/" + sheafexchange::PictureFileName(page);
  if (page < 1 || failed_.count(page) || access(picture.c_str(), F_OK) == 0) return;
  const std::string prefix = folder_ + "/.render-" + std::to_string(page);
  const std::string pixmap = prefix + ".ppm";
  std::string why;
  {
    ProcessGroup pdftoppm({{"pdftoppm", "-f", std::to_string(page), "-l", std::to_string(page), "-r", kResolutionDpi,
                            "-singlefile", "-q", pdf_, prefix},
                           {}},
                          signals_.OriginalMask());
    // Quiet (-q), so nothing is written to the pipes it is given.
    const auto deadline = std::chrono::steady_clock::now() + kRenderLimit;
    int status = 0;
    while (!pdftoppm.Exited(&status)) {
      if (std::chrono::steady_clock::now() > deadline) {
        why = "pdftoppm took too long";
        break;
      }
      pollfd signal{signals_.Fd(), POLLIN, 0};
      poll(&signal, 1, 20);
      signals_.ThrowIfArrived();
    }
    if (why.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) why = "pdftoppm failed";
  }
  if (why.empty()) {
    try {  // put in place whole, so the window never reads half a picture
      PutFileInPlace(picture, sheafexchange::BitmapFromPixmap(ReadWhole(pixmap)), Lasting::Scratch);
    } catch (const std::invalid_argument& e) {
      why = e.what();
    } catch (const Failure& f) {  // a full disk, say
      why = f.what();
    }
  }
  std::remove(pixmap.c_str());
  if (!why.empty()) {
    failed_.insert(page);
    if (!warned_)
      std::cerr << "sheafcast: no picture of page " << page << " (" << why << "); the window shows its number\n";
    warned_ = true;
  }
}

}  // namespace sheafcast
