// A webmail write (13414) of N distinct children and its read (13413), answered by the demo
// handlers over a server folder, for N = 3,000 and 30,000: the merge of a written document
// into the stored one must stay near-linear. Target: ten times the children within 20 times
// the time (a quadratic merge takes a hundred times).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "shared/markup/XmlDB.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoSetup.h"

namespace {

// Builds a request in memory, as if it had already been received and parsed. The body goes into
// the raw text only; a caller whose handler needs parsed elements has to fill them in itself, as
// the login in main does.
StandInRequest Request(const std::string& code, const std::string& session,
                       const std::string& body = {}) {
  StandInRequest r;
  r.connection = 1;
  r.code = code;
  r.codeEnciphered = true;
  r.wellFormed = true;
  // An empty session marks a request sent before login.
  r.hasSession = !session.empty();
  r.sessionEnciphered = true;
  r.session = session;
  r.raw = "<protocol>\r\n<command>" + code + "</command>\r\n" + body + "</protocol>\r\n";
  return r;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/velmora-merge-bench-XXXXXX";
  // mkdtemp replaces the X's in tmpl itself, so the array must be writable.
  const std::string folder = mkdtemp(tmpl);
  std::filesystem::create_directories(folder + "/data");
  // Set before the folder is opened, so that registry and lock paths taken from the environment
  // fall inside the temporary folder.
  setenv("VELMORA_REGISTRY_USER_DIR", folder.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", folder.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", (folder + "/locks").c_str(), 1);
  std::string error;
  if (!DemoOpenFolder(folder, error) || !DemoAddAdmin("admin", "Bench-Pass-1", error)) {
    std::fprintf(stderr, "set-up: %s\n", error.c_str());
    return 1;
  }
  DomainRow domain;
  domain.domain = "bench.example";
  CDomainDB().InsertDomain(domain);
  SetPrimaryDomainName(domain.domain);
  DemoHandlers handlers;
  // Logging in yields the session that both timed requests must carry.
  StandInRequest login = Request("100", {});
  login.elements = {{"username", "admin"}, {"password", "Bench-Pass-1"}, {"version", "1"}};
  CXmlDB doc;
  doc.SetDoc(handlers.Handle(login).text);
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem() || !doc.FindElem("session")) return 1;
  const std::string session = doc.GetData();

  double total[2] = {};
  const int sizes[2] = {3000, 30000};
  for (int k = 0; k < 2; ++k) {
    // Removes the file left by the 3,000 run, so that its children are not there when the 30,000
    // are written. On the first pass a missing file is no error.
    std::filesystem::remove(DataFilePath("demo-webmail.xml"));
    std::string body = "<webmail>\r\n";
    // Each name occurs once, e.g. <c2>2</c2>, so no child replaces another within the document.
    for (int i = 0; i < sizes[k]; ++i)
      body += "<c" + std::to_string(i) + ">" + std::to_string(i) + "</c" + std::to_string(i) + ">\r\n";
    body += "</webmail>\r\n";
    // The body is ready before the clock starts, but building the request around it is timed.
    auto t0 = std::chrono::steady_clock::now();
    const std::string written = handlers.Handle(Request("13414", session, body)).text;
    const double write = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    const std::string read = handlers.Handle(Request("13413", session)).text;
    const double readTime = Seconds(t0);
    // The highest-numbered child stands for the whole document: for 3,000 children the read must
    // contain <c2999>2999</c2999>.
    const std::string last = std::to_string(sizes[k] - 1);
    if (written.find("<result>success</result>") == std::string::npos ||
        read.find("<c" + last + ">" + last + "</c" + last + ">") == std::string::npos) {
      std::fprintf(stderr, "the write of %d children did not read back\n", sizes[k]);
      return 1;
    }
    total[k] = write + readTime;
    std::printf("%6d children (%zu KB): write %.3f s, read %.3f s\n", sizes[k], body.size() >> 10,
                write, readTime);
  }
  // For example, 0.02 s and then 0.30 s give 15, which meets the target. A miss is only printed
  // and leaves the exit status at 0.
  const double ratio = total[1] / total[0];
  std::printf("ten times the children took %.1f times as long; target 20x: %s\n", ratio,
              ratio <= 20 ? "met" : "MISSED");
  std::filesystem::remove_all(folder);
  return 0;
}
