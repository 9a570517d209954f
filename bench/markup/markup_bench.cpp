// Parses, walks and edits documents shaped like the server's replies and configuration files,
// with pugixml on the same bytes in the same run: the two sides run alternately and each
// figure is the median of the per-pair ratios with their range.

#include "shared/markup/XmlDB.h"

#include "bench/support/Paired.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares CXmlDB with pugixml in three parts, which --only can select: parsing and walking four
// generated documents, random edits on configuration texts of three sizes, and insertions at the
// front followed by a save. The generators count the elements they write, and main() turns that
// count into a memory budget for CXmlDB. Walks and edits come as pairs of functions, one for each
// library, that must do matching work for the ratios to mean anything. Results go to g_sink, and
// allMet gathers the verdicts for the last line.
struct Doc {
  const char* name;
  std::string text;
  size_t elements = 0;
};

// A reply listing 100,000 items of 20 fields.
Doc FlatList() {
  static const char* const fields[20] = {
      "name", "domain", "quota", "used",  "status", "alias",  "forward", "type", "created", "login",
      "ip",   "lang",   "dept",  "title", "phone",  "mobile", "fax",     "note", "flags",   "id"};
  Doc d{"flat_100k_items", {}, 0};
  // Reserving 32 MB up front spares the string repeated regrowth while 100,000 items are appended.
  d.text.reserve(32 << 20);
  d.text +=
      "<?xml version=\"1.0\" "
      "encoding=\"utf-8\"?>\r\n<protocol><result>0</result><count>100000</count><list>\r\n";
  // The four are protocol, result, count and list. Any change to the generated markup needs the
  // same change in this count, or the memory budget goes wrong.
  d.elements = 4;
  char buf[64];
  for (int i = 0; i < 100000; ++i) {
    d.text += "<item>";
    for (int f = 0; f < 20; ++f) {
      // Values vary by item and field: item 2 gives "user62" for field 0 and "v65" for field 3.
      int n = std::snprintf(buf, sizeof buf, "%s%d", f == 0 ? "user" : "v", (i * 31 + f) % 100000);
      d.text += '<';
      d.text += fields[f];
      d.text += '>';
      d.text.append(buf, size_t(n));
      // Field 17 is "note". Its entity makes the parsers decode one value in each item instead of
      // taking all text as it stands.
      if (f == 17) d.text += " &amp; more";
      d.text += "</";
      d.text += fields[f];
      d.text += '>';
    }
    d.text += "</item>\r\n";
    // One item element and its 20 fields, which makes 2,100,004 elements in the whole document.
    d.elements += 21;
  }
  d.text += "</list></protocol>\r\n";
  return d;
}

// A configuration file of about 1 MB: sections of keyed values, indented, with comments.
Doc ConfigFile() {
  Doc d{"config_1mb", {}, 0};
  d.text +=
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- server settings -->\r\n<database>\r\n";
  d.elements = 1;
  char buf[256];
  for (int s = 0; d.text.size() < (1 << 20); ++s) {
    std::snprintf(buf, sizeof buf, "  <section name=\"sec%d\" enabled=\"1\">\r\n", s);
    d.text += buf;
    ++d.elements;
    for (int k = 0; k < 12; ++k) {
      std::snprintf(buf, sizeof buf,
                    "    <key%d>value of key %d in section %d &lt;x&gt;</key%d>\r\n", k, k, s, k);
      d.text += buf;
      ++d.elements;
    }
    d.text += "    <!-- end of section -->\r\n  </section>\r\n";
  }
  d.text += "</database>\r\n";
  return d;
}

// Many attributes per element, elements closed by "/>".
Doc AttributeHeavy() {
  Doc d{"attribute_heavy", {}, 0};
  d.text += "<rules>\r\n";
  d.elements = 1;
  char buf[512];
  for (int i = 0; i < 30000; ++i) {
    // The "to" value stands in single quotes and the subject holds an entity, so both quote styles
    // and decoding in attributes are covered.
    std::snprintf(
        buf, sizeof buf,
        "<rule id=\"%d\" name=\"rule %d\" action=\"move\" folder=\"INBOX/Junk\" score=\"%d\" "
        "enabled=\"true\" from=\"a%d@example.org\" to='b%d@example.org' subject=\"x &amp; y\" "
        "priority=\"%d\"/>\r\n",
        i, i, i % 100, i, i, i % 5);
    d.text += buf;
    ++d.elements;
  }
  d.text += "</rules>\r\n";
  return d;
}

// Deep chains: 200 chains of 500 nested elements, each with text and an attribute.
Doc DeeplyNested() {
  Doc d{"deeply_nested", {}, 0};
  d.text += "<tree>";
  d.elements = 1;
  char buf[128];
  for (int c = 0; c < 200; ++c) {
    for (int i = 0; i < 500; ++i) {
      std::snprintf(buf, sizeof buf, "<node level=\"%d\"><t>%d</t>", i, c);
      d.text += buf;
      // One node and its t child. With the tree element the total is 1 + 200 * 500 * 2 = 200,001.
      d.elements += 2;
    }
    // Closing all 500 nodes before the next chain starts makes the chains siblings under tree, so
    // the nesting does not grow from chain to chain.
    for (int i = 0; i < 500; ++i) d.text += "</node>";
  }
  d.text += "</tree>";
  return d;
}

// Built on the first call and kept. main() matches parseBound to these documents by index, so the
// order here must stay in step with that array.
std::vector<Doc>& Docs() {
  static std::vector<Doc> docs = [] {
    std::vector<Doc> v;
    v.push_back(FlatList());
    v.push_back(ConfigFile());
    v.push_back(AttributeHeavy());
    v.push_back(DeeplyNested());
    return v;
  }();
  return docs;
}

// --- read walks: every element's name, data and every attribute's name and value ---

// The attributes a reader asks for, by element: readers know the fields of what they read.
const std::vector<const char*>& KnownAttributes(const std::string& tag) {
  // These are the ten attributes AttributeHeavy() writes. The lists are static and returned by
  // reference, so a lookup allocates no new vector for each element.
  static const std::vector<const char*> rule = {"id",      "name", "action", "folder",  "score",
                                                "enabled", "from", "to",     "subject", "priority"};
  static const std::vector<const char*> section = {"name", "enabled"}, node = {"level"}, none;
  if (tag == "rule") return rule;
  if (tag == "section") return section;
  if (tag == "node") return node;
  return none;
}

// enumerate: discover the attributes with GetAttribName instead of reading known names.
size_t WalkXmlDB(CXmlDB& db, bool enumerate) {
  size_t sum = 0;
  db.ResetPos();
  // The cursor interface has no end mark for the whole document, so depth tells when to stop. For
  // a root with one child, the walk enters both, finds nothing further, steps out twice and ends
  // at depth 0.
  int depth = 0;
  for (;;) {
    if (db.FindElem()) {
      std::string tag = db.GetTagName();
      sum += tag.size();
      sum += db.GetData().size();
      if (enumerate) {
        for (int i = 0;; ++i) {
          std::string n = db.GetAttribName(i);
          // Attribute indexes run from 0 and an empty name marks the end of the list.
          if (n.empty()) break;
          sum += n.size() + db.GetAttrib(n.c_str()).size();
        }
      } else {
        for (const char* n : KnownAttributes(tag)) sum += db.GetAttrib(n).size();
      }
      // Every element is entered, even a leaf; the next FindElem then fails and the walk steps out
      // again, which leads on to the following sibling.
      db.IntoElem();
      ++depth;
      continue;
    }
    if (depth == 0) break;
    db.OutOfElem();
    --depth;
  }
  return sum;
}

// Goes through the tree in document order without recursion, using the parent links, so the
// 500-level chains put no load on the call stack.
size_t WalkPugi(const pugi::xml_document& doc) {
  size_t sum = 0;
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      sum += std::strlen(n.name());
      // Element data as the engine reads it: the text of a leaf element.
      pugi::xml_node c = n.first_child();
      // Text counts only when it is the sole child, so an element holding other elements adds its
      // name and attributes but no data.
      if (c && !c.next_sibling() && (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata))
        sum += std::strlen(c.value());
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        sum += std::strlen(a.name()) + std::strlen(a.value());
    }
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && !n.next_sibling()) n = n.parent();
    // After the climb, n is the nearest node with a following sibling, or null once the climb has
    // passed the document node, which ends the loop.
    if (n) n = n.next_sibling();
  }
  return sum;
}

// --- memory held by pugixml documents ---
size_t g_pugiBytes = 0;
// Puts the size in front of each block, because PugiFree gets only the pointer and must subtract
// the same amount. With an 8-byte size_t, a request for 100 bytes takes 108 from malloc and counts
// as 100.
void* PugiAlloc(size_t n) {
  auto* p = static_cast<size_t*>(std::malloc(n + sizeof(size_t)));
  *p = n;
  g_pugiBytes += n;
  return p + 1;
}
void PugiFree(void* q) {
  // A null pointer has no size in front of it, so it must be turned away before the step back.
  if (!q) return;
  size_t* p = static_cast<size_t*>(q) - 1;
  g_pugiBytes -= *p;
  std::free(p);
}

struct Sink : pugi::xml_writer {
  std::string out;
  // pugixml delivers its output in pieces, so each call appends to what is already there.
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

// Being volatile, it forces each store to happen, which keeps the compiler from dropping work
// whose result nobody else reads.
volatile size_t g_sink = 0;

// A configuration file of about `bytes`: sections of 12 keyed values.
std::string ConfigOfSize(size_t bytes) {
  std::string t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<database>\r\n";
  char buf[256];
  for (int s = 0; t.size() < bytes; ++s) {
    std::snprintf(buf, sizeof buf, "  <section name=\"sec%d\" enabled=\"1\">\r\n", s);
    t += buf;
    for (int k = 0; k < 12; ++k) {
      std::snprintf(buf, sizeof buf, "    <key%d>value of key %d in section %d</key%d>\r\n", k, k,
                    s, k);
      t += buf;
    }
    t += "  </section>\r\n";
  }
  t += "</database>\r\n";
  return t;
}

// The edit script both sides follow: move a random number of sections on (wrapping at the
// end), then one of SetAttrib, SetData, AddElem, RemoveElem there.
struct Step {
  uint8_t op;
  // From 1 to 32 sections, never 0, so each step leaves the section it was on unless the wrap
  // brings it back.
  uint8_t hop;
  uint16_t value;
};
std::vector<Step> Script(int edits, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Step> v(static_cast<size_t>(edits));
  // Values in a braced list are evaluated from left to right, so op, hop and value take the random
  // numbers in a fixed order. The same seed thus gives the same script in every run.
  for (Step& s : v) s = {uint8_t(rng() % 4), uint8_t(1 + rng() % 32), uint16_t(rng())};
  return v;
}

// The main position stays on database and the child position on the current section. Cases that go
// into the section must come out again, or the next hop would look for sections inside a section.
void EditsOurs(CXmlDB& db, const std::vector<Step>& script) {
  char val[16];
  db.ResetPos();
  db.FindElem("database");
  db.FindChildElem("section");
  for (const Step& s : script) {
    for (int h = 0; h < s.hop; ++h)
      if (!db.FindChildElem("section")) {
        // Past the last section the search starts over from the first, as EditsPugi() does with
        // root.child("section").
        db.ResetChildPos();
        db.FindChildElem("section");
      }
    std::snprintf(val, sizeof val, "v%u", unsigned(s.value));
    switch (s.op) {
      case 0: db.SetChildAttrib("enabled", val); break;
      case 1:
        db.IntoElem();
        // A section starts with 12 keys, but earlier steps may have removed them all. Then there
        // is nothing to change, and both sides skip the step.
        if (db.FindChildElem()) db.SetChildData(val);
        db.OutOfElem();
        break;
      case 2:
        db.IntoElem();
        db.AddChildElem("added", val);
        db.OutOfElem();
        break;
      case 3:
        db.IntoElem();
        if (db.FindChildElem()) db.RemoveChildElem();
        db.OutOfElem();
        break;
    }
  }
}

// Keeps a direct handle to the current section in place of a cursor. By default pugixml drops
// whitespace-only text between elements, so first_child() is a key or added element and not the
// indentation.
void EditsPugi(pugi::xml_document& doc, const std::vector<Step>& script) {
  char val[16];
  pugi::xml_node root = doc.child("database");
  pugi::xml_node sec = root.child("section");
  for (const Step& s : script) {
    for (int h = 0; h < s.hop; ++h) {
      sec = sec.next_sibling("section");
      if (!sec) sec = root.child("section");
    }
    std::snprintf(val, sizeof val, "v%u", unsigned(s.value));
    switch (s.op) {
      case 0: sec.attribute("enabled").set_value(val); break;
      case 1:
        if (pugi::xml_node c = sec.first_child()) c.text().set(val);
        break;
      case 2: sec.append_child("added").text().set(val); break;
      case 3:
        if (pugi::xml_node c = sec.first_child()) sec.remove_child(c);
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 7;
  std::string only;  // --only=read|edits|front runs one part
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) pairs = std::atoi(argv[i] + 8);
    if (std::strncmp(argv[i], "--only=", 7) == 0) only = argv[i] + 7;
  }
  auto runs = [&](const char* part) { return only.empty() || only == part; };
  // This must come before the first pugixml document: a block obtained from the default allocator
  // has no size in front, and PugiFree would read a wrong one.
  pugi::set_memory_management_functions(PugiAlloc, PugiFree);
  std::vector<Doc>& docs = Docs();
  bool allMet = true;

  // Today's parse ratios: held as the bound parsing must not go beyond.
  const double parseBound[4] = {0.71, 1.06, 0.82, 1.02};
  std::printf("--- parse and read walks (target: parse no worse than before, walk <= 2) ---\n");
  for (size_t i = 0; i < docs.size() && runs("read"); ++i) {
    const Doc& d = docs[i];
    std::string n = d.name;
    auto parse = bench::RunPaired(
        "parse/" + n,
        [&] {
          // The document is created inside the timed function, so each run parses into an empty
          // one, and releasing it counts as well. The pugixml side does the same.
          CXmlDB db;
          g_sink = db.SetDoc(std::string_view(d.text));
        },
        [&] {
          pugi::xml_document doc;
          g_sink = doc.load_buffer(d.text.data(), d.text.size()).status;
        },
        parseBound[i], pairs);
    // Parsed once, outside the timing; both walks and the memory figure below use this one
    // document.
    CXmlDB db;
    db.SetDoc(std::string_view(d.text));
    pugi::xml_document pdoc;
    pdoc.load_buffer(d.text.data(), d.text.size());
    auto walk = bench::RunPaired(
        "walk/" + n, [&] { g_sink = WalkXmlDB(db, false); }, [&] { g_sink = WalkPugi(pdoc); }, 2.0,
        pairs);
    // Shown for information: its verdict is left out of allMet, while the walk by known names
    // counts.
    auto walkEnum = bench::RunPaired(
        "walk(enumerate)/" + n, [&] { g_sink = WalkXmlDB(db, true); },
        [&] { g_sink = WalkPugi(pdoc); }, 2.0, pairs);
    double held = double(db.BytesHeld());
    // For the deeply nested document, 200,001 elements allow about 10 MB on top of the text size.
    double budget = double(d.text.size()) + 50.0 * double(d.elements);
    std::printf("memory/%-40s held %.1f MB, text + 50 per element %.1f MB: %s\n", n.c_str(),
                held / 1e6, budget / 1e6, held <= budget ? "met" : "MISSED");
    allMet = allMet && parse.meetsTarget && walk.meetsTarget && held <= budget;
    (void)walkEnum;
  }

  std::printf("\n--- random edits (target: time per edit within 2x across all nine) ---\n");
  // The nine runs take turns in every round, so that load coming and going on the machine
  // falls on all sizes alike; within each the two sides alternate as in every pair.
  struct EditRun {
    size_t size;
    int count;
    // Points into texts, which must therefore outlive the runs and never move its strings.
    const std::string* text;
    std::vector<Step> script;
    std::vector<double> ours, peer, ratios;
  };
  std::vector<std::string> texts;
  std::vector<EditRun> editRuns;
  if (runs("edits")) {
    const size_t sizes[3] = {1u << 20, 2u << 20, 4u << 20};
    const int counts[3] = {10000, 20000, 40000};
    // Without this reserve, a later push_back could reallocate the vector and leave the text
    // pointers of earlier runs dangling.
    texts.reserve(3);
    for (size_t size : sizes) {
      texts.push_back(ConfigOfSize(size));
      for (int count : counts)
        editRuns.push_back({size,
                            count,
                            &texts.back(),
                            Script(count, uint32_t(size + size_t(count))),
                            {},
                            {},
                            {}});
    }
  }
  using Clock = std::chrono::steady_clock;
  // At least five rounds are run, even with --pairs=1, and none when the edits part is not
  // selected.
  for (int round = 0; round < std::max(pairs, 5) && !editRuns.empty(); ++round) {
    for (EditRun& run : editRuns) {
      double ours = 0, peer = 0;
      for (int side = 0; side < 2; ++side) {
        // Even rounds time CXmlDB first and odd rounds pugixml first, so neither library always
        // gets the advantage or cost of going second.
        if ((side == 0) == (round % 2 == 0)) {
          CXmlDB db;
          db.SetDoc(std::string_view(*run.text));
          // The clock starts after parsing, so only the edits count. Each round needs a newly
          // parsed document because the script changes it.
          auto t0 = Clock::now();
          EditsOurs(db, run.script);
          ours = std::chrono::duration<double>(Clock::now() - t0).count();
        } else {
          pugi::xml_document doc;
          doc.load_buffer(run.text->data(), run.text->size());
          auto t0 = Clock::now();
          EditsPugi(doc, run.script);
          peer = std::chrono::duration<double>(Clock::now() - t0).count();
        }
      }
      run.ours.push_back(ours);
      run.peer.push_back(peer);
      // Both times come from the same round, so the ratio compares runs made close together. The
      // median is later taken over these ratios, not formed from the two median times.
      run.ratios.push_back(peer > 0 ? ours / peer : 0);
    }
  }
  double minPer = 1e30, maxPer = 0, minPeer = 1e30, maxPeer = 0;
  for (const EditRun& run : editRuns) {
    // Median seconds for the script, divided by its edits, in microseconds: 0.02 s for 10,000
    // edits is 2 us.
    const double per = bench::Median(run.ours) / run.count * 1e6,
                 peerPer = bench::Median(run.peer) / run.count * 1e6;
    char name[64];
    std::snprintf(name, sizeof name, "edits/%zuMB/%d", run.size >> 20, run.count);
    std::printf(
        "%-48s ours %.2f us  pugixml %.2f us per edit  ratio %.2f (%.2f-%.2f over %zu pairs)\n",
        name, per, peerPer, bench::Median(run.ratios),
        *std::min_element(run.ratios.begin(), run.ratios.end()),
        *std::max_element(run.ratios.begin(), run.ratios.end()), run.ratios.size());
    minPer = std::min(minPer, per);
    maxPer = std::max(maxPer, per);
    minPeer = std::min(minPeer, peerPer);
    maxPeer = std::max(maxPeer, peerPer);
  }
  // The slowest of the nine figures may be at most twice the fastest: 1.5 and 3.0 us pass, 1.5 and
  // 3.1 do not. When no edits ran, the target counts as met.
  bool flat = editRuns.empty() || maxPer <= 2 * minPer;
  if (!editRuns.empty())
    std::printf(
        "time per edit: %.2f-%.2f us, spread %.2fx (target 2x): %s; pugixml %.2f-%.2f us, spread "
        "%.2fx\n",
        minPer, maxPer, maxPer / minPer, flat ? "met" : "MISSED", minPeer, maxPeer,
        maxPeer / minPeer);
  allMet = allMet && flat;

  if (runs("front")) {
    const std::string text = ConfigOfSize(4u << 20);
    CXmlDB db;
    pugi::xml_document doc;
    auto r = bench::RunPaired(
        "front insertions/4MB/10000 + save",
        [&] {
          db.FindElem("database");
          for (int i = 0; i < 10000; ++i) db.InsertChildElem("first", "v");
          // Writing the document out is part of the measured work on both sides, so any cost the
          // insertions put off until the save is still counted.
          std::string out = db.GetDoc();
          g_sink = out.size();
        },
        [&] {
          pugi::xml_node root = doc.child("database");
          for (int i = 0; i < 10000; ++i) root.prepend_child("first").text().set("v");
          Sink sink;
          doc.save(sink, "", pugi::format_raw);
          g_sink = sink.out.size();
        },
        10.0, pairs,
        [&](bool ours) {
          // Loading the text anew discards the 10,000 elements an earlier run inserted. Only the
          // side named by the flag is reloaded.
          if (ours)
            db.SetDoc(std::string_view(text));
          else
            doc.load_buffer(text.data(), text.size());
        });
    allMet = allMet && r.meetsTarget;
  }
  std::printf(
      "\nratios are engine time / pugixml time. walk reads known attribute names, walk(enumerate)\n"
      "finds them with GetAttribName first. All targets: %s\n",
      allMet ? "met" : "NOT met");
  // Missed targets appear in the printed text only; the exit status is 0 either way.
  return 0;
}
