#pragma once
// The Windows Filtering Platform as the deny list uses it: a session, filters added to it and
// deleted by id. The real one (fwpuclnt_engine.h) calls the system's library; tests record
// what is asked of it.

#include <windows.h>

#include <fwpmu.h>

#include <cstdint>

namespace av {

class WfpEngine {
public:
    virtual ~WfpEngine() = default;
    // Opens the engine with the session; ERROR_SUCCESS or the system's error code.
    virtual DWORD open(const FWPM_SESSION0& session) = 0;
    virtual DWORD addFilter(const FWPM_FILTER0& filter, std::uint64_t& id) = 0;
    virtual DWORD deleteFilter(std::uint64_t id) = 0;
    // Closes the engine, which ends a dynamic session with every filter in it.
    virtual void close() = 0;
};

} // namespace av
