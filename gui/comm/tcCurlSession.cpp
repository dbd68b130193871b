#include "gui/comm/tcCurlSession.h"

#include <sys/select.h>

namespace {

// As long as libcurl's own easy loop waits between two looks at a transfer. Each look also asks
// the progress function, which is how an abort reaches a transfer that waits on its peer.
constexpr int kLookMs = 1000;

// A socket numbered past FD_SETSIZE is not listed: at worst one perform too many.
bool WaitsOnNoSocket(CURLM* multi)
{
    fd_set readable;
    fd_set writable;
    fd_set failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    int highest = -1;
    return curl_multi_fdset(multi, &readable, &writable, &failed, &highest) == CURLM_OK &&
           highest < 0;
}

} // namespace

tcCurlSession::tcCurlSession() : m_handle(curl_easy_init()), m_multi(curl_multi_init()) {}

tcCurlSession::~tcCurlSession()
{
    if (m_handle != nullptr)
        curl_easy_cleanup(m_handle);
    if (m_multi != nullptr)
        curl_multi_cleanup(m_multi);
}

CURLcode tcCurlSession::Perform()
{
    if (curl_multi_add_handle(m_multi, m_handle) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    CURLMcode code = CURLM_OK;
    while (code == CURLM_OK && running > 0) {
        code = curl_multi_perform(m_multi, &running);
        // libcurl (7.88) can leave an FTP transfer with nothing to wake it: when the server's
        // passive reply is already in as the command goes out, the command phase ends within one
        // perform, and the data connection it calls for is started only by the next, while the
        // transfer waits on no socket. The easy loop then sleeps out its whole second (one put in
        // three on loopback); performing once more at once starts the connection.
        if (code == CURLM_OK && running > 0 && WaitsOnNoSocket(m_multi))
            code = curl_multi_perform(m_multi, &running);
        if (code == CURLM_OK && running > 0)
            code = curl_multi_poll(m_multi, nullptr, 0, kLookMs, nullptr);
    }
    // Unless libcurl tells how the transfer ended, the multi handle failed it.
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_handle)
            result = message->data.result;
    }
    curl_multi_remove_handle(m_multi, m_handle);
    return result;
}
