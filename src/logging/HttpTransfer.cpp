/*
 * Runs blocking libcurl requests on one easy handle. Post and Get both go through Perform, where a
 * null body means GET; it refuses URLs that AllowedProtocol does not accept, sets the options
 * afresh, collects the answer through AppendToString and turns curl's outcome into an HttpResult.
 * The handle is made once and kept between requests, so one object must not serve two threads at
 * the same time.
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
    // A chunk that would pass the limit is refused whole; returning fewer bytes than were offered
    // makes curl abort with a write error.
    if (text->size() + bytes > kMaxAnswerBytes) return 0;
    text->append(data, bytes);
    return bytes;
}

std::string UrlEncode(const std::string& text) {
    // curl allocates the result, so it is copied and then released with curl_free.
    char* encoded = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!encoded) return "";
    std::string result = encoded;
    curl_free(encoded);
    return result;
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

    // Drops the options of the previous request, including its pointer to that call's result, but
    // keeps open connections for reuse.
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which matters when transfers run on a
    // worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);

    curl_slist* headers = curl_slist_append(nullptr, headerLine.c_str());
    // A large batch would otherwise wait for a "100 Continue" the service may never send.
    if (headers) headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (body) {
        // The explicit size lets the body contain zero bytes. curl does not copy POSTFIELDS, so
        // the body has to live until the transfer ends, as it does in this blocking call.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    CURLcode code = curl_easy_perform(curl);
    // The handle outlives this call, so the header list and the error buffer are detached before
    // the one is freed and the other goes out of scope.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    result.ok = code == CURLE_OK;
    if (!result.ok) {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
        while (!result.error.empty() &&
               std::isspace(static_cast<unsigned char>(result.error.back()))) {
            result.error.pop_back();
        }
        // A partial answer is discarded, so a failed result carries only an error.
        result.body.clear();
    }
    return result;
}

}  // namespace Orvane
