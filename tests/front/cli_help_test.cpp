// The manual page and the bash completion beside the program are generated
// from the option table; the kept copies in front/ must be current, and the
// completion must complete in a real bash.
#include <cstdio>
#include <string>

#include "cli_front_test.h"

namespace clitest {
namespace {

TEST(HelpTest, KeptManualPageAndCompletionAreTheGeneratedOnes) {
  for (const char* file : {"sheafcast.1", "sheafcast.bash-completion"}) {
    const std::string kept = ReadWhole(std::string(SHEAFCAST_SOURCE_DIR) + "/front/" + file);
    const std::string generated = ReadWhole(std::string(SHEAFCAST_BIN_DIR) + "/" + file);
    ASSERT_FALSE(generated.empty()) << file;
    EXPECT_EQ(kept, generated) << "front/" << file
                               << " is not the generated one: build the target update_sheafcast_docs";
  }
}

// What the completion offers for the words typed so far (the last one being completed).
std::string Completions(const std::vector<std::string>& words) {
  const Scratch scratch;
  std::string array;
  for (const std::string& w : words) array += " \"" + w + "\"";
  WriteWhole(scratch / "complete.sh", "source \"" + std::string(SHEAFCAST_BIN_DIR) +
                                          "/sheafcast.bash-completion\"\nCOMP_WORDS=(" + array +
                                          ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_sheafcast\n"
                                          "echo \"${COMPREPLY[*]}\"\n");
  FILE* bash = popen(("bash --norc " + (scratch / "complete.sh")).c_str(), "r");
  std::string out;
  if (bash == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, bash)) > 0;) out.append(buffer, n);
  pclose(bash);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(HelpTest, CompletionOffersTheTablesOptionsAndValues) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"sheafcast", "--na"}, "--name"},
      {{"sheafcast", "--dr"}, "--dry-run"},
      {{"sheafcast", "--name", ""}, "pages title"},
      {{"sheafcast", "--level", "1"}, "1"},
      {{"sheafcast", "--match", ""}, ""},
  };
  for (const auto& [words, offered] : cases) EXPECT_EQ(Completions(words), offered) << ::testing::PrintToString(words);
}

TEST(HelpTest, HelpShowsEveryOptionWithItsDefault) {
  const RunResult help = RunSheafcast({"--help"});
  ASSERT_EQ(help.code, 0) << help.err;
  EXPECT_THAT(help.out, ::testing::HasSubstr("(default: sheafcast-jobs)"));
  EXPECT_THAT(help.out, ::testing::HasSubstr("--timeout SECONDS"));
}

}  // namespace
}  // namespace clitest
