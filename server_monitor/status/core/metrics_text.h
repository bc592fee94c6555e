#pragma once
// The Prometheus text exposition format (version 0.0.4) of a snapshot: the monitor's gauges and
// counters, with no series per player, so the series stay the same however many come and go.

#include "server_monitor/status/core/status_snapshot.h"

#include <string>
#include <string_view>

namespace av {

inline constexpr std::string_view kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string renderMetrics(const StatusSnapshot& snapshot);

// A label value with backslash, double quote and line feed escaped as the format requires.
std::string metricLabelValue(std::string_view text);

} // namespace av
