#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/main_thread_queue.h"
#include "platform/net/http_limits.h"
#include "platform/net/http_request.h"

namespace bv {

struct HttpRequestOptions {
  /// May read a "content/…" address (a file shipped with the game). Only for addresses
  /// the game itself configured, never for addresses that came from outside.
  bool allowContentFile = false;
  /// May reach this machine (http or https to a loopback or unspecified host, by literal,
  /// by redirect, or by a name that resolves to one). Only when the address the game was
  /// configured with is itself on this machine (a local test server): a remote feed must
  /// never lead the game to local services.
  bool allowThisMachine = false;
};

/// HTTP GET for text documents and images, on libcurl, on one worker thread that runs
/// every transfer; results reach the game through the main-thread queue. Held by the
/// engine as a service.
///
/// Every address, and every redirect hop, must be https to another machine; this machine
/// (http or https) only with allowThisMachine, which also refuses a connection that lands
/// on this machine through name resolution. Other schemes are refused without a transfer. TLS peers
/// and host names are always verified. Redirects are followed by the client itself so each hop is
/// checked. Time-outs, the redirect limit and byte caps come from HttpLimits. Images are decoded on
/// the worker as PNG or JPEG with the pixel cap checked before decoding. Each failure is logged
/// with the address on the main thread when the request completes.
class HttpClient {
 public:
  /// `contentDir` is the folder "content/…" addresses read from.
  HttpClient(MainThreadQueue& mainThread, std::filesystem::path contentDir, HttpLimits limits = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  /// Cancels what runs and joins the worker; no result is posted afterwards.
  ~HttpClient();

  /// Starts a GET of a text document; never blocks the caller.
  HttpRequest Get(const std::string& address, HttpRequestOptions options = {});
  /// Starts a GET of an image, decoded into a texture.
  HttpRequest GetTexture(const std::string& address, HttpRequestOptions options = {});

  /// While this returns false every network request fails at once as a connection error
  /// (the driver's simulated offline state); content files are still read. Main thread.
  void SetNetworkGate(std::function<bool()> networkUsable) { gate_ = std::move(networkUsable); }

  /// Blocks until every content-file read started so far has been posted to the main
  /// thread, or `limit` passed (then false). Only for runs on a virtual clock, where the
  /// frame in which a bundled file arrives must not depend on thread timing.
  bool SettleContentReads(std::chrono::milliseconds limit);

  const HttpLimits& limits() const { return limits_; }

 private:
  class Worker;
  HttpRequest Start(const std::string& address, bool image, HttpRequestOptions options);

  MainThreadQueue& mainThread_;
  HttpLimits limits_;
  std::function<bool()> gate_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace bv
