// The loading protocol, driven against the built module: the agreed version,
// setup's refusals, the thirteen imports with their version fallback, and the
// handshake.
#include <gmock/gmock.h>

#include <cstring>

#include "test_support.h"

using sheafhost::Call;
using sheafhost::Hex;
using sheafhost::kHostTables;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Filter for Ops that leaves only the table requests in the log.
const std::vector<std::string> kGetHFT = {"ASExtensionMgrGetHFT"};

std::string Request(const std::string& table, ASVersion v) {
  return "ASExtensionMgrGetHFT(" + table + ", " + Hex(v) + ")";
}

class LoadingTest : public ModuleTest {
 protected:
  // Goes through PlugInMain first, because setup is called with the version agreed there. Setup's
  // own answer is returned unchecked, so that tests can expect a refusal too.
  ASBool RunSetup() {
    ASUns32 agreed = 0;
    EXPECT_TRUE(host->Module().CallPlugInMain(kHandshakeVersion, &agreed));
    return host->Module().CallSetup(agreed);
  }
  // The tables through which calls were made, in order, without repeats.
  std::vector<std::string> TablesUsed() const {
    // Only neighbouring repeats are merged: calls through Core, Core, AcroSupport, Core give three
    // entries, Core, AcroSupport, Core. A return to an earlier table thus stays visible.
    std::vector<std::string> out;
    for (const Call& c : host->Log().Calls())
      if (out.empty() || out.back() != c.via) out.push_back(c.via);
    return out;
  }
};

struct AgreedCase {
  ASUns32 host, agreed;
};

TEST_F(LoadingTest, PlugInMainAgreesOnTheLowerOfTheHostsVersionAnd0x20000) {
  // The two largest versions check that the comparison is unsigned: read as signed numbers they
  // would be negative, and so the lower of the two. A host version of 0 is agreed to as 0 and
  // still answered with 1.
  const AgreedCase cases[] = {{0x1FFFF, 0x1FFFF},    {0x20000, 0x20000},    {0x70000, 0x20000},
                              {0x80000000, 0x20000}, {0xFFFFFFFF, 0x20000}, {0, 0}};
  for (const AgreedCase& c : cases) {
    SCOPED_TRACE(Hex(c.host));
    // A value that none of the cases expects, so an output left unwritten is noticed.
    ASUns32 agreed = 0xDEAD;
    EXPECT_EQ(host->Module().CallPlugInMain(c.host, &agreed), 1);
    EXPECT_EQ(agreed, c.agreed);
    EXPECT_NE(host->Module().SetupProc(), nullptr);
  }
  EXPECT_TRUE(host->Log().Calls().empty()) << "PlugInMain calls nothing of the host";
}

TEST_F(LoadingTest, SetupRefusesAnyHandshakeButExactly0x20000AndTouchesNothing) {
  struct Refusal {
    ASUns32 handshake, sdk;
  };
  // Each row puts just one of the two versions off 0x20000, once above and once below, so either
  // check missing from setup would let a row through.
  for (const Refusal& r :
       {Refusal{0x20001, 0x20000}, Refusal{0x10000, 0x20000}, Refusal{0x20000, 0x10000}, Refusal{0x20000, 0x20001}}) {
    SCOPED_TRACE(Hex(r.handshake) + " / " + Hex(r.sdk));
    ASUns32 agreed = 0;
    // The agreed version is not used in this loop, as each row passes setup its own pair.
    host->Module().CallPlugInMain(kHandshakeVersion, &agreed);
    EXPECT_EQ(host->Module().CallSetup(r.handshake, r.sdk), 0);
    EXPECT_EQ(host->Module().Sdk().handshakeCallback, nullptr);
    EXPECT_TRUE(host->Log().Calls().empty()) << "no host call is made";
  }
  // Nothing was recorded either: a later good setup starts from the SDK's Core.
  ASSERT_EQ(RunSetup(), 1);
  EXPECT_EQ(host->Log().Calls().front().via, "Core@sdk");
}

TEST_F(LoadingTest, SetupImportsThirteenTablesInOrderThenHandsBackTheHandshake) {
  ASSERT_EQ(RunSetup(), 1);

  // One request to learn the version and then one for each of the thirteen tables make fourteen.
  // AcroSupport therefore stands twice at the front, and the count of atoms below is fourteen as
  // well.
  std::vector<std::string> expected = {Request("AcroSupport", 0x60000)};  // learning AcroSupport's version
  for (const sheafhost::HostTable& table : kHostTables) expected.push_back(Request(table.name, table.minimum));
  EXPECT_THAT(host->Log().Ops(kGetHFT), ElementsAreArray(expected));

  // Each table's atom is asked for afresh, right before its request.
  EXPECT_EQ(host->Log().CountOf("ASAtomFromString"), 14u);
  // The SDK's Core serves until the imported Core replaces it.
  EXPECT_THAT(
      TablesUsed(),
      ElementsAre("Core@sdk", "AcroSupport@0x60000", "Core@sdk", "AcroSupport@0x60000", "Core@sdk",
                  "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000",
                  "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000",
                  "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000",
                  "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000",
                  "AcroSupport@0x60000", "Core@0x50000", "AcroSupport@0x60000", "Core@0x50000"));
  // In the sequence above each request is a turn through Core followed by one through AcroSupport,
  // so fourteen requests give 28 entries and this closing call the 29th. The SDK's Core serves the
  // first three turns, the third of which asks for Core itself.
  const Call& last = host->Log().Calls().back();
  EXPECT_EQ(last.Text(), "ASCallbackCreate(ext)");
  EXPECT_EQ(last.via, "Core@0x50000");
  EXPECT_EQ(reinterpret_cast<void*>(host->Module().Sdk().handshakeCallback),
            reinterpret_cast<void*>(host->Callbacks().Last()));
}

TEST_F(LoadingTest, HandshakeRegistersTheNameAndFourCallbacksInRecordOrder) {
  ASSERT_EQ(RunSetup(), 1);
  // Drops setup's calls so that the handshake's start at index 0: the atom first, then the
  // callbacks at 1 to 4.
  host->Log().Clear();
  ASSERT_EQ(host->Module().CallHandshake(0x20000), 1);

  EXPECT_THAT(host->Log().Ops(),
              ElementsAre("ASAtomFromString(\"Tarn:Sheafcast\")", "ASCallbackCreate(ext)", "ASCallbackCreate(ext)",
                          "ASCallbackCreate(ext)", "ASCallbackCreate(ext)"));
  // The log keeps results as text, so the atom is turned back into a number to compare it with the
  // record.
  EXPECT_EQ(host->Module().Handshake().extensionName, std::stoi(host->Log().Calls()[0].result));
  const PIHandshakeData_V0200& h = host->Module().Handshake();
  const ASCallback order[] = {h.exportHFTsCallback, h.importReplaceAndRegisterCallback, h.initCallback,
                              h.unloadCallback};
  // Callbacks are numbered from 1 in order of creation. Setup has made one and the handshake four,
  // so Count is 5 and the names run from cb2 (5 - 3 + 0) to cb5 (5 - 3 + 3).
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(host->Log().Calls()[1 + i].result, "cb" + std::to_string(host->Callbacks().Count() - 3 + i)) << i;
  EXPECT_EQ(reinterpret_cast<void*>(order[3]), reinterpret_cast<void*>(host->Callbacks().Last()));

  // Export, import-replace-register and unload only answer true, every time.
  host->Log().Clear();
  // The init callback is left out here because it does call the host, to add the menu items.
  for (int round = 0; round < 2; ++round)
    for (ASCallback cb : {h.exportHFTsCallback, h.importReplaceAndRegisterCallback, h.unloadCallback})
      EXPECT_EQ(host->Module().CallLifecycle(cb), 1);
  EXPECT_TRUE(host->Log().Calls().empty());
}

TEST_F(LoadingTest, HandshakeAtAnotherVersionLeavesTheRecordUntouched) {
  ASSERT_EQ(RunSetup(), 1);
  host->Log().Clear();
  PIHandshakeData_V0200 record;
  // With every byte set to a pattern, a write of zeros would show as clearly as any other.
  std::memset(&record, 0xA5, sizeof record);
  const PIHandshakeData_V0200 before = record;
  // The procedure behind the callback is called directly, so that the test can pass a version and
  // a record of its own.
  auto handshake = reinterpret_cast<PIHandshakeProcType>(
      sheafhost::CallbackRegistry::ProcedureOf(host->Module().Sdk().handshakeCallback));
  EXPECT_EQ(handshake(0x10000, &record), 0);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  EXPECT_TRUE(host->Log().Calls().empty());
}

TEST_F(LoadingTest, TheWholeProtocolLoadsTheModule) {
  std::string failed;
  EXPECT_TRUE(host->RunLoading(&failed)) << failed;
}

// ---- the version fallback, one host configuration per row ----------------------

struct ImportCase {
  // Also becomes the last part of the test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(sheafhost::Host&)> configure;
  bool setupAnswer;
  std::vector<std::string> requests;  // every ASExtensionMgrGetHFT, in order
};

// Expected requests of a setup that gets as far as the last table. A table not named in `changed`
// is asked for once, at its minimum; a named one gets the listed versions instead, at the same
// place. {"Core", {0x50000, 0x50001}} puts two Core lines where one would be. The learning request
// at the front is not affected.
std::vector<std::string> AllRequestsWith(std::vector<std::pair<std::string, std::vector<ASVersion>>> changed) {
  std::vector<std::string> out = {Request("AcroSupport", 0x60000)};
  for (const sheafhost::HostTable& t : kHostTables) {
    const std::string table = t.name;
    bool replaced = false;
    for (auto& [name, versions] : changed)
      if (name == table) {
        for (ASVersion v : versions) out.push_back(Request(table, v));
        replaced = true;
      }
    if (!replaced) out.push_back(Request(table, t.minimum));
  }
  return out;
}

class ImportFallbackTest : public LoadingTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFallbackTest, RequestsAndAnswer) {
  // The offers must be in place before setup runs, since its requests are answered from them.
  GetParam().configure(*host);
  EXPECT_EQ(RunSetup(), GetParam().setupAnswer ? 1 : 0);
  EXPECT_THAT(host->Log().Ops(kGetHFT), ElementsAreArray(GetParam().requests));
  // The handshake callback is handed over exactly when setup succeeds.
  EXPECT_EQ(host->Module().Sdk().handshakeCallback != nullptr, GetParam().setupAnswer);
}

// An offer pairs the version asked for with the version the table then reports, and kNoVersion
// means it reports none. The walk tries 0x50001, 0x50000, 0x40005 and 0x40000 in that order and
// stops at the first it can take, as the PDSysFont rows show after their direct request at
// 0x40000.
const ImportCase kImportCases[] = {
    {"NoAcroSupportAt0x60000",
     [](sheafhost::Host& h) {
       // This offer is never reached: the learning request asks at 0x60000 only, and setup ends
       // when that finds nothing.
       h.Tables().SetOffers("AcroSupport", {{0x50001, 0x50001}});
     },
     false,
     {Request("AcroSupport", 0x60000)}},
    {"AcroSupportReporting0x50000MakesNoDirectRequest",
     [](sheafhost::Host& h) {
       h.Tables().SetOffers("AcroSupport", {{0x60000, 0x50000}});
     },
     false,
     {Request("AcroSupport", 0x60000)}},
    {"AcroSupportWithoutVersionIsKeptAt0x50001AndLaterTablesWalk",
     [](sheafhost::Host& h) {
       // With no version known for AcroSupport, Core is not asked for directly at its minimum. Its
       // requests begin with the walk's first step, 0x50001.
       h.Tables().SetOffers("AcroSupport", {{0x60000, kNoVersion}});
       h.Tables().SetOffers("Core", {{0x50000, 0x50000}});
     },
     false,
     {Request("AcroSupport", 0x60000), Request("AcroSupport", 0x60000), Request("Core", 0x50001),
      Request("Core", 0x50000)}},
    {"TableReportingVersion0IsRecordedButFails",
     [](sheafhost::Host& h) {
       // A reported 0 differs from no version at all: it starts no walk, and setup ends without
       // asking for the later tables.
       h.Tables().SetOffers("PDModel", {{0x60000, 0}});
     },
     false,
     {Request("AcroSupport", 0x60000), Request("AcroSupport", 0x60000), Request("Core", 0x50000),
      Request("Cos", 0x60000), Request("PDModel", 0x60000)}},
    {"ReportedVersionBelowTheMinimumIsAccepted",
     [](sheafhost::Host& h) {
       // What counts is that the request at 0x60000 was answered; the lower version reported leads
       // to no second request.
       h.Tables().SetOffers("Cos", {{0x60000, 0x50000}});
     },
     true, AllRequestsWith({})},
    {"CoreFoundOnlyAt0x50001ByTheWalk",
     [](sheafhost::Host& h) {
       h.Tables().SetOffers("Core", {{0x50001, 0x50001}});
     },
     true, AllRequestsWith({{"Core", {0x50000, 0x50001}}})},
    {"CoreWithoutVersionIsTakenAgainByTheWalk",
     [](sheafhost::Host& h) {
       // The direct request does get a table, but one without a version, so the walk begins. It
       // finds nothing at 0x50001 and accepts the same table at 0x50000.
       h.Tables().SetOffers("Core", {{0x50000, kNoVersion}});
     },
     true, AllRequestsWith({{"Core", {0x50000, 0x50001, 0x50000}}})},
    {"AcroViewWithoutVersionIsKept",
     [](sheafhost::Host& h) {
       // Unlike Core in the row before, AcroView is taken without a version at once, with no walk.
       h.Tables().SetOffers("AcroView", {{0x60000, kNoVersion}});
     },
     true, AllRequestsWith({})},
    {"PDSysFontFoundAt0x40005ByTheWalk",
     [](sheafhost::Host& h) {
       h.Tables().SetOffers("PDSysFont", {{0x40005, 0x40005}});
     },
     true, AllRequestsWith({{"PDSysFont", {0x40000, 0x50001, 0x50000, 0x40005}}})},
    {"PDSysFontNowhereStopsAt0x40000",
     [](sheafhost::Host& h) {
       // The walk never goes below 0x40000, so the offer at 0x20003 stays unused. 0x40000 is asked
       // for twice, first directly and then as the walk's last step.
       h.Tables().SetOffers("PDSysFont", {{0x20003, 0x20003}});
     },
     false,
     {Request("AcroSupport", 0x60000), Request("AcroSupport", 0x60000), Request("Core", 0x50000),
      Request("Cos", 0x60000), Request("PDModel", 0x60000), Request("PDFEditWrite", 0x60000),
      Request("PDFEditRead", 0x60000), Request("PDSysFont", 0x40000), Request("PDSysFont", 0x50001),
      Request("PDSysFont", 0x50000), Request("PDSysFont", 0x40005), Request("PDSysFont", 0x40000)}},
    {"LastTableMissingFailsSetup", [](sheafhost::Host& h) { h.Tables().SetOffers("AcroColorHFT", {}); }, false,
     AllRequestsWith({})},
};

INSTANTIATE_TEST_SUITE_P(Rows, ImportFallbackTest, ::testing::ValuesIn(kImportCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

TEST_F(LoadingTest, FailedSetupLeavesTheSdkCoreInUse) {
  host->Tables().SetOffers("AcroSupport", {});
  ASSERT_EQ(RunSetup(), 0);
  // The atom and the request for AcroSupport both went through the SDK's Core and are merged into
  // one entry.
  EXPECT_THAT(TablesUsed(), ElementsAre("Core@sdk"));
}

TEST_F(LoadingTest, ImportedTablesServeTheCallsThatFollow) {
  // AcroView kept without a version and Core found by the walk: later calls go
  // through exactly those instances.
  host->Tables().SetOffers("Core", {{0x50001, 0x50001}});
  host->Tables().SetOffers("AcroView", {{0x60000, kNoVersion}});
  ASSERT_TRUE(host->RunLoading());
  // Without this flag the test would pass even if no menubar call had been made.
  bool sawView = false;
  for (const Call& c : host->Log().Calls()) {
    if (c.op == "AVAppGetMenubar") {
      EXPECT_EQ(c.via, "AcroView@0x60000");
      sawView = true;
    }
    // Picked out by its argument, because setup asks for other atoms through the SDK's Core before
    // the imported one is in use.
    if (c.op == "ASAtomFromString" && c.args == "\"Tarn:Sheafcast\"") {
      EXPECT_EQ(c.via, "Core@0x50001");
    }
  }
  EXPECT_TRUE(sawView);
}

}  // namespace
