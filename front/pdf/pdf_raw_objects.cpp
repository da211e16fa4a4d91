/*
 * Turns an object's bytes into a run of values without building library objects. An id is looked
 * up in a by-number copy of the cross-reference table, and a cursor is set either at the object's
 * offset in the file or inside a decoded object stream; it then folds tokens into values as they
 * are asked for. The table is built on the first lookup, and one decoded stream is kept between
 * calls, so opening objects grouped by stream saves decoding it again.
 */
#include "pdf_raw_objects.h"

#include <qpdf/BufferInputSource.hh>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace sheafpdf {
namespace {

using Token = QPDFTokenizer::Token;

// Containers nest no deeper in any real file; a hostile one is read the
// library's way.
constexpr int kMostDepth = 256;

// A run of digits too long for a long long makes stoll throw; it becomes RawUnreadable, the type
// that Place and LoadStream catch by name.
long long IntegerOf(const Token& t) {
  try {
    return std::stoll(t.getValue());
  } catch (const std::exception&) {
    throw RawUnreadable("a number out of range");
  }
}

// Serves for generations as well as numbers. A token that is not an integer becomes -1, so one
// range test refuses both cases, and the upper bound keeps the cast from changing the value.
int ObjectNumberOf(const Token& t) {
  const long long n = t.isInteger() ? IntegerOf(t) : -1;
  if (n < 0 || n > 0x7fffffff) throw RawUnreadable("not an object number");
  return int(n);
}

}  // namespace

// Tokens that Next looked ahead at come out first, since at_ already stands past them.
Token RawCursor::Read() {
  if (!ahead_.empty()) {
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    return t;
  }
  input_->seek(at_, SEEK_SET);
  // The last argument lets a bad token be returned instead of thrown; Next then refuses it in its
  // default case.
  Token t = tokenizer_->readToken(input_, "", true);
  at_ = input_->tell();
  return t;
}

RawValue RawCursor::Next() {
  const Token t = Read();
  RawValue v;
  switch (t.getType()) {
    case QPDFTokenizer::tt_array_open: v.kind = RawValue::ArrayStart; break;
    case QPDFTokenizer::tt_dict_open: v.kind = RawValue::DictionaryStart; break;
    case QPDFTokenizer::tt_array_close:
    case QPDFTokenizer::tt_dict_close: v.kind = RawValue::End; break;
    case QPDFTokenizer::tt_null: v.kind = RawValue::Null; break;
    case QPDFTokenizer::tt_bool:
      v.kind = RawValue::Bool;
      v.text = t.getValue();
      break;
    case QPDFTokenizer::tt_real:
      v.kind = RawValue::Real;
      v.text = t.getValue();
      break;
    case QPDFTokenizer::tt_name:
      v.kind = RawValue::Name;
      v.text = t.getValue();
      break;
    case QPDFTokenizer::tt_string:
      v.kind = RawValue::String;
      v.text = t.getValue();
      break;
    case QPDFTokenizer::tt_integer: {
      // "12 0 R" is a reference: two more tokens tell.
      while (ahead_.size() < 2) {
        input_->seek(at_, SEEK_SET);
        ahead_.push_back(tokenizer_->readToken(input_, "", true));
        at_ = input_->tell();
      }
      // In "[3 7 9]", reading 3 leaves 7 and 9 in ahead_; they make no reference, so 3 is an
      // Integer and the following call takes 7 from ahead_ and reads one more token. In "5 0 R"
      // both are used up and cleared. Tokens past the object's end may be fetched too, but are
      // judged only if asked for.
      if (ahead_[0].isInteger() && ahead_[1].isWord("R")) {
        v.kind = RawValue::Reference;
        v.reference = QPDFObjGen(ObjectNumberOf(t), ObjectNumberOf(ahead_[0]));
        ahead_.clear();
      } else {
        v.kind = RawValue::Integer;
        v.text = t.getValue();
        v.integer = IntegerOf(t);
      }
      break;
    }
    default: throw RawUnreadable("an unexpected token");  // bad, a word, the end of the bytes
  }
  return v;
}

// Depth starts at 1 because the opening token is already consumed. For "<< /Kids [1 2] >>" it goes
// 1, 2, 1, 0 and stops just after the closing token.
void RawCursor::SkipContainer() {
  for (int depth = 1; depth > 0;) {
    const RawValue v = Next();
    if (v.kind == RawValue::ArrayStart || v.kind == RawValue::DictionaryStart) {
      if (++depth > kMostDepth) throw RawUnreadable("nested too deep");
    } else if (v.kind == RawValue::End) {
      --depth;
    }
  }
}

void RawCursor::Skip(const RawValue& value) {
  if (value.kind == RawValue::ArrayStart || value.kind == RawValue::DictionaryStart) SkipContainer();
}

RawObjects::RawObjects(QPDF& pdf, std::shared_ptr<InputSource> file) : pdf_(pdf), file_(std::move(file)) {
  encrypted_ = pdf.isEncrypted();
}

const RawObjects::Entry& RawObjects::Find(QPDFObjGen id) {
  if (!file_) throw RawUnreadable("no file to read");
  if (!indexed_) {
    // Set before the table is read, so a failure is not retried: the table then holds only the
    // unused entry 0 and each lookup throws.
    indexed_ = true;
    // The library's table is a map; kept here as a vector by number, a
    // quarter of its size.
    std::map<QPDFObjGen, QPDFXRefEntry> xref;
    try {
      xref = pdf_.getXRefTable();
    } catch (const std::exception&) {
      xref.clear();
    }
    int most = 0;
    for (const auto& [og, entry] : xref) most = std::max(most, og.getObj());
    table_.assign(size_t(most) + 1, Entry{});
    // The map runs by number, then generation, so where a number has several generations the
    // highest one stays.
    for (const auto& [og, entry] : xref) {
      Entry& e = table_[size_t(og.getObj())];
      e.generation = og.getGen();
      e.type = entry.getType();
      if (e.type == 1) e.where = entry.getOffset();
      if (e.type == 2) {
        e.where = entry.getObjStreamNumber();
        e.index = entry.getObjStreamIndex();
      }
    }
  }
  const int n = id.getObj();
  if (n <= 0 || size_t(n) >= table_.size()) throw RawUnreadable("an object not in the table");
  const Entry& e = table_[size_t(n)];
  // Type 0 marks a gap in the numbering. The generation must match too, or a stale reference would
  // be given the value of a newer object.
  if ((e.type != 1 && e.type != 2) || e.generation != id.getGen()) throw RawUnreadable("an object not in the table");
  return e;
}

std::pair<std::uint64_t, std::uint64_t> RawObjects::Place(QPDFObjGen id) {
  try {
    const Entry& e = Find(id);
    // Objects at offsets first, in file order; then each stream's in turn.
    if (e.type == 1) return {0, std::uint64_t(e.where)};
    // The 1 added keeps streams apart from the 0 of objects at offsets: an object at offset 900
    // gives {0, 900}, one at index 2 of stream 7 gives {8, 2}. Ids that cannot be found sort last,
    // and Open is left to report them.
    return {std::uint64_t(e.where) + 1, std::uint64_t(e.index)};
  } catch (const RawUnreadable&) {
    return {UINT64_MAX, 0};
  }
}

// The old stream is dropped first and the members are set only once the whole table has been read,
// so a failure leaves streamBytes_ null and the next call loads afresh. Cursors opened on the old
// stream stay valid, as they share ownership of its bytes.
void RawObjects::LoadStream(int number) {
  if (streamBytes_ && streamNumber_ == number) return;
  streamBytes_.reset();
  streamInput_.reset();
  streamObjects_.clear();
  try {
    QPDFObjectHandle stream = pdf_.getObjectByID(number, 0);
    if (!stream.isStream()) throw RawUnreadable("not an object stream");
    QPDFObjectHandle dict = stream.getDict(), count = dict.getKey("/N"), first = dict.getKey("/First");
    if (!count.isInteger() || !first.isInteger() || count.getIntValue() < 0 || first.getIntValue() < 0)
      throw RawUnreadable("not an object stream");
    std::shared_ptr<Buffer> bytes = stream.getStreamData(qpdf_dl_generalized);
    // This input does not own the buffer, which is why each cursor over it is also handed `bytes`
    // to keep.
    auto input = std::make_shared<BufferInputSource>("object stream", bytes.get(), false);
    const qpdf_offset_t size = qpdf_offset_t(bytes->getSize()), start = first.getIntValue();
    RawCursor header(input, bytes, 0);
    std::vector<std::pair<int, qpdf_offset_t>> objects;
    // The header is pairs of object number and offset, the offsets counted from /First: with
    // /First 20, "11 0 12 35" puts object 11 at 20 and object 12 at 55.
    for (long long i = 0; i < count.getIntValue(); ++i) {
      const int object = ObjectNumberOf(header.Read());
      const long long offset = IntegerOf(header.Read());
      if (offset < 0 || start + offset >= size) throw RawUnreadable("an object stream's table is wrong");
      objects.emplace_back(object, start + offset);
    }
    streamNumber_ = number;
    streamBytes_ = std::move(bytes);
    streamInput_ = std::move(input);
    streamObjects_ = std::move(objects);
  } catch (const RawUnreadable&) {
    throw;
  } catch (const std::exception& e) {  // the library's: a damaged stream
    throw RawUnreadable(e.what());
  }
}

RawCursor RawObjects::Open(QPDFObjGen id) {
  const Entry& e = Find(id);
  if (e.type == 2) {
    const int index = e.index;
    LoadStream(int(e.where));
    // The cross-reference table and the stream's own header must agree on the number, or another
    // object's value would be returned.
    if (index < 0 || size_t(index) >= streamObjects_.size() || streamObjects_[size_t(index)].first != id.getObj())
      throw RawUnreadable("an object not where its stream says");
    return RawCursor(streamInput_, streamBytes_, streamObjects_[size_t(index)].second);
  }
  // An encrypted file's strings are encrypted object by object, except
  // inside object streams (the stream is decrypted whole).
  if (encrypted_) throw RawUnreadable("encrypted");
  RawCursor cursor(file_, nullptr, e.where);
  // Consumes "12 0 obj", leaving the cursor at the value. The declarators are evaluated left to
  // right, so the three reads come in file order.
  const Token number = cursor.Read(), generation = cursor.Read(), keyword = cursor.Read();
  if (!number.isInteger() || !generation.isInteger() || !keyword.isWord("obj") || IntegerOf(number) != id.getObj() ||
      IntegerOf(generation) != id.getGen())
    throw RawUnreadable("an object not at its offset");
  return cursor;
}

// The text is copied into a buffer the cursor shares, so the caller may pass a temporary string.
RawCursor RawObjects::OverText(const std::string& text) {
  auto bytes = std::make_shared<Buffer>(text.size());
  if (!text.empty()) std::memcpy(bytes->getBuffer(), text.data(), text.size());
  auto input = std::make_shared<BufferInputSource>("direct object", bytes.get(), false);
  return RawCursor(input, bytes, 0);
}

}  // namespace sheafpdf
