#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loopback_http_server.h"
#include "net_fixture.h"
#include "platform/net/address.h"
#include "platform/net/http_client.h"
#include "test_images.h"

namespace bv::test {
namespace {

// The tests' servers run on this machine, which a request may reach only when allowed.
constexpr HttpRequestOptions kThisMachine{.allowThisMachine = true};

class HttpClientTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros need that. A failed assertion leaves only this
  // function, so GetText and GetImage still go on to return a request that is not done.
  void Await(const HttpRequest& request) {
    ASSERT_TRUE(RunFramesUntil(engine, clock, [&] { return request.done(); }))
        << "request never completed";
  }
  // Blocks the test, not the engine: frames keep running inside Await until the request completes.
  // Passing {} as options takes away the permission to reach this machine.
  HttpRequest GetText(const std::string& address, HttpRequestOptions options = kThisMachine) {
    HttpRequest request = client->Get(address, options);
    Await(request);
    return request;
  }
  HttpRequest GetImage(const std::string& address) {
    HttpRequest request = client->GetTexture(address, kThisMachine);
    Await(request);
    return request;
  }

  // The engine is built on this clock, so the clock comes first and is destroyed after it.
  VirtualClock clock;
  Engine engine{clock};
  TempFolder content;
  // Declared after the engine: the client posts to the engine's queue until it is gone.
  std::unique_ptr<HttpClient> client =
      std::make_unique<HttpClient>(engine.mainThread(), content.path(), SmallLimits());
};

// One scripted answer and the class it must end in. Success also demands that the text equals the
// body sent; any other class demands an empty text and a non-empty error.
struct TextCase {
  const char* name;
  LoopbackResponse response;
  HttpResult expected;
};

TEST_F(HttpClientTest, TextResponsesFallIntoTheirFailureClass) {
  const std::string big(5000, 'x');  // over the 4096-byte text cap
  LoopbackResponse slow;
  // 600 bytes in pieces of 10 with 200 ms between them would take 12 s, which is inside the 20 s
  // total timeout, so the low-speed rule has to end this transfer first.
  slow.body = std::string(600, 's');
  slow.pieceBytes = 10;
  slow.pause = std::chrono::milliseconds(200);  // 50 B/s, under the 1000 B/s floor
  LoopbackResponse bigWithoutLength;
  bigWithoutLength.body = big;
  // Without an announced length the client can notice the cap only while the bytes arrive, which
  // is a different path from refusing a Content-Length of 5000.
  bigWithoutLength.omitLength = true;
  LoopbackResponse dropped;
  dropped.drop = true;
  LoopbackResponse garbled;
  garbled.raw = "HELLO THERE\r\n\r\n";
  const std::vector<TextCase> cases = {
      {"ok", Body("<feed/>"), HttpResult::Success},
      {"empty body", Body(""), HttpResult::Success},
      {"exactly the cap", Body(std::string(4096, 'c')), HttpResult::Success},
      {"not found", Status(404, "missing"), HttpResult::ProtocolError},
      {"server error", Status(500), HttpResult::ProtocolError},
      {"redirect without target", Status(302), HttpResult::ProtocolError},
      {"over the cap, announced", Body(big), HttpResult::DataProcessingError},
      {"over the cap, unannounced", bigWithoutLength, HttpResult::DataProcessingError},
      {"slow", slow, HttpResult::ConnectionError},
      {"dropped", dropped, HttpResult::ConnectionError},
      {"garbled", garbled, HttpResult::ProtocolError},
  };
  for (const TextCase& c : cases) {
    // A new server for each case. Its destructor joins the serving threads at the end of the
    // iteration, so the reference to `c` in the handler does not dangle.
    LoopbackHttpServer server([&](const std::string&) { return c.response; });
    const HttpRequest request = GetText(server.Url("/feed.xml"));
    EXPECT_EQ(request.result(), c.expected)
        << c.name << ": " << HttpResultName(request.result()) << " (" << request.error() << ")";
    if (c.expected == HttpResult::Success) {
      EXPECT_EQ(request.text(), c.response.body) << c.name;
    } else {
      EXPECT_TRUE(request.text().empty()) << c.name;
      EXPECT_FALSE(request.error().empty()) << c.name;
    }
  }
}

TEST_F(HttpClientTest, HttpsNeedsATlsPeerAndNeverFallsBackToPlainText) {
  // The server speaks plain text only. Serve() sees that the first byte of the TLS hello is not a
  // capital letter and answers with a plain 400, which the client must treat as a failed
  // connection and not as an HTTP answer.
  LoopbackHttpServer server([](const std::string&) { return Body("plain"); });
  const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/feed.xml";
  const HttpRequest request = GetText(address);
  EXPECT_EQ(request.result(), HttpResult::ConnectionError) << request.error();
  EXPECT_TRUE(request.text().empty());
}

TEST_F(HttpClientTest, ClosedPortIsAConnectionError) {
  std::string address;
  {
    // The server lives only in this block. Leaving it closes the listener, so the address names a
    // port that was just free and has nobody listening.
    LoopbackHttpServer server([](const std::string&) { return LoopbackResponse{}; });
    address = server.Url("/feed.xml");
  }
  EXPECT_EQ(GetText(address).result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWithinTheLimitAndTheSchemeRule) {
  // Filled in after the server exists, because the port is not known earlier. The handler reads it
  // by reference, and no request is sent before it is set.
  std::string self;
  LoopbackHttpServer server([&](const std::string& path) {
    LoopbackResponse r;
    // Turns the answer into a 302 to the given target, which may be relative ("/hop2") or absolute
    // (self + "/final"). Both forms are followed in the first check.
    auto to = [&](std::string target) {
      r.status = 302;
      r.headers = {{"Location", std::move(target)}};
    };
    if (path == "/hop") {
      to("/hop2");
    } else if (path == "/hop2") {
      to(self + "/final");
    } else if (path == "/final") {
      r.body = "arrived";
    } else if (path == "/loop") {
      to("/loop");
    } else if (path == "/to-file") {
      to("file:///etc/passwd");
    } else if (path == "/to-remote-http") {
      to("http://example.com/feed.xml");
    } else if (path == "/to-ftp") {
      to("ftp://127.0.0.1/feed.xml");
    } else {
      r.status = 404;
    }
    return r;
  });
  self = server.Url("");

  const HttpRequest followed = GetText(server.Url("/hop"));
  EXPECT_EQ(followed.result(), HttpResult::Success) << followed.error();
  EXPECT_EQ(followed.text(), "arrived");
  // The recorded paths prove that the hops were fetched one by one and in order, not just that the
  // last body came back.
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/hop", "/hop2", "/final"}));

  const int before = server.requestCount();
  EXPECT_EQ(GetText(server.Url("/loop")).result(), HttpResult::ProtocolError);
  // The first request plus maxRedirects follow-ups: 1 + 3 = 4 requests, and the next redirect is
  // the one that fails.
  EXPECT_EQ(server.requestCount() - before, 1 + SmallLimits().maxRedirects);

  // Each target breaks the scheme rule: a local file, plain http to another host, and ftp. The
  // count of 1 is the request that received the redirect.
  for (const char* path : {"/to-file", "/to-remote-http", "/to-ftp"}) {
    const int start = server.requestCount();
    const HttpRequest refused = GetText(server.Url(path));
    EXPECT_EQ(refused.result(), HttpResult::ProtocolError) << path;
    EXPECT_EQ(server.requestCount() - start, 1) << path << " must not be followed";
  }
}

TEST_F(HttpClientTest, RefusedAddressesNeverReachTheNetworkAndCompleteInALaterFrame) {
  // This server should never be asked. Several addresses below carry its port, so that a plain
  // request slipping through would show up in the count at the end.
  LoopbackHttpServer server([](const std::string&) { return LoopbackResponse{}; });
  const std::string port = std::to_string(server.port());
  for (const std::string& address : {
           std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + port + "/feed.xml",
           "gopher://127.0.0.1:" + port + "/", std::string("http://example.com/feed.xml"),
           std::string("http://127.0.0.1.example.com/feed.xml"), std::string("javascript:alert(1)"),
           std::string("/etc/passwd"), std::string("feed.xml"), std::string(""),
           "http://127.0.0.1:" + port + "/with space",
           std::string("content/promo/feed.xml"),  // content files need permission
       }) {
    // Calls Get directly and not GetText, to look at the handle before any frame has run. Even a
    // refusal that is known at once must not complete inside the call, so callers see one order of
    // events for every address.
    HttpRequest request = client->Get(address);
    EXPECT_FALSE(request.done()) << address << " completed inside the call";
    Await(request);
    EXPECT_EQ(request.result(), HttpResult::ConnectionError) << address;
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, ThisMachineIsReachedOnlyWithPermission) {
  LoopbackHttpServer server([](const std::string&) { return Body("local service"); });
  const std::string port = std::to_string(server.port());
  // Several spellings that lead to loopback: the address itself, the localhost name, a name below
  // localhost, the IPv4-mapped IPv6 form and the any-address 0.0.0.0. The empty options withhold
  // the permission.
  for (const std::string& address :
       {server.Url("/admin"), "https://127.0.0.1:" + port + "/admin",
        "http://localhost:" + port + "/admin", "http://[::ffff:127.0.0.1]:" + port + "/admin",
        "http://0.0.0.0:" + port + "/admin", "https://api.localhost:" + port + "/admin"}) {
    EXPECT_EQ(GetText(address, {}).result(), HttpResult::ConnectionError) << address;
  }
  EXPECT_EQ(server.requestCount(), 0);
  // The same server answers once permission is given, so the refusals above were not caused by a
  // server that was down.
  EXPECT_EQ(GetText(server.Url("/feed.xml")).text(), "local service");
}

TEST_F(HttpClientTest, ANameThatResolvesToThisMachineIsRefusedBeforeConnecting) {
  // The machine's own host name resolves to a loopback address on most systems; the
  // address check cannot see that, the connection step must.
  std::array<char, 256> host{};
  // One byte is held back from gethostname. The array starts zeroed, so the name stays terminated
  // even if it fills the rest.
  ASSERT_EQ(gethostname(host.data(), host.size() - 1), 0);
  addrinfo* found = nullptr;
  bool loopback = false;
  if (getaddrinfo(host.data(), nullptr, nullptr, &found) == 0) {
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
      loopback =
          loopback ||
          (a->ai_family == AF_INET &&
           (ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr) >> 24) == 127);
    }
    freeaddrinfo(found);
  }
  // A name that IsThisMachineHost already recognises would be refused by the address check, and
  // the connection step would not be exercised. The test skips in that case too.
  if (!loopback || IsThisMachineHost(host.data())) {
    GTEST_SKIP() << "the host name " << host.data() << " does not resolve to loopback here";
  }
  LoopbackHttpServer server([](const std::string&) { return Body("local service"); });
  const HttpRequest refused = GetText(
      "https://" + std::string(host.data()) + ":" + std::to_string(server.port()) + "/", {});
  EXPECT_EQ(refused.result(), HttpResult::ConnectionError);
  // The result alone would prove little, since TLS against this plain server also ends in
  // ConnectionError. The wording of the error shows that the refusal came from the address.
  EXPECT_NE(refused.error().find("this machine"), std::string::npos) << refused.error();
}

TEST_F(HttpClientTest, ImagesDecodeOnlyAsPngOrJpegWithinTheCaps) {
  // Valid files that fit both caps. The truncated and padded variants below are cut from them, so
  // those differ from a good file only in the damage.
  const std::string png = PngFile(32, 16);
  const std::string jpeg = JpegFile(40, 24);
  LoopbackHttpServer server([&](const std::string& path) {
    LoopbackResponse r;
    if (path == "/ok.png") {
      r.body = png;
    } else if (path == "/ok.jpg") {
      r.body = jpeg;
    } else if (path == "/truncated.png") {
      r.body = png.substr(0, png.size() / 2);
    } else if (path == "/truncated.jpg") {
      r.body = jpeg.substr(0, jpeg.size() / 2);
    } else if (path == "/page.html") {
      r.body = "<html>not a picture</html>";
    } else if (path == "/huge-claim.png") {
      // A small file whose header claims 100000 x 100000 pixels, far over the side cap of 256. It
      // must be refused although few bytes were sent.
      r.body = PngHeaderClaiming(100000, 100000);
    } else if (path == "/over-pixels.png") {
      r.body = PngFile(201, 200);  // sides fit, 40200 pixels do not
    } else if (path == "/over-bytes.png") {
      // 70 KiB of padding after a valid picture exceeds the 64 KiB transfer cap, so the byte count
      // must fail it even though the picture itself is fine.
      r.body = png + std::string(70 * 1024, '\0');
    } else if (path == "/missing.png") {
      r.status = 404;
    }
    return r;
  });

  const HttpRequest okPng = GetImage(server.Url("/ok.png"));
  ASSERT_EQ(okPng.result(), HttpResult::Success) << okPng.error();
  ASSERT_NE(okPng.texture(), nullptr);
  EXPECT_EQ(okPng.texture()->width, 32U);
  EXPECT_EQ(okPng.texture()->height, 16U);
  // PNG is lossless, so the pixels can be compared exactly. JPEG is not, and below only its
  // dimensions and buffer size are checked: 40 x 24 pixels at 4 bytes each, 3840 bytes.
  EXPECT_EQ(okPng.texture()->rgba, PatternTexture(32, 16).rgba);
  EXPECT_EQ(okPng.imageFile(), png) << "the file comes along, to be decoded again later";

  const HttpRequest okJpeg = GetImage(server.Url("/ok.jpg"));
  ASSERT_EQ(okJpeg.result(), HttpResult::Success) << okJpeg.error();
  EXPECT_EQ(okJpeg.texture()->width, 40U);
  EXPECT_EQ(okJpeg.texture()->height, 24U);
  EXPECT_EQ(okJpeg.texture()->rgba.size(), 40U * 24U * 4U);

  // All of these arrive with status 200. The failure is therefore about the data, unlike the 404
  // at the end, which is a protocol error. Neither a texture nor the file bytes may be left on the
  // handle.
  for (const char* path : {"/truncated.png", "/truncated.jpg", "/page.html", "/huge-claim.png",
                           "/over-pixels.png", "/over-bytes.png"}) {
    const HttpRequest bad = GetImage(server.Url(path));
    EXPECT_EQ(bad.result(), HttpResult::DataProcessingError) << path << ": " << bad.error();
    EXPECT_EQ(bad.texture(), nullptr) << path;
    EXPECT_TRUE(bad.imageFile().empty()) << path;
  }
  EXPECT_EQ(GetImage(server.Url("/missing.png")).result(), HttpResult::ProtocolError);
}

TEST_F(HttpClientTest, ContentFilesAreReadOnlyWithPermissionAndOnlyInsideTheFolder) {
  content.Write("promo/feed.xml", "<root/>");
  content.Write("promo/big.xml", std::string(5000, 'b'));
  TempFolder outside;
  outside.Write("secret.txt", "secret");
  // The link lies inside the content folder but points outside it. A check on the text of the path
  // alone would let it through.
  std::filesystem::create_symlink(outside.path() / "secret.txt", content.path() / "link.txt");
  const HttpRequestOptions allowed{.allowContentFile = true};

  const HttpRequest ok = GetText("content/promo/feed.xml", allowed);
  EXPECT_EQ(ok.result(), HttpResult::Success) << ok.error();
  EXPECT_EQ(ok.text(), "<root/>");
  EXPECT_EQ(GetText("content/promo/big.xml", allowed).result(), HttpResult::DataProcessingError);
  // A missing file, a climb with "..", the link, a directory, the bare folder and a doubled slash
  // that could turn the rest into an absolute path. All end in the same class.
  for (const char* address : {"content/promo/none.xml", "content/../secret.txt", "content/link.txt",
                              "content/promo", "content/", "content//etc/passwd"}) {
    const HttpRequest refused = GetText(address, allowed);
    EXPECT_EQ(refused.result(), HttpResult::ConnectionError) << address;
    EXPECT_TRUE(refused.text().empty()) << address;
  }
  // The default options allow this machine but not content files. One permission does not imply
  // the other.
  EXPECT_EQ(GetText("content/promo/feed.xml").result(), HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, TheMainThreadRunsFramesWhileTheServerHoldsTheAnswer) {
  std::atomic<bool> answer{false};
  LoopbackHttpServer server([&](const std::string&) {
    // Holds the answer until the test releases it, for at most 2000 x 5 ms = 10 s. The bound lets
    // the server's destructor finish its join if an assertion ends the test early.
    for (int i = 0; i < 2000 && !answer.load(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Body("late");
  });
  HttpRequest request = client->Get(server.Url("/feed.xml"), kThisMachine);
  // The server records the path before it calls the handler, so a count of 1 means that the
  // request has arrived and is being held.
  ASSERT_TRUE(RunFramesUntil(engine, clock, [&] { return server.requestCount() == 1; }));
  for (int frame = 0; frame < 30; ++frame) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  EXPECT_FALSE(request.done());
  answer.store(true);
  Await(request);
  EXPECT_EQ(request.text(), "late");
}

TEST_F(HttpClientTest, ReleasedOrOrphanedTransfersNeverComplete) {
  // 200 bytes sent one at a time with 50 ms between them take about 10 s, so both transfers are
  // still unfinished when they are released or orphaned.
  LoopbackResponse trickle = Body(std::string(200, 't'));
  trickle.pieceBytes = 1;
  trickle.pause = std::chrono::milliseconds(50);
  LoopbackHttpServer server([&](const std::string&) { return trickle; });
  HttpRequest released = client->Get(server.Url("/a"), kThisMachine);
  HttpRequest orphaned = client->Get(server.Url("/b"), kThisMachine);
  // Both requests must have reached the server first, otherwise the test would cover queued
  // requests and not running transfers.
  ASSERT_TRUE(RunFramesUntil(engine, clock, [&] { return server.requestCount() == 2; }));
  released.Release();
  EXPECT_TRUE(released.done());  // an empty handle
  EXPECT_FALSE(released.valid());
  client.reset();  // joins the worker with a transfer in flight
  // Frames run after the client is gone, to give a late completion the chance to show itself.
  for (int frame = 0; frame < 10; ++frame) {
    clock.Advance(1.0 / 60.0);
    engine.RunFrame();
  }
  EXPECT_FALSE(orphaned.done());
}

// A component with a coroutine that waits for a request, noting its progress in `journal` so a
// test can see how far it got.
class Fetcher final : public Component {
  BV_COMPONENT(Fetcher)
 public:
  // The address is taken by value, so the coroutine frame holds its own copy across the
  // suspension. The client is only referenced and must outlive the wait.
  Task FetchCo(HttpClient& client, std::string address) {
    journal.push_back("asked");
    HttpRequest request = client.Get(address, kThisMachine);
    co_await request.Completion();
    journal.push_back(std::string(HttpResultName(request.result())) + ":" + request.text());
  }
  std::vector<std::string> journal;
};

TEST_F(HttpClientTest, ATimedSequenceWaitsForCompletion) {
  LoopbackHttpServer server([](const std::string&) { return Body("feed"); });
  Fetcher& fetcher = engine.CreateObject("Fetcher").AddComponent<Fetcher>();
  fetcher.StartSequence("FetchCo", fetcher.FetchCo(*client, server.Url("/feed.xml")));
  // No frame has run yet, so this shows that StartSequence runs the body up to its first wait at
  // once.
  EXPECT_EQ(fetcher.journal, std::vector<std::string>{"asked"});
  ASSERT_TRUE(RunFramesUntil(engine, clock, [&] { return fetcher.journal.size() == 2; }));
  EXPECT_EQ(fetcher.journal.back(), "success:feed");
}

TEST_F(HttpClientTest, AClosedNetworkGateFailsNetworkRequestsButNotContentFiles) {
  bool online = false;
  // The gate reads `online` by reference, so changing the variable below takes effect on the next
  // request without installing the gate again.
  client->SetNetworkGate([&] { return online; });
  content.Write("feed.xml", "<root/>");
  LoopbackHttpServer server([](const std::string&) { return Body("x"); });
  EXPECT_EQ(GetText(server.Url("/feed.xml")).result(), HttpResult::ConnectionError);
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(GetText("content/feed.xml", {.allowContentFile = true}).result(), HttpResult::Success);
  online = true;
  EXPECT_EQ(GetText(server.Url("/feed.xml")).result(), HttpResult::Success);
}

}  // namespace
}  // namespace bv::test
