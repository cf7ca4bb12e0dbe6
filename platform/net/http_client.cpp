/*
 * Accepts requests on the calling thread, runs them on one worker thread and hands responses back
 * through the main-thread queue. Start refuses or enqueues; Run takes the queued jobs, reads
 * content files itself and gives network jobs to a libcurl multi handle; Post sends the result to
 * Complete, which fills the state shared with the HttpRequest. mutex_ guards the queue and the
 * count of content reads, while active_ and its transfers belong to the worker until it is joined.
 * A cancelled request may end without a response.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/log.h"
#include "platform/net/address.h"
#include "platform/net/content_address.h"
#include "platform/net/curl_transfer.h"

namespace bv {

namespace {

// How often the worker looks for cancelled transfers when nothing else wakes it.
constexpr int kPollMilliseconds = 100;
constexpr std::size_t kLoggedAddressLength = 300;

std::once_flag curlGlobalInit;

// Addresses (and errors quoting them) come from outside: cut them short and write
// unprintable bytes as \xNN so a feed cannot forge log lines.
std::string Printable(const std::string& address) {
  std::string out;
  // The limit counts input bytes, so 300 unprintable ones give 1200 characters. A line feed comes
  // out as \x0a.
  for (std::size_t i = 0; i < address.size() && i < kLoggedAddressLength; ++i) {
    const auto byte = static_cast<unsigned char>(address[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (address.size() > kLoggedAddressLength) {
    out += "...";
  }
  return out;
}

struct Job {
  std::shared_ptr<detail::HttpRequestState> state;
  bool image = false;
  bool contentFile = false;
  bool toThisMachine = false;
};

// Runs on the main thread: the one place a response reaches the request's handle.
void Complete(const std::shared_ptr<detail::HttpRequestState>& state, HttpResponse response) {
  if (response.result != HttpResult::Success && !state->cancelled.load(std::memory_order_relaxed)) {
    LogWarning("net", "GET " + Printable(state->address) + ": " +
                          std::string(HttpResultName(response.result)) + ": " +
                          Printable(response.error));
  }
  // Stored before done is set, so done implies a response that can be read.
  state->response = std::move(response);
  state->done = true;
}

}  // namespace

std::string_view HttpResultName(HttpResult result) {
  switch (result) {
    case HttpResult::InProgress:
      return "in progress";
    case HttpResult::Success:
      return "success";
    case HttpResult::ConnectionError:
      return "connection error";
    case HttpResult::ProtocolError:
      return "protocol error";
    case HttpResult::DataProcessingError:
      return "data processing error";
  }
  return "unknown";
}

/// The one thread that runs transfers: a libcurl multi handle for the network and plain
/// reads for content files, both handed back through the main-thread queue.
class HttpClient::Worker {
 public:
  Worker(MainThreadQueue& mainThread, std::filesystem::path contentDir, const HttpLimits& limits)
      : mainThread_(mainThread), contentDir_(std::move(contentDir)), limits_(limits) {
    // Started in the body, after all members exist, because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // The order matters. stop_ is set under the mutex so the worker cannot check it and then sleep
  // past the wake-up; active_ is touched after the join; each easy handle leaves the multi handle
  // before its transfer frees it, and the multi handle goes last. Jobs still queued or running by
  // then get no response.
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
    }
    Wake();
    thread_.join();
    CURLM* multi = multi_.load();
    for (auto& [easy, transfer] : active_) {
      curl_multi_remove_handle(multi, easy);
    }
    active_.clear();
    if (multi != nullptr) {
      curl_multi_cleanup(multi);
    }
  }

  void Enqueue(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (job.contentFile) {
        ++pendingContentReads_;
      }
      queue_.push_back(std::move(job));
    }
    Wake();
  }

  // True means that the reads are done and any responses posted; the main-thread queue must still
  // run before the requests show them. False means the limit passed first.
  bool SettleContentReads(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return contentReadsSettled_.wait_for(lock, limit, [this] { return pendingContentReads_ == 0; });
  }

 private:
  // The worker sleeps on the condition variable until a multi handle exists and in curl_multi_poll
  // after that, so both are woken. If the handle is being made just now, the poll's timeout of 100
  // ms bounds the delay.
  void Wake() {
    jobsWaiting_.notify_all();
    if (CURLM* multi = multi_.load()) {
      curl_multi_wakeup(multi);
    }
  }

  // libcurl (and the TLS library under it, a few megabytes of code and tables once set up)
  // starts with the first network transfer: content files alone never need it.
  CURLM* Multi() {
    // A failed start is remembered and not tried again; later network jobs then fail in StartJob.
    if (multi_.load() == nullptr && !curlFailed_) {
      std::call_once(curlGlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
      multi_.store(curl_multi_init());
      curlFailed_ = multi_.load() == nullptr;
    }
    return multi_.load();
  }

  void Run() {
    while (!stop_.load()) {
      std::deque<Job> jobs;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (multi_.load() == nullptr) {
          // Nothing in flight: sleep until a request or the end.
          jobsWaiting_.wait(lock, [this] { return stop_.load() || !queue_.empty(); });
        }
        // Taking the whole queue lets the jobs run without the lock, so Enqueue does not wait for
        // a file read.
        jobs.swap(queue_);
      }
      for (Job& job : jobs) {
        if (stop_.load()) {
          return;
        }
        StartJob(job);
      }
      CURLM* multi = multi_.load();
      if (multi == nullptr) {
        continue;
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      CollectFinished();
      DropCancelled();
      // Sleeps until a socket is ready, Wake is called or the time is up; the next round then
      // picks up new jobs and cancellations.
      curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
  }

  void StartJob(const Job& job) {
    if (job.contentFile) {
      if (!job.state->cancelled.load(std::memory_order_relaxed)) {
        Post(job.state,
             detail::ReadContentFile(job.state->address, contentDir_, job.image, limits_));
      }
      // The count is lowered for a cancelled read too, or SettleContentReads would wait for its
      // full limit. This follows the Post so that a settled count means a posted response.
      std::lock_guard<std::mutex> lock(mutex_);
      --pendingContentReads_;
      contentReadsSettled_.notify_all();
      return;
    }
    if (job.state->cancelled.load(std::memory_order_relaxed)) {
      return;
    }
    CURLM* multi = Multi();
    auto transfer =
        std::make_unique<detail::CurlTransfer>(job.state, job.image, limits_, job.toThisMachine);
    if (multi == nullptr || transfer->easy() == nullptr ||
        curl_multi_add_handle(multi, transfer->easy()) != CURLM_OK) {
      HttpResponse failed;
      failed.result = HttpResult::ConnectionError;
      failed.error = "the HTTP library could not start the transfer";
      Post(job.state, std::move(failed));
      return;
    }
    CURL* easy = transfer->easy();
    // The map owns the transfer from here on; libcurl holds its address, which stays the same on
    // the heap.
    active_.emplace(easy, std::move(transfer));
  }

  void CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.load(), &left)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      // Handle and code are copied out first because removing the handle makes the message
      // invalid.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      auto it = active_.find(easy);
      if (it == active_.end()) {
        continue;
      }
      detail::CurlTransfer& transfer = *it->second;
      // Needed in either case: a handle must be out before it can be added again for a redirect or
      // freed.
      curl_multi_remove_handle(multi_.load(), easy);
      if (transfer.cancelled()) {
        active_.erase(it);
        continue;
      }
      if (transfer.OnDone(code) == detail::CurlTransfer::Next::FollowRedirect &&
          curl_multi_add_handle(multi_.load(), easy) == CURLM_OK) {
        continue;
      }
      Post(transfer.state(), transfer.TakeResponse());
      active_.erase(it);
    }
  }

  void DropCancelled() {
    for (auto it = active_.begin(); it != active_.end();) {
      if (it->second->cancelled()) {
        curl_multi_remove_handle(multi_.load(), it->first);
        it = active_.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Post(const std::shared_ptr<detail::HttpRequestState>& state, HttpResponse response) {
    if (state->cancelled.load(std::memory_order_relaxed)) {
      return;
    }
    // The shared pointer lets the closure be copied without copying the body. A request cancelled
    // after this point still reaches Complete, which then logs no warning.
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    mainThread_.Post([state, shared] { Complete(state, std::move(*shared)); });
  }

  MainThreadQueue& mainThread_;
  const std::filesystem::path contentDir_;
  const HttpLimits limits_;
  // Made by the worker on its first network job; read by Wake on other threads.
  std::atomic<CURLM*> multi_{nullptr};
  bool curlFailed_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable jobsWaiting_;
  std::deque<Job> queue_;
  int pendingContentReads_ = 0;
  std::condition_variable contentReadsSettled_;
  // Worker thread only.
  std::unordered_map<CURL*, std::unique_ptr<detail::CurlTransfer>> active_;
  std::thread thread_;
};

HttpClient::HttpClient(MainThreadQueue& mainThread, std::filesystem::path contentDir,
                       HttpLimits limits)
    : mainThread_(mainThread), limits_(limits) {
  worker_ = std::make_unique<Worker>(mainThread_, std::move(contentDir), limits_);
}

// Defaulted after Worker is defined, since unique_ptr needs the full type to delete it.
HttpClient::~HttpClient() = default;

bool HttpClient::SettleContentReads(std::chrono::milliseconds limit) {
  return worker_->SettleContentReads(limit);
}

HttpRequest HttpClient::Get(const std::string& address, HttpRequestOptions options) {
  return Start(address, false, options);
}

HttpRequest HttpClient::GetTexture(const std::string& address, HttpRequestOptions options) {
  return Start(address, true, options);
}

// Checks the permission for the kind of address first and asks gate_ last, so content files work
// without a network and a refused address does not consult it.
HttpRequest HttpClient::Start(const std::string& address, bool image, HttpRequestOptions options) {
  auto state = std::make_shared<detail::HttpRequestState>(address);
  std::string refusal;
  const bool content = IsContentAddress(address);
  if (content && !options.allowContentFile) {
    refusal = "content files may not be read through this address";
  } else if (!content && !IsAllowedDownloadAddress(address, options.allowThisMachine)) {
    refusal = options.allowThisMachine ? "refused address (only https, or http to this machine)"
                                       : "refused address (only https to another machine)";
  } else if (!content && gate_ && !gate_()) {
    refusal = "the network is not reachable";
  }
  if (!refusal.empty()) {
    HttpResponse failed;
    failed.result = HttpResult::ConnectionError;
    failed.error = std::move(refusal);
    // Even a refused request completes in a later frame, like any other.
    mainThread_.Post([state, failed] { Complete(state, failed); });
    return HttpRequest(state);
  }
  worker_->Enqueue(Job{state, image, content, options.allowThisMachine});
  return HttpRequest(state);
}

}  // namespace bv
