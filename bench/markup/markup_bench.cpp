// Parses, walks and edits documents shaped like the server's replies and configuration files,
// with pugixml on the same bytes in the same run, and prints the ratios.

#include "shared/markup/XmlDB.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Doc {
    const char* name;
    std::string text;
    size_t elements = 0;
};

// A reply listing 100,000 items of 20 fields.
Doc FlatList() {
    static const char* const fields[20] = {"name", "domain", "quota", "used", "status", "alias", "forward",
                                           "type", "created", "login", "ip", "lang", "dept", "title",
                                           "phone", "mobile", "fax", "note", "flags", "id"};
    Doc d{"flat_100k_items", {}, 0};
    d.text.reserve(32 << 20);
    d.text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<protocol><result>0</result><count>100000</count><list>\r\n";
    d.elements = 4;
    char buf[64];
    for (int i = 0; i < 100000; ++i) {
        d.text += "<item>";
        for (int f = 0; f < 20; ++f) {
            int n = std::snprintf(buf, sizeof buf, "%s%d", f == 0 ? "user" : "v", (i * 31 + f) % 100000);
            d.text += '<';
            d.text += fields[f];
            d.text += '>';
            d.text.append(buf, size_t(n));
            if (f == 17) d.text += " &amp; more";
            d.text += "</";
            d.text += fields[f];
            d.text += '>';
        }
        d.text += "</item>\r\n";
        d.elements += 21;
    }
    d.text += "</list></protocol>\r\n";
    return d;
}

// A configuration file of about 1 MB: sections of keyed values, indented, with comments.
Doc ConfigFile() {
    Doc d{"config_1mb", {}, 0};
    d.text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- server settings -->\r\n<database>\r\n";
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
        std::snprintf(buf, sizeof buf,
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
            d.elements += 2;
        }
        for (int i = 0; i < 500; ++i) d.text += "</node>";
    }
    d.text += "</tree>";
    return d;
}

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
    static const std::vector<const char*> rule = {"id", "name", "action", "folder", "score",
                                                  "enabled", "from", "to", "subject", "priority"};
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
    int depth = 0;
    for (;;) {
        if (db.FindElem()) {
            std::string tag = db.GetTagName();
            sum += tag.size();
            sum += db.GetData().size();
            if (enumerate) {
                for (int i = 0;; ++i) {
                    std::string n = db.GetAttribName(i);
                    if (n.empty()) break;
                    sum += n.size() + db.GetAttrib(n.c_str()).size();
                }
            } else {
                for (const char* n : KnownAttributes(tag)) sum += db.GetAttrib(n).size();
            }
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

size_t WalkPugi(const pugi::xml_document& doc) {
    size_t sum = 0;
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            sum += std::strlen(n.name());
            // Element data as the engine reads it: the text of a leaf element.
            pugi::xml_node c = n.first_child();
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
        if (n) n = n.next_sibling();
    }
    return sum;
}

// --- memory held by pugixml documents ---
size_t g_pugiBytes = 0;
void* PugiAlloc(size_t n) {
    auto* p = static_cast<size_t*>(std::malloc(n + sizeof(size_t)));
    *p = n;
    g_pugiBytes += n;
    return p + 1;
}
void PugiFree(void* q) {
    if (!q) return;
    size_t* p = static_cast<size_t*>(q) - 1;
    g_pugiBytes -= *p;
    std::free(p);
}

void BM_SetDoc(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    // A fresh document each time, as a caller makes one per reply (and as pugixml does below).
    for (auto _ : st) {
        CXmlDB db;
        bool ok = db.SetDoc(std::string_view(d.text));
        benchmark::DoNotOptimize(ok);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(d.text.size()));
}

void BM_PugiParse(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    for (auto _ : st) {
        pugi::xml_document doc;
        auto r = doc.load_buffer(d.text.data(), d.text.size());
        benchmark::DoNotOptimize(r.status);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(d.text.size()));
}

void BM_Walk(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    CXmlDB db;
    db.SetDoc(std::string_view(d.text));
    for (auto _ : st) benchmark::DoNotOptimize(WalkXmlDB(db, false));
}

void BM_WalkEnumerate(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    CXmlDB db;
    db.SetDoc(std::string_view(d.text));
    for (auto _ : st) benchmark::DoNotOptimize(WalkXmlDB(db, true));
}

void BM_PugiWalk(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    pugi::xml_document doc;
    doc.load_buffer(d.text.data(), d.text.size());
    for (auto _ : st) benchmark::DoNotOptimize(WalkPugi(doc));
}

// Edits of a configuration: change 2000 values, add 2000 keys, remove 1000; the result is text.
void BM_Edit(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    for (auto _ : st) {
        CXmlDB db;
        db.SetDoc(std::string_view(d.text));
        db.FindElem();
        int n = 0;
        while (n < 2000 && db.FindChildElem("section")) {
            db.SetChildAttrib("enabled", "0");
            db.IntoElem();
            db.FindChildElem();
            db.SetChildData("changed");
            db.AddChildElem("added", "new & value");
            db.OutOfElem();
            if (n % 2) db.RemoveChildElem();
            ++n;
        }
        benchmark::DoNotOptimize(db.GetDoc().size());
    }
}

void BM_PugiEdit(benchmark::State& st, size_t which) {
    const Doc& d = Docs()[which];
    struct Sink : pugi::xml_writer {
        std::string out;
        void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
    };
    for (auto _ : st) {
        pugi::xml_document doc;
        doc.load_buffer(d.text.data(), d.text.size());
        pugi::xml_node root = doc.child("database");
        int n = 0;
        for (pugi::xml_node s = root.child("section"); s && n < 2000; ++n) {
            pugi::xml_node next = s.next_sibling("section");
            s.attribute("enabled").set_value("0");
            s.first_child().text().set("changed");
            s.append_child("added").text().set("new & value");
            if (n % 2) root.remove_child(s);
            s = next;
        }
        Sink sink;
        doc.save(sink, "", pugi::format_raw);
        benchmark::DoNotOptimize(sink.out.size());
    }
}

struct Collector : benchmark::ConsoleReporter {
    std::map<std::string, double> ns;  // name -> time per iteration
    std::set<std::string> median;
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const Run& r : runs) {
            std::string n = r.benchmark_name();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "median") continue;
                n = r.run_name.str();
                ns[n] = r.GetAdjustedRealTime();
                median.insert(n);
            } else if (!median.count(n) && r.iterations > 0) {
                ns[n] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    pugi::set_memory_management_functions(PugiAlloc, PugiFree);
    std::vector<Doc>& docs = Docs();
    for (size_t i = 0; i < docs.size(); ++i) {
        std::string n = docs[i].name;
        benchmark::RegisterBenchmark(("SetDoc/" + n).c_str(), BM_SetDoc, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PugiParse/" + n).c_str(), BM_PugiParse, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Walk/" + n).c_str(), BM_Walk, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PugiWalk/" + n).c_str(), BM_PugiWalk, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("WalkEnumerate/" + n).c_str(), BM_WalkEnumerate, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Edit/config_1mb", BM_Edit, size_t(1))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PugiEdit/config_1mb", BM_PugiEdit, size_t(1))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    Collector rep;
    benchmark::RunSpecifiedBenchmarks(&rep);

    std::printf("\n%-18s %7s %9s %8s %8s %10s %16s %10s\n", "document", "MB", "elements", "parse", "walk",
                "walk(enum)", "held/(text+50e)", "bytes/elem");
    bool allMet = true;
    for (const Doc& d : docs) {
        std::string n = d.name;
        auto get = [&](const std::string& k) { return rep.ns.count(k) ? rep.ns[k] : 0.0; };
        double parse = get("SetDoc/" + n), pparse = get("PugiParse/" + n);
        double walk = get("Walk/" + n), pwalk = get("PugiWalk/" + n), ewalk = get("WalkEnumerate/" + n);
        CXmlDB db;
        db.SetDoc(std::string_view(d.text));
        double held = double(db.BytesHeld());
        double budget = double(d.text.size()) + 50.0 * double(d.elements);
        double perElem = (held - double(d.text.size())) / double(d.elements);
        size_t before = g_pugiBytes;
        double pugiHeld;
        {
            pugi::xml_document doc;
            doc.load_buffer(d.text.data(), d.text.size());
            pugiHeld = double(g_pugiBytes - before);
        }
        double pr = pparse > 0 ? parse / pparse : 0, wr = pwalk > 0 ? walk / pwalk : 0;
        double er = pwalk > 0 ? ewalk / pwalk : 0;
        std::printf("%-18s %7.2f %9zu %8.2f %8.2f %10.2f %16.2f %10.1f   (held: pugixml %.1f MB, engine %.1f MB)\n",
                    d.name, double(d.text.size()) / 1e6, d.elements, pr, wr, er, held / budget, perElem,
                    pugiHeld / 1e6, held / 1e6);
        if (pparse > 0 && (pr > 1.0 || wr > 2.0 || held > budget)) allMet = false;
    }
    double e = rep.ns.count("Edit/config_1mb") ? rep.ns["Edit/config_1mb"] : 0;
    double pe = rep.ns.count("PugiEdit/config_1mb") ? rep.ns["PugiEdit/config_1mb"] : 0;
    if (pe > 0) std::printf("edit of config_1mb (engine / pugixml edit + save): %.2f\n", e / pe);
    std::printf("ratios are engine time / pugixml time (medians with --benchmark_repetitions). walk reads known\n"
                "attribute names, walk(enum) finds them with GetAttribName first. Targets: parse <= 1, walk <= 2,\n"
                "held <= text + 50 bytes per element: %s\n",
                allMet ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
