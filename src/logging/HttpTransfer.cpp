/*
 * Carries out one request at a time on a reusable easy handle, but drives it through a multi
 * handle, whose poll another thread can interrupt. Perform checks the URL, sets every option
 * afresh and turns the outcome into an HttpResult; Run loops over working, asking HttpCancel for a
 * reason to stop, and waiting. HttpCancel knows the multi handle just between Attach and Detach,
 * and its mutex keeps a wake-up from meeting a handle that is being destroyed.
 */
#include "logging/HttpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace Orvane {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

std::string AllowedProtocol(const std::string& url) {
    if (StartsWithNoCase(url, "https://")) return "https";
    if (StartsWithNoCase(url, "http://")) return "http";
    return "";
}

std::size_t AppendToString(char* data, std::size_t size, std::size_t count, void* target) {
    auto* text = static_cast<std::string*>(target);
    std::size_t bytes = size * count;
    // Taking fewer bytes than offered makes the library fail the transfer. An answer of exactly
    // 16777216 bytes still fits; one byte more is refused.
    if (text->size() + bytes > kMaxAnswerBytes) return 0;
    text->append(data, bytes);
    return bytes;
}

std::string UrlEncode(const std::string& text) {
    char* encoded = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!encoded) return "";
    // Copied before the release, since the buffer belongs to the library.
    std::string result = encoded;
    curl_free(encoded);
    return result;
}

void HttpCancel::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the wake-up and under the same lock, so the woken loop finds the flag when it
    // asks Reason.
    cancelled_ = true;
    WakeLocked();
}

void HttpCancel::SetDeadline(Clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_ = deadline;
    WakeLocked();
}

void HttpCancel::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = false;
    deadline_.reset();
}

std::string HttpCancel::Reason(Clock::time_point now, long& waitMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return "given up: the game is ending";
    if (!deadline_) return "";
    if (now >= *deadline_) return "cut off: no time was left before the end";
    // Rounded up: with 0.4 ms left the wait is 1 ms, where 0 would make the loop in Run spin until
    // the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - now).count();
    // With 250 ms left a wait of 1000 becomes 250; with 3000 ms left it stays 1000.
    waitMs = std::min<long>(waitMs, static_cast<long>(left));
    return "";
}

void HttpCancel::Attach(void* multi) {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
}

void HttpCancel::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
}

// The caller holds mutex_, so the handle cannot be detached between the test and the call. With no
// transfer under way nothing is woken; the next one learns of the end from Reason.
void HttpCancel::WakeLocked() {
    // The library allows this one call from another thread.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

HttpTransfer::HttpTransfer() : handle_(curl_easy_init()) {}

HttpTransfer::~HttpTransfer() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

HttpResult HttpTransfer::Post(const std::string& url, const std::string& body,
                              const std::string& headerLine, const HttpTimeouts& timeouts) {
    return Perform(url, &body, headerLine, timeouts);
}

HttpResult HttpTransfer::Get(const std::string& url, const std::string& headerLine,
                             const HttpTimeouts& timeouts) {
    return Perform(url, nullptr, headerLine, timeouts);
}

HttpResult HttpTransfer::Perform(const std::string& url, const std::string* body,
                                 const std::string& headerLine, const HttpTimeouts& timeouts) {
    HttpResult result;
    auto* curl = static_cast<CURL*>(handle_);
    if (!curl) {
        result.error = "no transfer handle";
        return result;
    }
    std::string protocol = AllowedProtocol(url);
    if (protocol.empty()) {
        result.error = "only http:// and https:// addresses are used";
        return result;
    }

    // Drops the options of the previous request, such as its body, while open connections are kept
    // for reuse.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Transfers run on worker threads, where the library must not use signals for its time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    // Without this an error page with status 404 would count as a successful answer.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);

    curl_slist* headers = curl_slist_append(nullptr, headerLine.c_str());
    // A large batch would otherwise wait for a "100 Continue" the service may never send.
    if (headers) headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (body) {
        // The size is given so that a zero byte does not end the body early. The library does not
        // copy the data; it stays valid because this call blocks.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    std::string cut;
    const auto code = static_cast<CURLcode>(Run(cut));
    // The handle outlives this call, so it must not keep pointers to the list freed below or to
    // the local error buffer.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    // An early end leaves the code at CURLE_OK, so cut has to be tested too.
    result.ok = code == CURLE_OK && cut.empty();
    if (!result.ok) {
        // The most telling text wins: the reason for the early end, then the library's detailed
        // message, then its general one.
        result.error = !cut.empty() ? cut : errorText[0] ? errorText : curl_easy_strerror(code);
        while (!result.error.empty() &&
               std::isspace(static_cast<unsigned char>(result.error.back()))) {
            result.error.pop_back();
        }
        // Part of an answer may have arrived before the failure; callers get none of it.
        result.body.clear();
    }
    return result;
}

int HttpTransfer::Run(std::string& cut) {
    auto* curl = static_cast<CURL*>(handle_);
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    if (cancel_) cancel_->Attach(multi);

    // The library's own time-outs still hold; the waits here only add the early end.
    CURLcode code = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Tested before the cancel check, so a transfer that has just completed counts even if the
        // deadline has passed.
        if (!running) break;
        long waitMs = 1000;
        if (cancel_) {
            cut = cancel_->Reason(HttpCancel::Clock::now(), waitMs);
            if (!cut.empty()) break;
        }
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    }

    // Detached first: after this no other thread can wake the handle that is cleaned up below.
    if (cancel_) cancel_->Detach();
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

}  // namespace Orvane
