/*
 * Inspects a parsed CXmlDB in two ways. CheckInvariants walks the linked records and compares
 * offsets, tag lengths, flags and links with the text; it takes the database const and so also
 * sees the current positions. Outline moves through the public navigation calls and writes what it
 * reads into one string, so two databases can be compared. It resets the positions, so they have
 * to be checked first.
 */
#pragma once
// Checks shared by the markup tests and the fuzz target: the record invariants of a document
// and an outline of what navigation reads from it.

#include "shared/markup/XmlDB.h"

#include <string>
#include <vector>

namespace markup_check {

// Returns an empty text when every record in use describes the text, or the first fault.
inline std::string CheckInvariants(const CXmlDB& db) {
  const std::string& doc = db.GetDoc();
  const CXmlDB::ElemRecord* r0 = db.GetRecord(0);
  if (!r0) return "no record 0";
  if (r0->start != 0 || r0->StartTagLen() != 0) return "record 0 not at the document start";
  // Record 0 stands for the document and should span the whole text; a length of 0 is accepted as
  // well.
  if (!doc.empty() && size_t(r0->length) != doc.size() && r0->length != 0)
    return "record 0 length " + std::to_string(r0->length) + " != " + std::to_string(doc.size());
  std::vector<char> seen(size_t(db.GetNextFree()), 0);
  // Iterative walk over every record linked under record 0.
  struct Frame {
    int32_t rec;
  };
  // An explicit stack, so that deep nesting does not use up the call stack.
  std::vector<int32_t> stack{0};
  while (!stack.empty()) {
    int32_t p = stack.back();
    stack.pop_back();
    const CXmlDB::ElemRecord* pr = db.GetRecord(p);
    // Bounds of the content between the tags. For <a>xy</a> at 0 the start tag has 3 bytes, the
    // end tag 4 and the element 9, so children must lie from 3 to 5. Sums are 64-bit, since start
    // plus length could pass the 32-bit range in a damaged record.
    int64_t inStart = p ? int64_t(pr->start) + pr->StartTagLen() : 0;
    int64_t inEnd = p ? int64_t(pr->start) + pr->length - pr->EndTagLen() : int64_t(doc.size());
    int32_t first = pr->firstChild;
    if (!first) continue;
    int64_t prevEnd = inStart;
    int32_t prev = 0, last = 0;
    for (int32_t c = first; c; c = db.GetRecord(c)->next) {
      const CXmlDB::ElemRecord* cr = db.GetRecord(c);
      std::string at = "record " + std::to_string(c);
      if (!cr) return at + " out of range";
      // Besides reporting shared links, this ends the walk when a sibling list runs in a circle.
      if (seen[size_t(c)]) return at + " linked twice";
      seen[size_t(c)] = 1;
      if (cr->flags & CXmlDB::Removed) return at + " is removed but linked";
      if (cr->parent != p) return at + " has the wrong parent";
      if (cr->start < 0 || size_t(cr->start) >= doc.size() || doc[size_t(cr->start)] != '<')
        return at + " does not start at <";
      if (cr->StartTagLen() < 3) return at + " has a start tag shorter than 3";
      if (cr->length < cr->StartTagLen()) return at + " is shorter than its start tag";
      if (cr->start < prevEnd) return at + " overlaps what comes before it";
      int64_t end = int64_t(cr->start) + cr->length;
      if (end > inEnd) return at + " runs past its parent's content";
      if (doc[size_t(cr->start + cr->StartTagLen() - 1)] != '>')
        return at + " start tag does not end with >";
      if (cr->EndTagLen() && doc.compare(size_t(end - cr->EndTagLen()), 2, "</") != 0)
        return at + " end tag does not start with </";
      bool isFirst = c == first;
      if (bool(cr->flags & CXmlDB::FirstChild) != isFirst) return at + " FirstChild flag wrong";
      // The first child is left out: its prev holds the last sibling instead, which is checked
      // after the loop.
      if (!isFirst && cr->prev != prev) return at + " previous link wrong";
      prevEnd = end;
      prev = c;
      last = c;
      stack.push_back(c);
    }
    if (db.GetRecord(first)->prev != last)
      return "first child of " + std::to_string(p) + " does not name the last";
  }
  // Position 0 means none. The marks from the walk are used again here, so a position on a removed
  // or unlinked record is found.
  for (int32_t pos : {db.GetParentPos(), db.GetMainPos(), db.GetChildPos()})
    if (pos && (size_t(pos) >= seen.size() || !seen[size_t(pos)]))
      return "a position names an unlinked record";
  if (db.GetMainPos() && db.GetRecord(db.GetMainPos())->parent != db.GetParentPos())
    return "main position is not a child of the parent position";
  if (db.GetChildPos() && db.GetRecord(db.GetChildPos())->parent != db.GetMainPos())
    return "child position is not a child of the main position";
  return {};
}

// What navigation reads: names, attributes and data of every element, nested. Positions are
// reset before and after.
inline void OutlineLevel(CXmlDB& db, std::string& out, int depth) {
  // Limits the recursion; whatever lies deeper appears as "..." and is not compared.
  if (depth > 200) {
    out += "...";
    return;
  }
  while (db.FindElem(nullptr)) {
    out += "<" + db.GetTagName();
    for (int i = 0;; ++i) {
      std::string n = db.GetAttribName(i);
      // An empty name marks the end of the attributes.
      if (n.empty()) break;
      out += " " + n + "=" + db.GetAttrib(n.c_str());
    }
    out += ">" + db.GetData();
    db.IntoElem();
    OutlineLevel(db, out, depth + 1);
    // Going out makes this element the main position again, so the next FindElem continues with
    // its following sibling.
    db.OutOfElem();
    out += ";";
  }
}

inline std::string Outline(CXmlDB& db) {
  db.ResetPos();
  std::string out;
  OutlineLevel(db, out, 0);
  db.ResetPos();
  return out;
}

}  // namespace markup_check
