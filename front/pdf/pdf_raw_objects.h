// Reading objects' values token by token from the file's bytes, without
// the library making an object of each: a tree of a million entries costs
// the library a dictionary per entry (hundreds of bytes each), and a
// forked writer that touches them a private copy; read here, it costs what
// the entries say. Whatever is not plain (a bad token, an object not where
// the table puts it, an encrypted string) throws RawUnreadable, and the
// caller reads that part the library's way.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sheafpdf {

struct RawUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One value, or the start or end of a container.
struct RawValue {
  enum Kind { Null, Bool, Integer, Real, Name, String, Reference, ArrayStart, DictionaryStart, End };
  Kind kind = Null;
  std::string text;       // a name (with its '/'), a string's bytes, a number or bool as written
  long long integer = 0;  // an Integer's value
  QPDFObjGen reference;   // a Reference's object
  bool Scalar() const { return kind != Reference && kind != ArrayStart && kind != DictionaryStart && kind != End; }
};

class RawObjects;

// Reads one object's value: Next gives its values in order; after an
// ArrayStart or DictionaryStart come the container's values (a
// dictionary's keys and values alternating) and an End.
class RawCursor {
 public:
  RawValue Next();
  // Past the end of the container whose start Next just gave.
  void SkipContainer();
  // Reads the value Next just gave, when it is a container, to its end.
  void Skip(const RawValue& value);

 private:
  friend class RawObjects;
  RawCursor(std::shared_ptr<InputSource> input, std::shared_ptr<Buffer> keep, qpdf_offset_t at)
      : input_(std::move(input)), keep_(std::move(keep)), at_(at), tokenizer_(std::make_unique<QPDFTokenizer>()) {
    tokenizer_->allowEOF();
  }
  QPDFTokenizer::Token Read();

  std::shared_ptr<InputSource> input_;
  std::shared_ptr<Buffer> keep_;              // an object stream's bytes, while read
  qpdf_offset_t at_;                          // where the next token starts: cursors may share one input
  std::unique_ptr<QPDFTokenizer> tokenizer_;  // held: the library's cannot be moved
  std::deque<QPDFTokenizer::Token> ahead_;    // read to tell a number from a reference
};

// The document's objects as its file holds them. Short-lived: it keeps a
// copy of the cross-reference table and the object stream last read.
class RawObjects {
 public:
  // `file` is what the library reads `pdf` from; null reads nothing here.
  RawObjects(QPDF& pdf, std::shared_ptr<InputSource> file);

  // A cursor at the start of object `id`'s value.
  RawCursor Open(QPDFObjGen id);
  // A cursor over a direct object, written out by the library.
  static RawCursor OverText(const std::string& text);
  // Sorting objects by this reads them fastest: each object stream once.
  std::pair<std::uint64_t, std::uint64_t> Place(QPDFObjGen id);

 private:
  struct Entry {
    int generation = 0;
    int type = 0;             // 1: at an offset, 2: in an object stream
    qpdf_offset_t where = 0;  // the offset, or the stream's number
    int index = 0;            // its index in the stream
  };
  const Entry& Find(QPDFObjGen id);
  void LoadStream(int number);

  QPDF& pdf_;
  std::shared_ptr<InputSource> file_;
  bool encrypted_ = false;
  bool indexed_ = false;
  std::vector<Entry> table_;  // by object number
  int streamNumber_ = 0;      // the object stream loaded
  std::shared_ptr<Buffer> streamBytes_;
  std::shared_ptr<InputSource> streamInput_;
  std::vector<std::pair<int, qpdf_offset_t>> streamObjects_;  // number, offset from the first
};

}  // namespace sheafpdf
