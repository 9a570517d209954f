/*
 * Checks the RADIUS packet functions directly and the RADIUS_Authen client over loopback sockets.
 * A FreeRADIUS server, started once for the whole run, covers ordinary logins, while
 * ScriptedRadiusResponder sends the malformed, forged or late replies. Settings reach the client
 * through the registry: the environment points the machine hive at a temporary folder, and the
 * fixture rewrites three values before each RadiusTest. A test may then change a value and call
 * Authen, which leaves its texts in the fixture's buffers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/radius/Radius.h"
#include "platform/registry/Registry.h"
#include "tests/support/radius/RadiusServers.h"

namespace {

constexpr char kKey[] = "SOFTWARE\\Sorrel Velmora\\Server";

// Turns two digits at a time into one byte, so "0f40" gives 0x0f and 0x40. An odd last digit is
// dropped, and an empty string stays empty.
std::string Hex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// A failed ASSERT returns from this helper only; the calling test is marked as failed but runs on.
void SetSetting(const char* name, uint32_t value) {
  ASSERT_TRUE(platform::RegWriteDword(platform::HKEY_LOCAL_MACHINE, kKey, name, value));
}

// Owned by RadiusEnvironment and valid from its SetUp to its TearDown; the tests only borrow it.
FreeRadiusServer* g_radius = nullptr;

class RadiusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/velmora-radius-reg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    registry_ = tmpl;
    // Has to come before the first registry call, or the settings would be written to the
    // machine's usual hive. Global environments are set up before any fixture, so SetSetting in
    // RadiusTest already sees this folder.
    setenv("VELMORA_REGISTRY_MACHINE_DIR", registry_.c_str(), 1);
    g_radius = new FreeRadiusServer("s3cret-shared");
    g_radius->Users().push_back({"alice", "wonder land", "Hello alice"});
    // The password holds both kinds of quote and the name an @, so this login works only if the
    // characters reach the server unchanged.
    g_radius->Users().push_back({"bob@example.com", "b0b's \"pass\"", ""});
    ASSERT_TRUE(g_radius->Start()) << g_radius->LastError();
  }
  void TearDown() override {
    // The server goes before the folder is removed. Deleting null is harmless if SetUp stopped
    // early.
    delete g_radius;
    g_radius = nullptr;
    std::filesystem::remove_all(registry_);
  }

 private:
  std::string registry_;
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object and deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new RadiusEnvironment);

class RadiusTest : public ::testing::Test {
 protected:
  // Runs before each test, so a value changed by one test does not carry over to the next. A
  // single try with a short time-out keeps the cases that expect no reply quick, and 0 lets a
  // reply without Message-Authenticator through unless a test asks otherwise.
  void SetUp() override {
    SetSetting("RadiusTimeout", 1);
    SetSetting("RadiusTries", 1);
    SetSetting("RadiusRequireMessageAuthenticator", 0);
  }
  // Clears both buffers first, so text left by an earlier call cannot satisfy a later check.
  int Authen(const char* server, int port, const char* secret, const char* nas, const char* user,
             const char* pass) {
    std::fill(std::begin(result), std::end(result), 0);
    std::fill(std::begin(message), std::end(message), 0);
    return RADIUS_Authen(server, port, secret, nas, user, pass, result, message);
  }
  char result[10] = {};
  // Room for 256 characters and the terminating null.
  char message[257] = {};
};

// RFC 2865 section 7.1: the hidden password and the Response Authenticator of its example.
TEST(RadiusPacket, MatchesTheRfcExample) {
  const std::string auth = Hex("0f403f9473978057bd83d5cb98f4227a");
  EXPECT_EQ(radius::HidePassword("arctangent", "xyzzy5461", auth),
            Hex("0dbe708d93d413ce3196e43f782a0aee"));
  // The reply starts with an all-zero authenticator field for SignResponse to fill in. Its length
  // field, 0x0026, is 38: 20 header bytes and 18 bytes of attributes.
  std::string reply =
      Hex("0200002600000000000000000000000000000000060600000001"
          "0f06000000000e06c0a80103");
  radius::SignResponse(reply, auth, "xyzzy5461");
  // The code, the identifier and the two length bytes come first, so the authenticator is the 16
  // bytes from offset 4.
  EXPECT_EQ(reply.substr(4, 16), Hex("86fe220e7624ba2a1005f6bf9b55e0b2"));
}

TEST(RadiusPacket, HidingChainsOverSeveralBlocks) {
  const std::string auth(16, '\x5a');
  const std::string pass(40, 'p');
  std::string hidden = radius::HidePassword(pass, "k", auth);
  // Padding goes up to the next multiple of 16: 40 bytes need three blocks, hence 48.
  // RevealPassword has to strip the 8 padding bytes again to give back the original.
  ASSERT_EQ(hidden.size(), 48u);
  EXPECT_EQ(radius::RevealPassword(hidden, "k", auth), pass);
  // A second block depends on the first cipher block, not on the authenticator again.
  EXPECT_NE(hidden.substr(16, 16), radius::HidePassword(pass.substr(16, 16), "k", auth));
  // An empty password still fills one whole block.
  EXPECT_EQ(radius::HidePassword("", "k", auth).size(), 16u);
}

// Any single changed byte of a valid signed reply must make it invalid.
TEST(RadiusPacket, EveryChangedByteIsRefused) {
  const std::string requestAuth(16, '\x11');
  ScriptedRadiusResponder::Request request;
  request.identifier = 42;
  request.authenticator = requestAuth;
  const std::string reply = ScriptedRadiusResponder::BuildReply(
      request, radius::kAccessAccept, "k", radius::Attribute(radius::kReplyMessage, "welcome"));
  uint8_t code = 0;
  std::string message;
  // The untouched reply has to pass even with Message-Authenticator required; without this check
  // the refusals below would prove nothing.
  ASSERT_TRUE(radius::CheckReply(reply, 42, requestAuth, "k", true, code, message));
  EXPECT_EQ(code, radius::kAccessAccept);
  EXPECT_EQ(message, "welcome");
  // Bytes after the end given by the length field are padding and do not count against the reply.
  EXPECT_TRUE(radius::CheckReply(reply + "trailing", 42, requestAuth, "k", true, code, message));
  for (size_t i = 0; i < reply.size(); ++i) {
    // Flips the lowest and the highest bit of each byte in turn.
    for (int flip : {0x01, 0x80}) {
      std::string bad = reply;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      // Message-Authenticator is not required here. A flip in that attribute's type byte makes it
      // look absent, and the reply must still be refused because the Response Authenticator no
      // longer fits.
      EXPECT_FALSE(radius::CheckReply(bad, 42, requestAuth, "k", false, code, message))
          << "byte " << i;
    }
  }
  // Covers each shorter length from 0 up, including datagrams too short to hold the 20-byte
  // header.
  for (size_t cut = 0; cut < reply.size(); ++cut)
    EXPECT_FALSE(
        radius::CheckReply(reply.substr(0, cut), 42, requestAuth, "k", false, code, message));
  // The reply itself is intact in these two checks; only the request it is compared with differs,
  // first in the identifier and then in the authenticator.
  EXPECT_FALSE(radius::CheckReply(reply, 43, requestAuth, "k", false, code, message));
  EXPECT_FALSE(radius::CheckReply(reply, 42, std::string(16, '\x12'), "k", false, code, message));
}

TEST_F(RadiusTest, FreeRadiusAcceptsAndRejects) {
  const int port = g_radius->Port();
  EXPECT_EQ(Authen("127.0.0.1", port, "s3cret-shared", "", "alice", "wonder land"),
            kRadiusAccepted);
  // The reply code comes back as decimal text: "2" for an accept, "3" for a reject.
  EXPECT_STREQ(result, "2");
  EXPECT_STREQ(message, "Hello alice");
  // Takes the name lookup path instead of a numeric address, and sends a NAS identifier.
  EXPECT_EQ(
      Authen("localhost", port, "s3cret-shared", "mail-nas", "bob@example.com", "b0b's \"pass\""),
      kRadiusAccepted);
  // Differs from the right password only in the case of its first letter.
  EXPECT_EQ(Authen("127.0.0.1", port, "s3cret-shared", "", "alice", "Wonder land"),
            kRadiusRejected);
  EXPECT_STREQ(result, "3");
  EXPECT_EQ(Authen("127.0.0.1", port, "s3cret-shared", "", "nobody", "x"), kRadiusRejected);
}

TEST_F(RadiusTest, WrongSecretGetsNoUsableReply) {
  // FreeRADIUS drops a request whose Message-Authenticator fails; either way nothing accepts.
  EXPECT_EQ(Authen("127.0.0.1", g_radius->Port(), "not-the-secret", "", "alice", "wonder land"),
            kRadiusNoReply);
}

TEST_F(RadiusTest, ClosedPortIsRefusedWithinTheTimeOut) {
  SetSetting("RadiusTimeout", 2);
  SetSetting("RadiusTries", 2);
  const int closed = FreeLoopbackUdpPort();
  auto start = std::chrono::steady_clock::now();
  // Accepts any outcome but success, since a closed port may show up as a network error or as
  // silence.
  EXPECT_NE(Authen("127.0.0.1", closed, "s3cret-shared", "", "alice", "wonder land"),
            kRadiusAccepted);
  // Two tries that each waited their full two seconds would need at least four, so finishing
  // sooner shows that the refusal cut the waiting short.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(RadiusTest, BadArguments) {
  const int port = g_radius->Port();
  // One byte more than the 128 a RADIUS User-Password can carry.
  const std::string longPassword(129, 'x');
  EXPECT_EQ(Authen("", port, "s", "", "alice", "p"), kRadiusBadArgument);
  EXPECT_EQ(Authen("127.0.0.1", port, "", "", "alice", "p"), kRadiusBadArgument);
  EXPECT_EQ(Authen("127.0.0.1", port, "s", "", "", "p"), kRadiusBadArgument);
  EXPECT_EQ(Authen("127.0.0.1", port, "s", "", "alice", longPassword.c_str()), kRadiusBadArgument);
  // The .invalid domain is reserved and does not resolve, so the arguments pass the checks and the
  // failure comes from the lookup.
  EXPECT_EQ(Authen("no-such-host.invalid", port, "s", "", "alice", "p"), kRadiusNetworkError);
  // The NAS identifier and both output buffers are optional.
  EXPECT_EQ(RADIUS_Authen("127.0.0.1", port, "s3cret-shared", nullptr, "alice", "wonder land",
                          nullptr, nullptr),
            kRadiusAccepted);
}

// What the scripted responder sends back, and whether the client must accept it.
struct ScriptCase {
  // Shown by SCOPED_TRACE when the case fails.
  const char* what;
  // Runs on the responder's thread while the test waits inside Authen.
  std::function<void(const ScriptedRadiusResponder::Request&, ScriptedRadiusResponder&)> answer;
  bool requireMessageAuthenticator;
  int expected;
};

TEST_F(RadiusTest, RepliesMustProveTheSecretAndMatchTheRequest) {
  const std::string secret = "scripted";
  using Req = ScriptedRadiusResponder::Request;
  const std::vector<ScriptCase> cases = {
      {"a proper accept",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret));
       },
       true, kRadiusAccepted},
      {"an accept without Message-Authenticator, not required",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // The empty braces add no further attributes, and false leaves out Message-Authenticator.
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret, {}, false));
       },
       false, kRadiusAccepted},
      {"an accept without Message-Authenticator, required",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret, {}, false));
       },
       true, kRadiusNoReply},
      {"a forged Response Authenticator",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // With no Message-Authenticator in the reply, the Response Authenticator is the only
         // thing that can give the forgery away.
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, "guessed", {}, false));
       },
       false, kRadiusNoReply},
      {"a forged Message-Authenticator under a correct Response Authenticator",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         std::string reply = s.BuildReply(r, radius::kAccessAccept, "guessed");
         // Replaces only the Response Authenticator with one made from the real secret. The
         // Message-Authenticator still comes from "guessed", so the case shows that one which is
         // present gets checked even when the setting does not require it.
         radius::SignResponse(reply, r.authenticator, secret);
         s.Send(r, reply);
       },
       false, kRadiusNoReply},
      {"a wrong identifier",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // The mask keeps the identifier in one byte: 255 + 1 becomes 0.
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret, {}, true,
                                (r.identifier + 1) & 0xff));
       },
       false, kRadiusNoReply},
      {"a reply from another port",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // The bytes are those of a proper accept, so only the sender's port can be the reason for
         // refusal.
         s.SendFromOtherPort(r, s.BuildReply(r, radius::kAccessAccept, secret));
       },
       false, kRadiusNoReply},
      {"an attribute running past the end",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // The attribute claims 9 bytes but has 4. The packet is signed with the right secret, so
         // the refusal has to come from reading the attributes and not from the signature.
         std::string reply =
             s.BuildReply(r, radius::kAccessAccept, secret, std::string("\x12\x09hi", 4), false);
         s.Send(r, reply);
       },
       false, kRadiusNoReply},
      {"a length field beyond the datagram",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         std::string reply = s.BuildReply(r, radius::kAccessAccept, secret);
         // Raises the low byte of the length, so a 38-byte reply would claim 48.
         reply[3] = static_cast<char>(reply[3] + 10);
         s.Send(r, reply);
       },
       false, kRadiusNoReply},
      {"a forged accept first, then the real reject",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         // The client has to drop the forgery and go on listening within the same try, or the real
         // reject behind it would be missed.
         s.Send(r, s.BuildReply(r, radius::kAccessAccept, "guessed"));
         s.Send(r, s.BuildReply(r, radius::kAccessReject, secret));
       },
       false, kRadiusRejected},
      {"a challenge",
       [&](const Req& r, ScriptedRadiusResponder& s) {
         s.Send(r, s.BuildReply(r, radius::kAccessChallenge, secret));
       },
       false, kRadiusChallenged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetSetting("RadiusRequireMessageAuthenticator", c.requireMessageAuthenticator ? 1 : 0);
    // A new responder for each case keeps the request count and port apart from the other cases.
    ScriptedRadiusResponder responder;
    ASSERT_TRUE(responder.Start([&](const Req& r, ScriptedRadiusResponder& s) { c.answer(r, s); }));
    EXPECT_EQ(Authen("127.0.0.1", responder.Port(), secret.c_str(), "", "carol", "pw"), c.expected);
    // One try is configured, and a refused reply must not cause a resend.
    EXPECT_EQ(responder.RequestsSeen(), 1);
  }
}

TEST_F(RadiusTest, RequestCarriesWhatTheServerNeeds) {
  const std::string secret = "scripted";
  ScriptedRadiusResponder::Request seen;
  bool macOk = false;
  ScriptedRadiusResponder responder;
  ASSERT_TRUE(responder.Start([&](const ScriptedRadiusResponder::Request& r,
                                  ScriptedRadiusResponder& s) {
    seen = r;
    // SignMessageAuthenticator writes into the packet it is given, so it works on a copy. If the
    // copy still equals the original afterwards, the client had computed the same value.
    std::string copy = r.packet;
    std::string given;
    radius::FindAttribute(copy, radius::kMessageAuthenticator, given);
    macOk = radius::SignMessageAuthenticator(copy, secret) && copy == r.packet;
    // Two attributes are needed because one RADIUS attribute holds at most 253 bytes of value.
    s.Send(r, s.BuildReply(r, radius::kAccessReject, secret,
                           radius::Attribute(radius::kReplyMessage, std::string(200, 'a')) +
                               radius::Attribute(radius::kReplyMessage, std::string(200, 'b'))));
  }));
  EXPECT_EQ(Authen("127.0.0.1", responder.Port(), secret.c_str(), "nas-7", "dave",
                   "a fairly long password here"),
            kRadiusRejected);
  responder.Stop();  // joins its thread before its findings are read
  EXPECT_EQ(seen.user, "dave");
  EXPECT_EQ(seen.nasIdentifier, "nas-7");
  EXPECT_EQ(ScriptedRadiusResponder::Password(seen, secret), "a fairly long password here");
  EXPECT_TRUE(seen.hasMessageAuthenticator);
  EXPECT_TRUE(macOk);
  // The texts are joined in order and cut at 256 characters: 200 of the first leave room for 56 of
  // the second.
  EXPECT_EQ(std::string(message), std::string(200, 'a') + std::string(56, 'b'));
}

TEST_F(RadiusTest, SpeaksIpv6) {
  const std::string secret = "scripted";
  ScriptedRadiusResponder responder;
  ASSERT_TRUE(responder.Start(
      [&](const ScriptedRadiusResponder::Request& r, ScriptedRadiusResponder& s) {
        s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret));
      },
      true));
  EXPECT_EQ(Authen("::1", responder.Port(), secret.c_str(), "", "frank", "pw"), kRadiusAccepted);
}

TEST_F(RadiusTest, RetriesUntilAnAnswerComes) {
  SetSetting("RadiusTries", 3);
  const std::string secret = "scripted";
  ScriptedRadiusResponder responder;
  ASSERT_TRUE(
      responder.Start([&](const ScriptedRadiusResponder::Request& r, ScriptedRadiusResponder& s) {
        // The count already includes the request being answered. The first gets no reply, the
        // second does, and the third try allowed by the setting is not used.
        if (s.RequestsSeen() == 2) s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret));
      }));
  EXPECT_EQ(Authen("127.0.0.1", responder.Port(), secret.c_str(), "", "erin", "pw"),
            kRadiusAccepted);
  EXPECT_EQ(responder.RequestsSeen(), 2);
}

}  // namespace

namespace {

// Without the setting a Message-Authenticator is required: a reply without one is refused,
// and the result text says why; 0 still lets an old server's reply through. FreeRADIUS,
// which signs its replies, is accepted by default.
TEST_F(RadiusTest, MessageAuthenticatorIsRequiredByDefault) {
  // Removes the value the fixture has just written, so the built-in default applies.
  ASSERT_TRUE(platform::RegDeleteValue(platform::HKEY_LOCAL_MACHINE, kKey,
                                       "RadiusRequireMessageAuthenticator"));
  EXPECT_TRUE(ReadRadiusSettings().requireMessageAuthenticator);
  const std::string secret = "scripted";
  ScriptedRadiusResponder responder;
  ASSERT_TRUE(
      responder.Start([&](const ScriptedRadiusResponder::Request& r, ScriptedRadiusResponder& s) {
        s.Send(r, s.BuildReply(r, radius::kAccessAccept, secret, {}, false));
      }));
  EXPECT_EQ(Authen("127.0.0.1", responder.Port(), secret.c_str(), "", "gina", "pw"),
            kRadiusNoReply);
  EXPECT_STREQ(message, "reply without Message-Authenticator refused");
  // A refused reply must not leave its code behind, although it was an accept.
  EXPECT_STREQ(result, "");
  EXPECT_EQ(Authen("127.0.0.1", g_radius->Port(), "s3cret-shared", "", "alice", "wonder land"),
            kRadiusAccepted);
  EXPECT_EQ(Authen("127.0.0.1", g_radius->Port(), "s3cret-shared", "", "alice", "wrong"),
            kRadiusRejected);
  SetSetting("RadiusRequireMessageAuthenticator", 0);
  // The same responder and the same kind of reply now pass, so the setting alone makes the
  // difference.
  EXPECT_EQ(Authen("127.0.0.1", responder.Port(), secret.c_str(), "", "gina", "pw"),
            kRadiusAccepted);
}

}  // namespace
