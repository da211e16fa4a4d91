// The manual page and the bash completion beside the program know every
// option "sheafcast --help" shows, and offer none it does not take.
#include <regex>
#include <set>

#include "cli_front_test.h"

namespace clitest {
namespace {

std::set<std::string> LongOptions(const std::string& text) {
  std::set<std::string> found;
  const std::regex option("--([a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

TEST(HelpTest, ManualPageAndCompletionMatchTheHelp) {
  const RunResult help = RunSheafcast({"--help"});
  ASSERT_EQ(help.code, 0) << help.err;
  const std::set<std::string> options = LongOptions(help.out);
  ASSERT_TRUE(options.count("select") && options.count("dry-run")) << help.out;

  // roff writes a hyphen as "\-".
  const std::string manual =
      std::regex_replace(ReadWhole(std::string(SHEAFCAST_BIN_DIR) + "/sheafcast.1"), std::regex(R"(\\-)"), "-");
  const std::string completion = ReadWhole(std::string(SHEAFCAST_BIN_DIR) + "/sheafcast.bash-completion");
  const std::set<std::string> inManual = LongOptions(manual), inCompletion = LongOptions(completion);
  for (const std::string& o : options) {
    EXPECT_TRUE(inManual.count(o)) << "--" << o << " is not in the manual page";
    EXPECT_TRUE(inCompletion.count(o)) << "--" << o << " is not in the completion";
  }
  for (const std::string& o : inCompletion) EXPECT_TRUE(options.count(o)) << "the completion offers --" << o;
  for (const std::string& o : inManual) EXPECT_TRUE(options.count(o)) << "the manual page names --" << o;
}

}  // namespace
}  // namespace clitest
