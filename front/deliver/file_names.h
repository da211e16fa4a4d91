// The names of the jobs' files, both namings: after their pages
// (<stem>-job001-pages1-12.pdf, the default) and after their bookmarks'
// titles (--name title), in names that every file system a user copies them
// to accepts: Linux, Windows (NTFS, FAT), macOS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheafcast {

// The file's name without its folder and its last extension ("a/b.pdf" -> "b";
// ".pdf" stays ".pdf", as a hidden name with no extension).
std::string StemOf(const std::string& path);

// A job's number as both namings show it: zero-padded to the digits of the
// largest number (three at least), so that the names sort in job order.
std::string PaddedJobNumber(size_t number, size_t jobCount);

// The name after the job's pages; first and last numbered from 0, the name
// shows them from 1.
std::string JobFileName(const std::string& stem, size_t number, size_t jobCount, std::int32_t first, std::int32_t last);

// A title's part of a file name is at most this many bytes of UTF-8.
constexpr size_t kMaxStemBytes = 100;

// `title` made into a valid file name of its own (no folder), by these rules
// in turn: malformed UTF-8 becomes U+FFFD; control characters (C0, DEL, C1)
// and line or paragraph separators become spaces; the characters Windows
// forbids (< > : " / \ | ? *) become "_"; bidirectional overrides and
// isolates, which make a name display as something it is not, and the byte
// order mark are dropped; runs of spaces become one; leading and trailing
// spaces and trailing dots go (Windows drops them itself); a leading "-"
// becomes "_" so no program takes the name for an option; a reserved device
// name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, case-insensitive, also before an
// extension as in "con.txt") gets a "_" after it; the result is cut to
// kMaxStemBytes on a character boundary; an empty result (also from "." or
// "..") is "untitled".
std::string SafeFileStem(const std::string& title);

// The names made unique without regard to case, as on Windows and macOS: a
// name equal to an earlier one gets " (2)", " (3)", ... before its
// extension (the part from the last "."), the first unused number.
std::vector<std::string> UniqueFileNames(const std::vector<std::string>& names);

// The file names for --name title, one per job, in job order: titles[k] is
// the title of the bookmark that produced job k + 1. Each is
// "<n>-<stem>.pdf", n the job number zero-padded to the width of the job
// count (at least 3, so the names sort in job order), stem SafeFileStem of
// the title; unique as UniqueFileNames makes them.
std::vector<std::string> JobFileNames(const std::vector<std::string>& titles);

}  // namespace sheafcast
