#pragma once
// `Avmoni --history`: the sessions of the history file that match the filters, printed as
// lines (see history_lines.h), oldest first, then the total. Exit 0, or 2 with one line on
// standard error when the file cannot be read.

#include "server_monitor/app/avmoni_options.h"

#include <cstdio>

namespace av {

int runAvmoniHistorySearch(const AvmoniOptions& options, std::FILE* out);

} // namespace av
