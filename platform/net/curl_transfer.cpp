/*
 * Runs one download through a libcurl easy handle and turns its end into an HttpResponse, and
 * reads content files into the same form. Configure gives libcurl pointers to the object; while
 * the transfer runs, the callbacks gather the body and note in overCap_ and refusedPeer_ why they
 * stopped it. OnDone reads those notes, then either prepares the next redirect hop or fills
 * response_, which TakeResponse moves out. Network bodies and files both end in FromBody, so text
 * and images are treated alike from either source.
 */
#include "platform/net/curl_transfer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <fstream>
#include <span>
#include <system_error>

#include "platform/net/address.h"
#include "platform/net/content_address.h"
#include "platform/net/image_decoder.h"

namespace bv::detail {

namespace {

constexpr const char* kUserAgent = "Brimvale/0.1";
// Loopback never goes through a proxy that the environment may name.
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";

std::span<const std::uint8_t> Bytes(const std::string& body) {
  return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

// Decoding reads the body before it is moved, so an image response can carry both the texture and
// the original file bytes. Content files pass status 0, as no server answered.
HttpResponse FromBody(std::string body, bool image, const ImageLimits& limits, long status) {
  HttpResponse response;
  response.statusCode = status;
  if (!image) {
    response.result = HttpResult::Success;
    response.text = std::move(body);
    return response;
  }
  std::string error;
  auto texture = DecodeImage(Bytes(body), limits, error);
  if (!texture) {
    response.result = HttpResult::DataProcessingError;
    response.error = error;
    return response;
  }
  response.result = HttpResult::Success;
  response.texture = std::make_shared<const Texture>(std::move(*texture));
  response.imageFile = std::move(body);
  return response;
}

bool IsRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

CurlTransfer::CurlTransfer(std::shared_ptr<HttpRequestState> state, bool image,
                           const HttpLimits& limits, bool toThisMachine)
    : state_(std::move(state)),
      image_(image),
      limits_(limits),
      cap_(image ? limits.maxImageBytes : limits.maxTextBytes),
      easy_(curl_easy_init()),
      toThisMachine_(toThisMachine) {
  // A null handle is left for the caller to find through easy(). Configure comes last because it
  // hands out this and reads limits_ and cap_, which must be set by then.
  if (easy_ != nullptr) {
    Configure(state_->address);
  }
}

// The handle must be out of the multi handle by now; the worker removes it before it erases a
// transfer.
CurlTransfer::~CurlTransfer() {
  if (easy_ != nullptr) {
    curl_easy_cleanup(easy_);
  }
}

// libcurl keeps the address of this object and of errorText_, so the transfer must stay where it
// is until the handle is cleaned up.
void CurlTransfer::Configure(const std::string& address) {
  curl_easy_setopt(easy_, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, one checked hop at a time.
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  // Without this libcurl may use signals for timeouts, which do not suit a process with several
  // threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, limits_.lowSpeedSeconds);
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT, limits_.totalTimeoutSeconds);
  // This stops a body whose size the server announces; OnWrite counts the bytes for one with no
  // announced size.
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap_));
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnWrite);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  // Progress calls are off by default, and OnProgress is one way a cancelled request stops a
  // running transfer.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
  curl_easy_setopt(easy_, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(easy_, CURLOPT_NOPROXY, kNoProxy);
  // A name can resolve to this machine (or be made to): look at every address before a
  // socket is opened, so not even a TLS greeting reaches a local service.
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &CurlTransfer::OnOpenSocket);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
}

// Writes the resolved address as text so that the host rules of IsThisMachineHost apply to it as
// well. libcurl may go on to another address of the same name after a refusal, so refusedPeer_
// alone does not mean the transfer failed; OnDone looks at it once an error is known.
curl_socket_t CurlTransfer::OnOpenSocket(void* self, curlsocktype /*purpose*/,
                                         curl_sockaddr* address) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (!transfer->toThisMachine_) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* raw = nullptr;
    if (address->family == AF_INET) {
      raw = &reinterpret_cast<const sockaddr_in*>(&address->addr)->sin_addr;
    } else if (address->family == AF_INET6) {
      raw = &reinterpret_cast<const sockaddr_in6*>(&address->addr)->sin6_addr;
    }
    // Anything that is not an internet address (a local socket) counts as this machine.
    if (raw == nullptr || inet_ntop(address->family, raw, text.data(), text.size()) == nullptr ||
        IsThisMachineHost(text.data())) {
      transfer->refusedPeer_ = true;
      return CURL_SOCKET_BAD;
    }
  }
  return socket(address->family, address->socktype, address->protocol);
}

size_t CurlTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const size_t bytes = size * count;
  // Tested before appending, so body_ stays within cap_: with a cap of 100 and 90 bytes held, 10
  // more fit and 11 end the transfer.
  if (transfer->body_.size() + bytes > transfer->cap_) {
    transfer->overCap_ = true;
    return 0;  // makes libcurl end the transfer with a write error
  }
  transfer->body_.append(data, bytes);
  return bytes;
}

int CurlTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CurlTransfer*>(self)->cancelled() ? 1 : 0;
}

// Keeps statusCode, which OnDone has already set, so a failure still shows what the server
// answered.
void CurlTransfer::Fail(HttpResult result, std::string why) {
  response_.result = result;
  response_.error = std::move(why);
  response_.text.clear();
  response_.texture.reset();
}

CurlTransfer::Next CurlTransfer::OnDone(CURLcode code) {
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  response_.statusCode = status;
  // The callbacks' own reasons come first: libcurl reports a refused socket or a full body with a
  // general code that would hide them.
  if (code != CURLE_OK) {
    if (refusedPeer_) {
      Fail(HttpResult::ConnectionError,
           "the address leads to this machine, which it may not reach");
      return Next::Finished;
    }
    if (overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
      Fail(HttpResult::DataProcessingError,
           "body over the cap of " + std::to_string(cap_) + " bytes");
    } else {
      const std::string detail = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
      Fail(ClassifyCurlError(code), detail);
    }
    return Next::Finished;
  }
  if (IsRedirectStatus(status)) {
    char* target = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &target);
    if (target == nullptr) {
      Fail(HttpResult::ProtocolError, "redirect (" + std::to_string(status) + ") without a target");
      return Next::Finished;
    }
    // Counts hops already taken: with a limit of 3, three are followed and the fourth redirect
    // fails.
    if (redirects_ >= limits_.maxRedirects) {
      Fail(HttpResult::ProtocolError,
           "more than " + std::to_string(limits_.maxRedirects) + " redirects");
      return Next::Finished;
    }
    // target belongs to the handle, so it is copied before the handle is changed.
    const std::string next(target);
    if (!IsAllowedDownloadAddress(next, toThisMachine_)) {
      Fail(HttpResult::ProtocolError, "redirect to a refused address: " + next.substr(0, 200));
      return Next::Finished;
    }
    // The redirect's own page must neither precede the next body nor use up its cap.
    ++redirects_;
    body_.clear();
    errorText_[0] = '\0';
    curl_easy_setopt(easy_, CURLOPT_URL, next.c_str());
    return Next::FollowRedirect;
  }
  if (status < 200 || status > 299) {
    Fail(HttpResult::ProtocolError, "HTTP status " + std::to_string(status));
    return Next::Finished;
  }
  response_ = FromBody(std::move(body_), image_, limits_.image, status);
  return Next::Finished;
}

// Codes that say something about the answer itself are sorted out; name lookup, connecting, TLS
// and timeouts fall to the default.
HttpResult ClassifyCurlError(CURLcode code) {
  switch (code) {
    // Schemes are checked before a transfer starts, so this is the HTTP/0.9 answer of
    // a server that does not speak HTTP.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_RANGE_ERROR:
      return HttpResult::ProtocolError;
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
      return HttpResult::DataProcessingError;
    default:
      return HttpResult::ConnectionError;
  }
}

HttpResponse ReadContentFile(const std::string& address, const std::filesystem::path& contentDir,
                             bool image, const HttpLimits& limits) {
  HttpResponse response;
  std::string error;
  const auto path = ResolveContentAddress(address, contentDir, error);
  if (!path) {
    response.result = HttpResult::ConnectionError;
    response.error = error;
    return response;
  }
  const std::size_t cap = image ? limits.maxImageBytes : limits.maxTextBytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  if (ec) {
    response.result = HttpResult::ConnectionError;
    response.error = "cannot read " + path->string() + ": " + ec.message();
    return response;
  }
  if (size > cap) {
    response.result = HttpResult::DataProcessingError;
    response.error = "file over the cap of " + std::to_string(cap) + " bytes";
    return response;
  }
  std::ifstream in(*path, std::ios::binary);
  // The read asks for exactly this size, so it stops short of the end-of-file state; peek then
  // tells whether more has been added.
  std::string body(static_cast<std::size_t>(size), '\0');
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  // A file that shrank or grew while being read is not trusted either way.
  if (!in || in.gcount() != static_cast<std::streamsize>(body.size()) ||
      in.peek() != std::char_traits<char>::eof()) {
    response.result = HttpResult::ConnectionError;
    response.error = "cannot read " + path->string() + " whole";
    return response;
  }
  return FromBody(std::move(body), image, limits.image, 0);
}

}  // namespace bv::detail
