#pragma once

#include "common/platform/McastSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// Sends `count` datagrams, `make(i)` for the i-th, to `address` and `port`, spread evenly over the
// time the rate gives them (rate 0: at once). A full send buffer is waited out, so every datagram
// leaves.
template <typename tMake>
void SendPaced(tcMcastSocket& sender, uint32_t address, uint16_t port, int count, int rate,
               tMake make)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (rate > 0) {
            const Clock::time_point due =
                start + std::chrono::nanoseconds(int64_t{1000000000} * i / rate);
            while (Clock::now() < due) {}
        }
        const std::vector<uint8_t> bytes = make(i);
        while (sender.SendTo(address, port, bytes.data(), bytes.size()) < 0 &&
               sender.LastError() == EAGAIN)
            std::this_thread::yield();
    }
}
