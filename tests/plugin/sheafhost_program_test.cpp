// sheafhost.exe run as a child process, as the front runs it: on document
// descriptions it must refuse (each refusal is exit code 2 and one line
// "sheafhost: ..." on standard error), and --alone, the range of each
// bookmark selected alone.
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/document_description.h"

#include "sheafhost/lib/program_paths.h"

namespace {

struct Outcome {
  DWORD exitCode = 0;
  std::string stderrText;
};

// Runs sheafhost.exe with `args`, its standard error captured; killed after a minute.
Outcome RunSheafhost(const std::string& args) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 16));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // Standard output to a file: Wine writes to its null device very slowly.
  const std::string outFile = sheafhost::BesideThisProgram("sheafhost-refusals.out");
  HANDLE nul =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE stdoutFile = CreateFileA(outFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = stdoutFile;
  si.hStdError = writeEnd;
  std::string command = "\"" + sheafhost::BesideThisProgram("sheafhost.exe") + "\" " + args;
  PROCESS_INFORMATION pi = {};
  Outcome out;
  const BOOL started =
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  CloseHandle(nul);
  EXPECT_TRUE(started) << command;
  if (started) {
    // Not read to the end of the pipe: a process Wine starts for the desktop
    // may inherit its other end and keep it open. A refusal's line fits in
    // the pipe's buffer, so the child never waits on it.
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
      TerminateProcess(pi.hProcess, 99);
      ADD_FAILURE() << "sheafhost.exe did not end";
    }
    char buf[512];
    DWORD available = 0, n = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0)
      out.stderrText.append(buf, n);
    GetExitCodeProcess(pi.hProcess, &out.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(readEnd);
  CloseHandle(stdoutFile);
  return out;
}

// A chain of `levels` bookmarks, each the only child of the one before.
std::string Nested(int levels) {
  std::string open, close;
  for (int i = 1; i < levels; ++i) {
    open += "{\"title\": \"L\", \"page\": 0, \"children\": [";
    close += "]}";
  }
  return "{\"pages\": 3, \"bookmarks\": [" + open + "{\"title\": \"L\", \"page\": 0}" + close + "]}";
}

struct Refusal {
  const char* name;
  std::string description;
  const char* args;    // after --document FILE
  const char* saying;  // part of the one line
};

class SheafhostRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SheafhostRefusals, OneLineAndExitCode2) {
  const Refusal& r = GetParam();
  const std::string file = sheafhost::BesideThisProgram(std::string("refusal-") + r.name + ".json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << r.description;
  }
  const Outcome o = RunSheafhost("--document \"" + file + "\" --yes " + r.args);
  DeleteFileA(file.c_str());
  EXPECT_EQ(o.exitCode, 2u) << o.stderrText;
  const std::string& e = o.stderrText;
  EXPECT_EQ(e.rfind("sheafhost: ", 0), 0u) << e;
  const size_t lineEnd = e.find_first_of("\r\n");
  ASSERT_NE(lineEnd, std::string::npos) << "one whole line: " << e;
  EXPECT_EQ(e.find_first_not_of("\r\n", lineEnd), std::string::npos) << "only one line: " << e;
  EXPECT_NE(e.find(r.saying), std::string::npos) << e;
}

const Refusal kRefusals[] = {
    {"SelectionPositionBeyond2To31", R"({"pages": 5, "bookmarks": [{"title": "A", "page": 0}],
      "select": ["4294967297"]})",
     "", "no bookmark at position 4294967297"},
    {"SelectionPositionBeyond2To31InALowerLevel", R"({"pages": 5, "bookmarks": [{"title": "A", "page": 0,
      "children": [{"title": "B", "page": 1}]}]})",
     "--select 1.2147483649", "no bookmark at position 1.2147483649"},
    {"PageCountBeyond2To31", R"({"pages": 4294967296, "bookmarks": []})", "", "page count is out of range"},
    {"PageCountJustBeyond2To31", R"({"pages": 2147483648})", "", "page count is out of range"},
    {"PageBeyond2To31", R"({"pages": 5, "bookmarks": [{"title": "A", "page": 2147483648}]})", "",
     "\"page\" is out of range"},
    {"PageBelowMinus2To31", R"({"pages": 5, "bookmarks": [{"title": "A", "page": -2147483649}]})", "",
     "\"page\" is out of range"},
    {"Nested20000LevelsDeep", Nested(20000), "", "nested deeper than"},
    {"Nested1001BookmarkLevels", Nested(1001), "", "nested deeper than"},
    {"NotJson", "{\"pages\": 3, ", "", "not a document description"},
    {"NoPageCount", R"({"bookmarks": []})", "", "no page count"},
    {"UnknownViewMove", R"({"pages": 5, "bookmarks": [{"title": "A", "view": "Sideways"}]})", "", "unknown \"view\""},
    {"ASelectedTitleWithControlsIsShownEscaped", R"({"pages": 5, "bookmarks": [{"title": "A", "page": 0}],
      "select": ["A\nB\u001b[2J"]})",
     "", R"(no bookmark "A\nB\x1B[2J")"},
};

INSTANTIATE_TEST_SUITE_P(Rows, SheafhostRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// The deepest tree allowed is read and listed, without recursion on either side.
TEST(SheafhostDepth, ATreeAtTheDepthLimitIsListed) {
  const std::string file = sheafhost::BesideThisProgram("depth-limit.json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Nested(1000);
  }
  const Outcome o = RunSheafhost("--document \"" + file + "\" --list");
  DeleteFileA(file.c_str());
  EXPECT_EQ(o.exitCode, 0u) << o.stderrText;
  EXPECT_EQ(o.stderrText, "");
}

// The worked example, plus a bookmark that leads nowhere and one that moves
// the view on by a page: each selected alone from the view the document
// opened with (page 0), the dialog answered OK.
TEST(SheafhostAlone, EveryBookmarkSelectedAloneInTheReport) {
  const std::string file = sheafhost::BesideThisProgram("alone.json");
  const std::string report = sheafhost::BesideThisProgram("alone-report.json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << R"({"pages": 20, "bookmarks": [
      {"title": "A", "page": 0, "children": [{"title": "A1", "page": 2},
        {"title": "A2", "page": 5, "children": [{"title": "A2a", "page": 6}, {"title": "A2b", "page": 8}]}]},
      {"title": "B", "page": 12, "children": [{"title": "B1", "page": 13}, {"title": "B2", "page": 13},
        {"title": "B3", "page": 11}]},
      {"title": "C", "page": 15, "children": [{"title": "nowhere"}, {"title": "on", "view": "NextPage"}]}],
      "select": ["A"]})";
  }
  const Outcome o = RunSheafhost("--document \"" + file + "\" --alone --jobs-out \"" + report + "\"");
  EXPECT_EQ(o.exitCode, 0u) << o.stderrText;
  std::ifstream in(report, std::ios::binary);
  const sheafexchange::JobReport r = sheafexchange::ParseJobReport(in);
  in.close();
  DeleteFileA(file.c_str());
  DeleteFileA(report.c_str());
  std::vector<std::pair<int, int>> alone;
  for (const sheafexchange::AloneRange& a : r.alone) alone.push_back({a.first, a.last});
  const std::vector<std::pair<int, int>> expected = {
      {0, 11},  {2, 4},   {5, 11},  {6, 7},   {8, 11},  // A, A1, A2, A2a, A2b
      {12, 14}, {13, 13}, {13, 13}, {11, 14},           // B, B1, B2, B3
      {15, 19}, {0, 0},   {1, 19}};                     // C; "nowhere" stays on page 0 and "on" follows it
  EXPECT_EQ(alone, expected);
  EXPECT_TRUE(r.jobs.empty()) << "the selection itself is not printed";
}

}  // namespace
