#pragma once

// The level of the log lines the hub, its handlers and its senders write about units.
constexpr int kCommLogLevel = 2;
