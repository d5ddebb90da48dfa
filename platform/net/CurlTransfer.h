#pragma once

// What the libcurl clients share: one start of the library for the process
// and the callbacks that move a transfer's bytes.
#include "platform/net/NetworkWait.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <functional>
#include <mutex>

namespace CurlTransfer {

// A transfer's received bytes go to a sink; false from it stops the transfer.
using Sink = std::function<bool(const char*, qint64)>;

inline void init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// CURLOPT_WRITEFUNCTION with a Sink* as its data.
inline size_t receive(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    return (*sink)(data, qint64(size * count)) ? size * count : 0;
}

// CURLOPT_READFUNCTION with an open QFile* as its data.
inline size_t send(char* data, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Runs one request of `easy` on `multi` (which keeps the open connections
// between requests), asking NetworkWait between short waits, so that the
// thread is never held longer than a slice. Some of libcurl's own waits
// block inside it (an FTP upload's final reply); its progress callback,
// which it calls about once a second there, asks too. `stopped` tells
// whether the check abandoned the request; the connection of an abandoned
// request is closed without a word to the server.
inline CURLcode run(CURLM* multi, CURL* easy, bool& stopped)
{
    struct Watch {
        QElapsedTimer sinceCheck;
        bool stop = false;
    } watch;
    watch.sinceCheck.start();
    stopped = false;
    auto onProgress = +[](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        auto* w = static_cast<Watch*>(user);
        // Inside libcurl only when the loop below has not asked for a while.
        if (w->sinceCheck.elapsed() < 4 * NetworkWait::kSliceMs)
            return 0;
        w->sinceCheck.restart();
        w->stop = w->stop || !NetworkWait::keepGoing();
        return w->stop ? 1 : 0;
    };
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &watch);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        if (done || watch.stop)
            break;
        watch.sinceCheck.restart();
        if (!NetworkWait::keepGoing()) {
            watch.stop = true;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, NetworkWait::kSliceMs, nullptr);
    }
    curl_multi_remove_handle(multi, easy);
    if (watch.stop) {
        stopped = true;
        result = CURLE_ABORTED_BY_CALLBACK;
    }
    return result;
}

}
