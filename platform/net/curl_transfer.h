#pragma once

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/net/http_limits.h"
#include "platform/net/http_request.h"

namespace bv::detail {

/// One GET on the worker: its easy handle, the body received so far and the redirect hops
/// taken. Lives on the worker thread only.
class CurlTransfer {
 public:
  /// `toThisMachine`: the request may reach this device (see HttpRequestOptions).
  CurlTransfer(std::shared_ptr<HttpRequestState> state, bool image, const HttpLimits& limits,
               bool toThisMachine);
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;
  ~CurlTransfer();

  /// Null when libcurl could not make a handle.
  CURL* easy() const { return easy_; }
  const std::shared_ptr<HttpRequestState>& state() const { return state_; }
  bool cancelled() const { return state_->cancelled.load(std::memory_order_relaxed); }

  /// What to do after libcurl reported the transfer done with `code`.
  enum class Next { Finished, FollowRedirect };
  /// Decides the outcome; for a redirect that may be followed, points the handle at the
  /// next hop (the caller re-adds it to the multi handle).
  Next OnDone(CURLcode code);
  /// Valid after OnDone returned Finished.
  HttpResponse TakeResponse() { return std::move(response_); }

 private:
  static size_t OnWrite(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
  void Configure(const std::string& address);
  void Fail(HttpResult result, std::string why);

  std::shared_ptr<HttpRequestState> state_;
  bool image_;
  HttpLimits limits_;
  std::size_t cap_;
  CURL* easy_ = nullptr;
  std::string body_;
  bool overCap_ = false;
  bool toThisMachine_ = false;
  /// The name led to this machine without permission (no socket was opened).
  bool refusedPeer_ = false;
  int redirects_ = 0;
  char errorText_[CURL_ERROR_SIZE] = {};
  HttpResponse response_;
};

/// The failure class of a libcurl error code (never Success).
HttpResult ClassifyCurlError(CURLcode code);

/// Reads a content file with the byte cap (and decodes it for an image request).
HttpResponse ReadContentFile(const std::string& address, const std::filesystem::path& contentDir,
                             bool image, const HttpLimits& limits);

}  // namespace bv::detail
