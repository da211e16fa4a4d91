/*
 * Lets the person choose printer, copies and options, and sends the choice to the front as a
 * numbered request. PrintSetup reads the printers file once through Offered, Ask runs the dialog
 * and sends the line, and LookForAnswer polls for the answer file. The choice waits in m_pending
 * and becomes m_current only when the front accepts it. Inside the dialog, a Dialog object on the
 * caller's stack holds the state: Init fills the box, FillForPrinter redoes the fields that depend
 * on the printer, and Take reads the result.
 */
#include "sheafhost/window/print_setup_dialog.h"

#include <commctrl.h>

#include <vector>

#include "sheafhost/window/answer_file.h"
#include "sheafhost/window/dialog_template.h"
#include "sheafhost/window/text.h"

namespace sheafwindow {

namespace {

using sheafexchange::JobOption;
using sheafexchange::PrinterChoice;
using sheafexchange::PrintersFile;
using sheafexchange::PrintSettings;

// What the person reads, in one place.
constexpr wchar_t kDialogTitle[] = L"Print Setup";
constexpr char kDefaultEntry[] = "Printer's default";
constexpr char kNotOffered[] = "(not offered by this printer)";
constexpr char kFilesIn[] = "Files in ";
constexpr char kDefaultMark[] = " (default)";
constexpr char kOtherOptions[] = "Other options: ";
constexpr char kNoPrinters[] = "No printers: ";
constexpr char kStatusHead[] = "Jobs go to ";

constexpr int kPrinterId = 100, kCopiesId = 101, kCopiesSpinId = 102, kCopiesRangeId = 103, kOtherId = 107,
              kNoteId = 108;
constexpr int kOptionIds[] = {104, 105, 106};  // sides, media, colour, as kOptions
// The index k is shared by kOptionIds, kOptions, Dialog::wanted and Dialog::values, so a new
// option needs its place in the same position everywhere and a higher kOptionCount.
const char* const kOptions[] = {sheafexchange::kSidesOption, sheafexchange::kMediaOption, sheafexchange::kColourOption};
constexpr int kOptionCount = 3;

// The value as the person reads it; an unknown keyword as it is.
std::string Shown(const std::string& value) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"one-sided", "One-sided"},
      {"two-sided-long-edge", "Long edge (two-sided)"},
      {"two-sided-short-edge", "Short edge (two-sided)"},
      {"color", "Colour"},
      {"monochrome", "Black and white"},
      {"auto", "Automatic"},
      {"auto-monochrome", "Automatic black and white"},
      {"bi-level", "Black and white, no grey"},
  };
  for (const auto& [keyword, words] : kWords)
    if (value == keyword) return words;
  // Printers may report keywords outside the table, paper sizes among them, and these are shown
  // unchanged.
  return value;
}

// The dialog's state: what it was opened with, what each option combo holds.
struct Dialog {
  Dialog(const PrintersFile& f, PrintSettings s) : file(f), start(std::move(s)) {}
  // A reference, so the printers file must outlive the dialog; pointers from PrinterAt lead into
  // it.
  const PrintersFile& file;
  PrintSettings start;
  // Changed only by Init and by the person's own pick. A value the present printer lacks is
  // therefore remembered and selected again when a printer that offers it is chosen.
  std::string wanted[kOptionCount];               // the value each option control is to show ("": the default)
  std::vector<std::string> values[kOptionCount];  // by combo entry
  std::vector<JobOption> others;                  // -o options with no control, kept as given
  PrintSettings chosen;
  bool ok = false;

  // Finds the printer by the index stored with the entry, not by the entry's position. The folder
  // entry stores -1, so it gives null just as an empty selection does.
  const PrinterChoice* PrinterAt(HWND box) const {
    HWND combo = GetDlgItem(box, kPrinterId);
    const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return nullptr;
    const LRESULT index = SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0);
    return index >= 0 && size_t(index) < file.printers.size() ? &file.printers[size_t(index)] : nullptr;
  }
};

void Add(HWND combo, const std::string& text, LPARAM data) {
  // The message returns the new entry's position, which is where the next line attaches the data.
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), data);
}

// The copies and the option combos for the printer chosen now (none: the folder).
void FillForPrinter(HWND box, Dialog& d) {
  const PrinterChoice* p = d.PrinterAt(box);
  const bool initial = p != nullptr && p->name == d.start.printer;
  // Without a printer the range is 1 to 1, which sets the copies to 1 and disables the field
  // below.
  const int lowest = p ? p->minCopies : 1, highest = p ? p->maxCopies : 1;
  SendDlgItemMessageW(box, kCopiesSpinId, UDM_SETRANGE32, WPARAM(lowest), LPARAM(highest));
  // An empty or unreadable field counts as 0 and is raised to the lowest number. With a range of 1
  // to 99, a typed 150 becomes 99.
  int copies = int(GetDlgItemInt(box, kCopiesId, nullptr, FALSE));
  copies = copies < lowest ? lowest : copies > highest ? highest : copies;
  SendDlgItemMessageW(box, kCopiesSpinId, UDM_SETPOS32, 0, LPARAM(copies));
  SetDlgItemInt(box, kCopiesId, UINT(copies), FALSE);
  const std::string range = p ? "(" + std::to_string(lowest) + " to " + std::to_string(highest) + ")" : "";
  SetDlgItemTextW(box, kCopiesRangeId, Wide(range).c_str());
  // A printer with a single possible number of copies leaves nothing to edit either.
  for (int id : {kCopiesId, kCopiesSpinId}) EnableWindow(GetDlgItem(box, id), p != nullptr && highest > lowest);

  for (int k = 0; k < kOptionCount; ++k) {
    HWND combo = GetDlgItem(box, kOptionIds[k]);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    d.values[k].clear();
    const sheafexchange::PrinterOption* option = p ? p->Option(kOptions[k]) : nullptr;
    if (option == nullptr) {
      // The entry only explains why the combo is disabled. ValueIn gives an empty value for a
      // disabled combo, so no option is sent, while d.wanted keeps its value.
      Add(combo, p ? kNotOffered : "", -1);
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
      EnableWindow(combo, FALSE);
      continue;
    }
    EnableWindow(combo, TRUE);
    // Entry 0 is the printer's default, stored as an empty value, so the supported values start at
    // index 1.
    d.values[k].push_back("");
    // A default of "color" reads "Printer's default (Colour)"; with no default reported the
    // brackets are left out.
    Add(combo, std::string(kDefaultEntry) + (option->byDefault.empty() ? "" : " (" + Shown(option->byDefault) + ")"),
        0);
    for (const std::string& v : option->supported) {
      d.values[k].push_back(v);
      Add(combo, Shown(v), LPARAM(d.values[k].size() - 1));
    }
    // Zero means both that the default is wanted and that the wanted value was not found, so the
    // step after the loop also checks that d.wanted is not empty.
    size_t select = 0;
    for (size_t i = 1; i < d.values[k].size(); ++i)
      if (d.values[k][i] == d.wanted[k]) select = i;
    // A value given on the command line by another name ("A4") stays as given for its printer.
    if (select == 0 && !d.wanted[k].empty() && initial) {
      // With two supported values the list holds indexes 0 to 2, and the value given becomes 3.
      // Other printers fall back to their default, since the name may mean nothing to them.
      d.values[k].push_back(d.wanted[k]);
      Add(combo, Shown(d.wanted[k]), LPARAM(d.values[k].size() - 1));
      select = d.values[k].size() - 1;
    }
    // The combo's entries keep their order; find the one holding `select`.
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
      if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == LRESULT(select))
        SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
  }
}

// Gives an empty string for the default, for a disabled combo and for no selection; Take reads all
// three as no option to send.
std::string ValueIn(HWND box, const Dialog& d, int k) {
  HWND combo = GetDlgItem(box, kOptionIds[k]);
  if (!IsWindowEnabled(combo)) return "";
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return "";
  const LRESULT index = SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0);
  return index >= 0 && size_t(index) < d.values[k].size() ? d.values[k][size_t(index)] : "";
}

void Init(HWND box, Dialog& d) {
  HWND printers = GetDlgItem(box, kPrinterId);
  for (size_t i = 0; i < d.file.printers.size(); ++i) {
    const PrinterChoice& p = d.file.printers[i];
    Add(printers, p.name + (p.isDefault ? kDefaultMark : ""), LPARAM(i));
  }
  // The folder is offered as one more entry after the printers, and only if the file names one.
  if (!d.file.folder.empty()) Add(printers, kFilesIn + d.file.folder, -1);
  const LRESULT count = SendMessageW(printers, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT index = SendMessageW(printers, CB_GETITEMDATA, WPARAM(i), 0);
    // The folder entry has an empty name, so settings without a printer select it.
    const std::string name = index >= 0 ? d.file.printers[size_t(index)].name : "";
    if (name == d.start.printer) SendMessageW(printers, CB_SETCURSEL, WPARAM(i), 0);
  }
  // Goes in before FillForPrinter, which reads the number back from the field and fits it to the
  // printer's range.
  SetDlgItemInt(box, kCopiesId, UINT(d.start.copies), FALSE);
  // Splits the starting options: those with a combo go to d.wanted, where a repeated name keeps
  // its last value, and the rest go to d.others in their order.
  for (const JobOption& o : d.start.options) {
    bool controlled = false;
    for (int k = 0; k < kOptionCount; ++k)
      if (o.first == kOptions[k]) {
        d.wanted[k] = o.second;
        controlled = true;
      }
    if (!controlled) d.others.push_back(o);
  }
  std::string others;
  for (const JobOption& o : d.others) others += (others.empty() ? "" : " ") + o.first + "=" + o.second;
  SetDlgItemTextW(box, kOtherId, Wide(others.empty() ? "" : kOtherOptions + others).c_str());
  SetDlgItemTextW(box, kNoteId, Wide(d.file.noPrinters.empty() ? "" : kNoPrinters + d.file.noPrinters + ".").c_str());
  // Comes last because it needs the selected printer, the copies field and d.wanted already set.
  FillForPrinter(box, d);
}

// Reads the choice into d.chosen; false (the copies field selected) when it cannot be taken.
bool Take(HWND box, Dialog& d) {
  const PrinterChoice* p = d.PrinterAt(box);
  // Starts from fresh settings on each try, so nothing remains from an attempt that was turned
  // down.
  d.chosen = PrintSettings{};
  // The folder takes no copies and no options, so the fresh settings are the whole answer;
  // d.others is not added either.
  if (p == nullptr) return !d.file.folder.empty();
  BOOL number = FALSE;
  const int copies = int(GetDlgItemInt(box, kCopiesId, &number, FALSE));
  // The spin control limits only its own steps, while the edit accepts any digits, so the typed
  // number is checked here.
  if (!number || copies < p->minCopies || copies > p->maxCopies) {
    MessageBeep(MB_ICONWARNING);
    SetFocus(GetDlgItem(box, kCopiesId));
    SendDlgItemMessageW(box, kCopiesId, EM_SETSEL, 0, -1);
    return false;
  }
  d.chosen.printer = p->name;
  d.chosen.copies = copies;
  // Only values picked explicitly are sent; for the rest the printer keeps its own default.
  for (int k = 0; k < kOptionCount; ++k)
    if (const std::string v = ValueIn(box, d, k); !v.empty()) d.chosen.options.push_back({kOptions[k], v});
  // Options without a control follow unchanged, so opening the dialog and pressing OK does not
  // lose them.
  d.chosen.options.insert(d.chosen.options.end(), d.others.begin(), d.others.end());
  return true;
}

INT_PTR CALLBACK Proc(HWND box, UINT m, WPARAM wp, LPARAM lp) {
  // Null until WM_INITDIALOG stores it. That case therefore uses lp, and WM_COMMAND messages from
  // controls still being set up are passed over.
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (m) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(box, DWLP_USER, lp);
      Init(box, *reinterpret_cast<Dialog*>(lp));
      CentreOverOwner(box);
      SetFocus(GetDlgItem(box, kPrinterId));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (d == nullptr) break;
      // Windows sends this for the person's choice and not for CB_SETCURSEL, so refilling the
      // combos does not lead back here or overwrite d.wanted.
      if (LOWORD(wp) == kPrinterId && HIWORD(wp) == CBN_SELCHANGE) {
        FillForPrinter(box, *d);
        return TRUE;
      }
      for (int k = 0; k < kOptionCount; ++k)
        if (LOWORD(wp) == kOptionIds[k] && HIWORD(wp) == CBN_SELCHANGE) {
          d->wanted[k] = ValueIn(box, *d, k);
          return TRUE;
        }
      // Take runs within the helper and its result goes into d->ok; AskForSettings returns
      // settings only if that is true.
      if (EndOnOkOrCancel(box, wp, [&] { return d->ok = Take(box, *d); })) return TRUE;
      break;
  }
  return FALSE;
}

// The dialog over `owner`; the settings chosen, or nothing for Cancel.
std::optional<PrintSettings> AskForSettings(HWND owner, const PrintersFile& file, const PrintSettings& start) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
  // The up-down class must be registered before the box is created, or a dialog template that
  // names it fails.
  InitCommonControlsEx(&controls);
  constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  DialogTemplate t(kDialogTitle, 250, 148);
  t.Control(L"STATIC", SS_LEFT, 7, 9, 50, 10, -1, L"&Printer:");
  t.Control(L"COMBOBOX", kCombo, 60, 7, 183, 120, kPrinterId, L"");
  t.Control(L"STATIC", SS_LEFT, 7, 27, 50, 10, -1, L"&Copies:");
  t.Control(L"EDIT", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 25, 40, 12, kCopiesId, L"");
  // UDS_AUTOBUDDY pairs the spin control with the control created just before it, so this line
  // must directly follow the copies edit. Its size is zero because UDS_ALIGNRIGHT places it
  // against that edit.
  t.Control(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0,
            0, kCopiesSpinId, L"");
  t.Control(L"STATIC", SS_LEFT, 106, 27, 137, 10, kCopiesRangeId, L"");
  t.Control(L"STATIC", SS_LEFT, 7, 45, 50, 10, -1, L"&Two-sided:");
  t.Control(L"COMBOBOX", kCombo, 60, 43, 183, 120, kOptionIds[0], L"");
  t.Control(L"STATIC", SS_LEFT, 7, 63, 50, 10, -1, L"Paper si&ze:");
  t.Control(L"COMBOBOX", kCombo, 60, 61, 183, 120, kOptionIds[1], L"");
  t.Control(L"STATIC", SS_LEFT, 7, 81, 50, 10, -1, L"Co&lour:");
  t.Control(L"COMBOBOX", kCombo, 60, 79, 183, 120, kOptionIds[2], L"");
  // Long option lists are cut with an ellipsis, and ampersands in them are shown as they are.
  t.Control(L"STATIC", SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 7, 99, 236, 10, kOtherId, L"");
  t.Control(L"STATIC", SS_LEFT | SS_NOPREFIX, 7, 111, 236, 10, kNoteId, L"");
  t.OkCancel(243, 127);
  Dialog d(file, start);
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc, reinterpret_cast<LPARAM>(&d));
  if (!d.ok) return std::nullopt;
  return d.chosen;
}

}  // namespace

const char* const PrintSetup::kAlertTitle = "Print Setup";

PrintSetup::PrintSetup(std::string printersFile, std::string pagesDir, std::string jobsWhere, Say say)
    : m_printersFile(std::move(printersFile)),
      m_pagesDir(std::move(pagesDir)),
      m_where(std::move(jobsWhere)),
      m_say(std::move(say)) {}

bool PrintSetup::Offered() {
  // The file is read until it parses once; after that m_printers is kept and no later call touches
  // the file.
  if (!m_printers && !m_printersFile.empty()) {
    // Not there yet: looked for again next time.
    const std::string text = ReadAnswerFile(m_printersFile);
    try {
      // Text that does not parse throws and leaves m_printers empty, so it counts as not there
      // yet.
      if (!text.empty()) m_printers = sheafexchange::PrintersFileFromJson(nlohmann::json::parse(text));
    } catch (const std::exception&) {
    }
    // Runs only on the call that loaded the file; later on m_current holds what the front has
    // accepted.
    if (m_printers) m_current = m_printers->current;
  }
  return m_printers && !m_pagesDir.empty() && m_say && (!m_printers->printers.empty() || !m_printers->folder.empty());
}

bool PrintSetup::Ask(HWND owner) {
  // One request at a time: m_pending has room for a single choice, and a second would replace the
  // one still being answered.
  if (!Offered() || Waiting()) return false;
  const std::optional<PrintSettings> chosen = AskForSettings(owner, *m_printers, m_current);
  // OK without a change sends nothing and gives the same result as Cancel.
  if (!chosen || *chosen == m_current) return false;
  const std::string line = sheafexchange::PrintSetupLine(m_requests + 1, *chosen);
  if (line.empty()) return false;  // what cannot be sent, the front could not take either
  m_pending = *chosen;
  // The number is taken only once there is a line to send, so a choice that cannot be sent uses
  // none.
  m_waitingFor = ++m_requests;
  m_sentAt = GetTickCount();
  m_say(line);
  return true;
}

PrintSetup::Outcome PrintSetup::LookForAnswer() {
  if (!Waiting()) return {};
  // The number in the file name keeps a late answer to an earlier request from being taken for
  // this one.
  const std::string path = m_pagesDir + "\\" + sheafexchange::PrintSetupAnswerFileName(m_waitingFor);
  const std::optional<sheafexchange::PrintSetupAnswer> answer =
      sheafexchange::ParsePrintSetupAnswer(ReadAnswerFile(path));
  if (!answer) {
    // No answer yet is the normal case, and an empty Outcome tells the caller to look again later.
    if (GetTickCount() - m_sentAt < sheafexchange::kPrintSetupAnswerMs) return {};
    m_waitingFor = 0;
    return {Outcome::NoAnswer,
            "The front did not answer within " + std::to_string(sheafexchange::kPrintSetupAnswerMs / 1000) +
                " seconds. The jobs still go to " + m_where + ".",
            ""};
  }
  DeleteFileA(path.c_str());
  m_waitingFor = 0;
  // m_current and m_where are left alone on a refusal, so the next dialog opens with the settings
  // still in force.
  if (!answer->accepted)
    return {Outcome::Refused, "Not taken: " + answer->text + "\n\nThe jobs still go to " + m_where + ".", ""};
  m_current = m_pending;
  // Replaced before the status text is built, which names the new destination.
  m_where = answer->text;
  return {Outcome::Accepted, kStatusHead + sheafexchange::SettingsInWords(m_where, m_current), m_where};
}

}  // namespace sheafwindow
