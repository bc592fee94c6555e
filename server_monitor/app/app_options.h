#pragma once
// The application's options for a run started from the command line: the working folder and
// home folder of this process, and the command line's local addresses.

#include "server_monitor/app/avmoni_options.h"
#include "server_monitor/app/cavmoniapp.h"

namespace av {

AvmoniAppOptions appOptionsFor(const AvmoniOptions& options, bool live);

} // namespace av
