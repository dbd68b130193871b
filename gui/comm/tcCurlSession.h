#pragma once

#include <curl/curl.h>

// One libcurl handle with the multi handle that runs its transfers, in place of curl_easy_perform,
// whose loop can sleep a second that an FTP transfer need not wait (see Perform). The connection a
// transfer leaves open stays in this session for the next transfer of the handle and is closed
// with the session. Each transfer runs to its end in the calling thread; the session belongs to
// one thread at a time.
class tcCurlSession
{
public:
    tcCurlSession();
    ~tcCurlSession();

    tcCurlSession(const tcCurlSession&) = delete;
    tcCurlSession& operator=(const tcCurlSession&) = delete;

    // False when libcurl could not make the handles; nothing else may be called then.
    bool ok() const { return m_handle != nullptr && m_multi != nullptr; }
    // The handle to set the next transfer up on.
    CURL* handle() const { return m_handle; }

    // Runs the transfer set up on handle() to its end; libcurl's result.
    [[nodiscard]] CURLcode Perform();

private:
    CURL* m_handle = nullptr;
    CURLM* m_multi = nullptr;
};
