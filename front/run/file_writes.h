// Writing files so that a failure is never taken for success: every write,
// fsync and close is checked, and a failure names the file and the cause
// ("No space left on device"). Files that are renamed into place are made
// durable first (fsync the file, then its folder), as careful tools do.
#pragma once

#include <string>

namespace sheafcast {

// How long a written file is to last.
enum class Lasting {
  Durable,  // fsynced: it outlives the run, or is renamed into place for good
  Scratch,  // another program of this run reads it, then the temp folder goes:
            // every write and the close checked, no fsync to wait for
};

// Writes `bytes` as the whole of `path` (made or replaced, mode 0600), fsynced
// when Durable. Throws Failure "cannot write PATH (cause)"; what was begun of
// the file is removed.
void WriteFileWhole(const std::string& path, const std::string& bytes, Lasting lasting = Lasting::Durable);

// Writes `bytes` as a hidden partial file beside `path` (".NAME.partial"),
// then renames it over `path`, so that a reader never sees half of it;
// Durable also fsyncs the folder after the rename. Throws Failure ("cannot
// write ..." or "cannot put PATH in place (cause)"); no partial file is left.
void PutFileInPlace(const std::string& path, const std::string& bytes, Lasting lasting);

// fsyncs a folder, so that the names made in it last. Throws Failure.
void SyncFolder(const std::string& folder);

}  // namespace sheafcast
