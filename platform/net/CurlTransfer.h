#pragma once

// What the libcurl clients share: one start of the library for the process
// and the callbacks that move a transfer's bytes.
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

}
