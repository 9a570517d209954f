// Input: a document, then (after the first NUL byte) a script of navigation, read and edit
// steps; the document is also parsed where it lies and must read the same. After every edit the
// records must still describe the text; a well-formed document edited with clean markup must read
// the same after a fresh parse of its text. The size of the text pieces edits work on follows the
// input's length.

#include "shared/markup/XmlDB.h"
#include "tests/markup/MarkupCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(const std::string& fault, const char* step) {
  if (fault.empty()) return;
  std::fprintf(stderr, "invariant broken after %s: %s\n", step, fault.c_str());
  std::abort();
}

struct Script {
  const uint8_t* p;
  const uint8_t* end;
  bool more() const { return p < end; }
  uint8_t byte() { return p < end ? *p++ : 0; }
  std::string text(size_t max) {
    size_t n = byte() % (max + 1);
    if (n > size_t(end - p)) n = size_t(end - p);
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    // A NUL would only cut the text short; keep it out so lengths stay meaningful.
    for (char& c : s)
      if (!c) c = ' ';
    return s;
  }
};

const char* const kNames[] = {"a", "b", "r", "item", "x", "ab", "a b", "a/", "i"};
const char* const kSafe[] = {"a", "b", "c", "item", "x", "yy"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t docLen = nul ? size_t(nul - data) : size;
  std::string text(reinterpret_cast<const char*>(data), docLen);
  Script s{nul ? nul + 1 : data + size, data + size};

  // Text pieces of a few bytes put piece boundaries inside tags, names and values.
  static const int32_t kPieceSizes[] = {0, 1, 2, 3, 5, 8, 16, 64};
  CXmlDB::SetTextPieceSize(kPieceSizes[size % 8]);
  CXmlDB db;
  bool wellFormed = db.SetDoc(std::string_view(text));
  Require(markup_check::CheckInvariants(db), "SetDoc");
  std::string first = markup_check::Outline(db);
  {
    CXmlDB again(db.GetDoc().c_str());
    if (markup_check::Outline(again) != first) std::abort();
    // the same text parsed where it lies
    CXmlDB inPlace;
    if (inPlace.SetDocInPlace(text, nullptr) != wellFormed || inPlace.GetError() != db.GetError())
      std::abort();
    Require(markup_check::CheckInvariants(inPlace), "SetDocInPlace");
    if (markup_check::Outline(inPlace) != first) std::abort();
  }
  (void)CXmlDB::UnescapeText(text.c_str(), int(text.size()));
  (void)db.GetDataAt(0);

  bool clean = wellFormed;
  int steps = 0;
  while (s.more() && steps++ < 64) {
    uint8_t op = s.byte();
    const char* name = kNames[s.byte() % (sizeof kNames / sizeof *kNames)];
    const char* safe = kSafe[op % (sizeof kSafe / sizeof *kSafe)];
    bool edit = false;
    switch (op % 24) {
      case 0: db.FindElem(); break;
      case 1: db.FindElem(name); break;
      case 2: db.FindChildElem(); break;
      case 3: db.FindChildElem(name); break;
      case 4: db.IntoElem(); break;
      case 5: db.OutOfElem(); break;
      case 6: db.ResetPos(); break;
      case 7:
        db.ResetMainPos();
        db.ResetChildPos();
        break;
      case 8: db.SavePos(name); break;
      case 9: db.RestorePos(name); break;
      case 10: {
        std::string tag = db.GetTagName();
        (void)db.GetData();
        (void)db.GetChildData();
        (void)db.GetChildSubDoc();
        (void)db.GetAttrib(name);
        (void)db.GetChildAttrib(name);
        (void)db.GetChildTagName();
        for (int i = 0; i < 8 && !db.GetAttribName(i).empty(); ++i) {
        }
        if (!tag.empty()) db.FindElem(tag.c_str());
        break;
      }
      case 11:
        db.AddElem(safe, s.text(12).c_str());
        edit = true;
        break;
      case 12:
        db.AddChildElem(safe, s.text(12).c_str());
        edit = true;
        break;
      case 13:
        db.InsertChildElem(safe, s.text(12).c_str());
        edit = true;
        break;
      case 14:
      case 15: {
        std::string frag = s.text(40);
        if (op % 24 == 14)
          db.AddChildSubDoc(frag.c_str());
        else
          db.InsertChildSubDoc(frag.c_str());
        // A fragment with faults goes in as raw text whose nodes may read differently in place.
        if (!db.GetError().empty()) clean = false;
        edit = true;
        break;
      }
      case 16:
        db.SetAttrib(safe, s.text(10).c_str());
        edit = true;
        break;
      case 17:
        db.SetChildAttrib(safe, s.text(10).c_str());
        edit = true;
        break;
      case 18:
        db.SetData(s.text(12).c_str());
        edit = true;
        break;
      case 19:
        db.SetChildData(s.text(12).c_str());
        edit = true;
        break;
      case 20:
        db.RemoveElem();
        edit = true;
        break;
      case 21:
        db.RemoveChildElem();
        edit = true;
        break;
      case 22:
        db.AddChildElemInt(safe, int64_t(s.byte()) - 100);
        edit = true;
        break;
      case 23: {
        CXmlDB copy(db);
        Require(markup_check::CheckInvariants(copy), "copy");
        if (markup_check::Outline(copy) != markup_check::Outline(db)) std::abort();
        break;
      }
    }
    Require(markup_check::CheckInvariants(db), edit ? "edit" : "navigation");
  }
  if (clean) {
    std::string edited = markup_check::Outline(db);
    CXmlDB reparsed(db.GetDoc().c_str());
    if (markup_check::Outline(reparsed) != edited) {
      std::fprintf(stderr, "reparse differs\n--- text\n%s\n--- edited\n%s\n--- reparsed\n%s\n",
                   db.GetDoc().c_str(), edited.c_str(), markup_check::Outline(reparsed).c_str());
      std::abort();
    }
  }
  return 0;
}
