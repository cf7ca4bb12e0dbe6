/*
 * Accepts connections on a loopback port and answers each with what the test's handler returns,
 * including dropped, garbled or slowly trickled replies. Accept() hands every connection to its
 * own thread running Serve(), which reads the request head, records the path, asks the handler and
 * writes the answer. The handler can thus run on several threads at once. mutex_ guards the
 * recorded paths and the thread list, and stopping_ ends the loops.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bv::test {

namespace {

constexpr std::size_t kMaxRequestBytes = 16 * 1024;
// Waits are cut into slices of this length, so a quiet socket delays the notice of stopping_ by
// about 20 ms at most.
constexpr int kPollSliceMs = 20;

std::string Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// Once this returns the port is listening, so a client may connect before the accept thread has
// run. The thread starts last because it uses listener_.
LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) {
    throw std::runtime_error("no socket for the test server");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname reads back which one it was.
  address.sin_port = 0;
  // The destructor does not run when a constructor throws, so the socket has to be closed here.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("the test server cannot listen on 127.0.0.1");
  }
  socklen_t length = sizeof(address);
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { Accept(); });
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LoopbackHttpServer::paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

// Only the first call does the work. The acceptor is joined first: after that nobody uses the
// listener or adds to connections_.
void LoopbackHttpServer::Stop() {
  if (stopping_.exchange(true)) {
    return;
  }
  if (acceptor_.joinable()) {
    acceptor_.join();
  }
  ::close(listener_);
  std::vector<std::thread> threads;
  {
    // The threads are moved out under the lock but joined without it, because Serve() takes the
    // same mutex to record its path and would otherwise deadlock with the join.
    std::lock_guard<std::mutex> lock(mutex_);
    threads.swap(connections_);
  }
  for (auto& thread : threads) {
    thread.join();
  }
}

void LoopbackHttpServer::Accept() {
  while (!stopping_.load()) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollSliceMs) <= 0) {
      continue;
    }
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) {
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, socket] { Serve(socket); });
  }
}

bool LoopbackHttpServer::SendAll(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // hung up into an error return, where SIGPIPE would end the test process.
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

void LoopbackHttpServer::Serve(int socket) {
  std::string request;
  char buffer[2048];
  // The head may arrive in several reads, so it is collected up to the blank line, the size cap, a
  // stop or the end of the stream.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes &&
         !stopping_.load()) {
    pollfd waiting{socket, POLLIN, 0};
    if (::poll(&waiting, 1, kPollSliceMs) <= 0) {
      continue;
    }
    const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      break;
    }
    request.append(buffer, static_cast<std::size_t>(got));
    if (!request.empty() && (request[0] < 'A' || request[0] > 'Z')) {
      // Not HTTP (a TLS hello): answer as a plain server does, in plain text.
      SendAll(socket, "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      ::close(socket);
      return;
    }
  }
  // For "GET /feed.xml HTTP/1.1" the spaces are at 3 and 13, and the path is the 9 characters from
  // 4.
  const auto firstSpace = request.find(' ');
  const auto secondSpace = request.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
    ::close(socket);
    return;
  }
  const std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  {
    // Recorded before the handler runs, so a test can see a request whose answer is still being
    // held.
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(path);
  }
  const LoopbackResponse response = handler_(path);
  if (response.drop) {
    ::close(socket);
    return;
  }
  if (!response.raw.empty()) {
    SendAll(socket, response.raw);
    ::close(socket);
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                     "\r\nConnection: close\r\n";
  // Without a length, the closing of the connection marks the end of the body.
  if (!response.omitLength) {
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  for (const auto& [name, value] : response.headers) {
    head += name + ": " + value + "\r\n";
  }
  head += "\r\n";
  bool open = SendAll(socket, head);
  if (response.pieceBytes == 0) {
    open = open && SendAll(socket, response.body);
  } else {
    std::string_view rest = response.body;
    // A failed send or a stop ends the trickle early. The pause follows every piece, the last one
    // included.
    while (open && !rest.empty() && !stopping_.load()) {
      const std::size_t n = std::min(rest.size(), response.pieceBytes);
      open = SendAll(socket, rest.substr(0, n));
      rest.remove_prefix(n);
      // Sleep in slices so Stop() is not held up by a slow answer.
      for (auto waited = std::chrono::milliseconds(0); waited < response.pause && !stopping_.load();
           waited += std::chrono::milliseconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }
  ::shutdown(socket, SHUT_WR);
  ::close(socket);
}

}  // namespace bv::test
