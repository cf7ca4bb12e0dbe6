#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/task.h"
#include "platform/net/http_result.h"
#include "platform/net/texture.h"

namespace bv {

/// What a finished transfer gives back; built off the main thread, handed over whole.
struct HttpResponse {
  HttpResult result = HttpResult::ConnectionError;
  /// The last HTTP status seen (0 when none, also for content files).
  long statusCode = 0;
  /// The body of a text request that succeeded.
  std::string text;
  /// The picture of an image request that succeeded.
  std::shared_ptr<const Texture> texture;
  /// The file of that picture as it came (PNG or JPEG bytes), for a caller that keeps the
  /// small file and decodes it again when the picture is next needed.
  std::string imageFile;
  /// Why it failed, in words, for the log.
  std::string error;
};

namespace detail {
/// Shared by the handle (main thread) and the client's worker. The worker only reads
/// `address` and `cancelled`; the response is moved in on the main thread.
struct HttpRequestState {
  explicit HttpRequestState(std::string a) : address(std::move(a)) {}
  const std::string address;
  std::atomic<bool> cancelled{false};
  bool done = false;
  HttpResponse response;
};
}  // namespace detail

/// The handle of one GET. Completed on the main thread, at the start of a frame, never
/// during the call that made it. Releasing the handle (or destroying it) while the
/// transfer runs cancels the transfer; its result is then dropped.
///
///   HttpRequest request = client.Get(address);
///   co_await request.Completion();
///   if (request.succeeded()) { … request.text() … }
class HttpRequest {
 public:
  HttpRequest() = default;
  explicit HttpRequest(std::shared_ptr<detail::HttpRequestState> state)
      : state_(std::move(state)) {}
  HttpRequest(HttpRequest&& other) noexcept = default;
  HttpRequest& operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
      Release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;
  ~HttpRequest() { Release(); }

  /// A request is held (not default-constructed, not released).
  bool valid() const { return state_ != nullptr; }
  /// Completed; an empty handle counts as done (with a connection error).
  bool done() const { return !state_ || state_->done; }
  HttpResult result() const {
    if (!state_) {
      return HttpResult::ConnectionError;
    }
    return state_->done ? state_->response.result : HttpResult::InProgress;
  }
  bool succeeded() const { return result() == HttpResult::Success; }
  long statusCode() const { return state_ ? state_->response.statusCode : 0; }
  /// Response body of a text request; empty until it succeeded.
  const std::string& text() const { return state_ ? state_->response.text : Empty().text; }
  /// The decoded image of an image request; null unless it succeeded.
  const std::shared_ptr<const Texture>& texture() const {
    return state_ ? state_->response.texture : Empty().texture;
  }
  /// The encoded file of an image request; empty unless it succeeded.
  const std::string& imageFile() const {
    return state_ ? state_->response.imageFile : Empty().imageFile;
  }
  const std::string& error() const { return state_ ? state_->response.error : Empty().error; }

  /// For `co_await` in a timed sequence: resumes in the first frame after completion.
  WaitAwaiter Completion() const {
    return WaitUntil([state = state_] { return !state || state->done; });
  }

  /// Gives the request up; a running transfer is cancelled.
  void Release() {
    if (state_ && !state_->done) {
      state_->cancelled.store(true, std::memory_order_relaxed);
    }
    state_.reset();
  }

 private:
  static const HttpResponse& Empty() {
    static const HttpResponse empty;
    return empty;
  }
  std::shared_ptr<detail::HttpRequestState> state_;
};

}  // namespace bv
