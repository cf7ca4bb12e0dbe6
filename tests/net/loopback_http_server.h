#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace bv::test {

/// What the server answers to one request.
struct LoopbackResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  /// Leaves out Content-Length and ends the body by closing the connection.
  bool omitLength = false;
  /// When set, the body goes out in pieces of this many bytes with `pause` between.
  std::size_t pieceBytes = 0;
  std::chrono::milliseconds pause{0};
  /// Closes the connection without a reply.
  bool drop = false;
  /// Sent as it is instead of a formatted response (a garbled server).
  std::string raw;
};

inline LoopbackResponse Body(std::string body) {
  LoopbackResponse r;
  r.body = std::move(body);
  return r;
}
inline LoopbackResponse Status(int status, std::string body = {}) {
  LoopbackResponse r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

/// A tiny HTTP/1.1 server on 127.0.0.1 and a free port, for tests: one thread accepting,
/// one per connection, every connection closed after one answer. Stops (and joins every
/// thread) on Stop() or destruction; slow answers notice the stop within a few ms.
class LoopbackHttpServer {
 public:
  using Handler = std::function<LoopbackResponse(const std::string& path)>;

  explicit LoopbackHttpServer(Handler handler);
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  ~LoopbackHttpServer() { Stop(); }

  int port() const { return port_; }
  /// "http://127.0.0.1:<port><path>"; `path` starts with "/".
  std::string Url(std::string_view path) const;
  /// Paths of the requests received so far, in order.
  std::vector<std::string> paths() const;
  int requestCount() const { return static_cast<int>(paths().size()); }
  void Stop();

 private:
  void Accept();
  void Serve(int socket);
  bool SendAll(int socket, std::string_view bytes);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::string> paths_;
};

}  // namespace bv::test
