// A queue's PPD (its driver's options, as `lpoptions -l` lists them), read
// from the CUPS server over the front's own connection.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/deliver/cups_server.h"

typedef struct ppd_file_s ppd_file_t;

namespace sheafcast {

struct PpdOption {
  std::string keyword, text;         // "ColorModel", "Color Mode"
  std::vector<std::string> choices;  // in the PPD's order
  std::string marked;                // the default choice
};

class QueuePpd {
 public:
  // The queue's PPD, or nullptr when it has none (a raw or driverless queue).
  static std::unique_ptr<QueuePpd> Fetch(CupsServer& server, const std::string& queue);
  ~QueuePpd();
  QueuePpd(const QueuePpd&) = delete;
  QueuePpd& operator=(const QueuePpd&) = delete;

  // Every option, group by group, as lpoptions -l lists them.
  const std::vector<PpdOption>& Options() const { return options_; }
  // The option of that keyword (case-insensitive, as CUPS looks it up).
  const PpdOption* Find(const std::string& keyword) const;
  // The choice as the PPD spells it when the option takes `value`
  // (case-insensitive; "Custom.…" where the option has a custom choice).
  std::optional<std::string> Choice(const std::string& keyword, const std::string& value) const;

 private:
  explicit QueuePpd(ppd_file_t* ppd);
  ppd_file_t* ppd_;
  std::vector<PpdOption> options_;
};

}  // namespace sheafcast
