// A deciphered request text, as the stand-in server hands it to the demo handlers, answered
// over a server folder holding a first domain, mailbox and administrator. An administrator is
// logged in on the connection; a "session" element whose value is "live" carries that login's
// session, any other value is taken as sent. Every reply must be a complete reply document
// with a result (a NUL or a cut document loses the whole reply for the reader).
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "maildata/DataFiles.h"
#include "maildata/DomainDB.h"
#include "maildata/MailUserDB.h"
#include "shared/markup/XmlDB.h"
#include "tests/fuzz/codec/FuzzCommon.h"
#include "tests/support/demo/DemoHandlers.h"
#include "tests/support/demo/DemoSetup.h"

namespace {

constexpr char kAdmin[] = "admin";
constexpr char kPassword[] = "Demo-Pass-42";

std::string g_folder;
DemoHandlers* g_handlers = nullptr;
DemoHandlers* g_logins = nullptr;
std::string g_session;

void RemoveFolder() {
  std::error_code ec;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

void Fail(const char* what) {
  fprintf(stderr, "demo fuzz set-up: %s\n", what);
  std::abort();
}

// A server folder as the set-up wizard leaves it, in memory where there is a tmpfs.
void MakeFolder() {
  char tmpl[] = "/dev/shm/velmora-fuzz-demo-XXXXXX";
  char tmpl2[] = "/tmp/velmora-fuzz-demo-XXXXXX";
  const char* d = mkdtemp(tmpl);
  if (!d) d = mkdtemp(tmpl2);
  if (!d) Fail("no temporary folder");
  g_folder = d;
  atexit(RemoveFolder);
  std::filesystem::create_directories(g_folder + "/data");
  setenv("VELMORA_REGISTRY_USER_DIR", g_folder.c_str(), 1);
  setenv("VELMORA_REGISTRY_MACHINE_DIR", g_folder.c_str(), 1);
  setenv("VELMORA_LOCK_DIR", (g_folder + "/locks").c_str(), 1);
  std::string error;
  if (!DemoOpenFolder(g_folder, error)) Fail(error.c_str());
  DomainRow domain;
  domain.domain = "example.org";
  if (CDomainDB().InsertDomain(domain) != 0) Fail("first domain");
  SetPrimaryDomainName("example.org");
  UserRow user;
  user.name = "postmaster";
  user.password = "first-box";
  if (CMailUserDB().InsertUser(user) != 0) Fail("first mailbox");
  if (!DemoAddAdmin(kAdmin, kPassword, error)) Fail(error.c_str());
}

// The reply document's "result", or false when the reply is no complete reply document.
bool ReplyResult(const std::string& reply, std::string& result) {
  if (reply.compare(0, 12, "<protocol>\r\n") != 0) return false;
  if (reply.size() < 25 || reply.compare(reply.size() - 13, 13, "</protocol>\r\n") != 0)
    return false;
  CXmlDB doc;
  if (!doc.SetDoc(std::string_view(reply))) return false;
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem() || !doc.FindElem("result")) return false;
  result = doc.GetData();
  return !result.empty();
}

// Logs the administrator in on connection 1.
void LogIn() {
  StandInRequest r;
  r.connection = 1;
  r.code = "100";
  r.codeEnciphered = true;
  r.wellFormed = true;
  r.elements = {{"username", kAdmin}, {"password", kPassword}, {"version", "1"}};
  StandInReply reply = g_handlers->Handle(r);
  CXmlDB doc;
  doc.SetDoc(std::string_view(reply.text));
  doc.ResetPos();
  if (!doc.FindElem("protocol") || !doc.IntoElem() || !doc.FindElem("session")) Fail("login");
  g_session = doc.GetData();
}

// "<name>" and its "</name>" at pos, as the stand-in reads an element line.
bool NextElement(const std::string& s, size_t& pos, std::string& name, std::string& value) {
  if (pos >= s.size() || s[pos] != '<' || pos + 1 >= s.size() || s[pos + 1] == '/') return false;
  size_t close = s.find('>', pos);
  if (close == std::string::npos) return false;
  name = s.substr(pos + 1, close - pos - 1);
  std::string endTag = "</" + name + ">";
  size_t end = s.find(endTag, close + 1);
  if (end == std::string::npos) return false;
  value = s.substr(close + 1, end - close - 1);
  pos = end + endTag.size();
  if (s.compare(pos, 2, "\r\n") == 0) pos += 2;
  return true;
}

// The request as the stand-in server makes it of the text, with command and session taken
// as already deciphered.
StandInRequest ReadRequest(const std::string& raw) {
  StandInRequest r;
  r.connection = 1;
  r.raw = raw;
  const std::string head = "<protocol>\r\n", tail = "</protocol>\r\n";
  if (raw.size() < head.size() + tail.size() || raw.compare(0, head.size(), head) != 0) return r;
  size_t pos = head.size();
  const size_t endBody = raw.size() - tail.size();
  std::string name, value;
  bool sawCommand = false, ok = true;
  while (pos < endBody) {
    if (!NextElement(raw, pos, name, value)) {
      ok = false;
      break;
    }
    if (name == "session" && !sawCommand && !r.hasSession) {
      r.hasSession = true;
      r.sessionEnciphered = true;
      r.session = value == "live" ? g_session : value;
    } else if (name == "command" && !sawCommand) {
      sawCommand = true;
      r.codeEnciphered = true;
      r.code = value;
    } else {
      r.elements.emplace_back(name, StandInXmlUnescape(value));
    }
  }
  r.wellFormed = ok && sawCommand && pos == endBody && raw.compare(endBody, tail.size(), tail) == 0;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeFolder();
  g_handlers = new DemoHandlers();
  g_logins = new DemoHandlers();
  g_logins->Logins().SetStep(std::chrono::milliseconds(0));
  LogIn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const StandInRequest request =
      ReadRequest(std::string(reinterpret_cast<const char*>(data), size));
  // Login attempts go to a handler set of their own, so that they never end the live
  // session; its failed-login counts carry over, without the waits.
  StandInReply reply = (request.code == "100" ? g_logins : g_handlers)->Handle(request);
  std::string result;
  if (!ReplyResult(reply.text, result)) {
    fprintf(stderr, "not a reply document:\n");
    for (unsigned char c : reply.text) {
      if (c >= 0x20 && c < 0x7F)
        fputc(c, stderr);
      else if (c == '\n')
        fputc('\n', stderr);
      else
        fprintf(stderr, "\\x%02X", c);
    }
    std::abort();
  }
  // A logout ends the live session: log in again for the next input.
  if (request.code == "101") LogIn();
  return 0;
}
