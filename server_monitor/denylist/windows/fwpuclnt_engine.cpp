/*
 * Reaches the Windows Filtering Platform through functions looked up in fwpuclnt.dll at run time.
 * A successful open leaves an engine handle that addFilter and deleteFilter work on; without it
 * they return ERROR_INVALID_HANDLE.
 */
#include "server_monitor/denylist/windows/fwpuclnt_engine.h"

namespace av {

namespace {

template <typename Function>
Function entry(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

} // namespace

FwpuclntEngine::~FwpuclntEngine() {
    // The engine goes first, because close_ points into the library that is freed next.
    close();
    if (library_)
        FreeLibrary(library_);
}

bool FwpuclntEngine::load() {
    if (!library_)
        library_ = LoadLibraryA("fwpuclnt.dll");
    if (!library_)
        return false;
    open_ = entry<Open>(library_, "FwpmEngineOpen0");
    add_ = entry<Add>(library_, "FwpmFilterAdd0");
    delete_ = entry<Delete>(library_, "FwpmFilterDeleteById0");
    close_ = entry<Close>(library_, "FwpmEngineClose0");
    // A single function that cannot be found makes the load fail, so open never calls through a
    // null pointer.
    return open_ && add_ && delete_ && close_;
}

DWORD FwpuclntEngine::open(const FWPM_SESSION0& session) {
    // While an engine is open, a further call succeeds without looking at its session argument.
    if (engine_)
        return ERROR_SUCCESS;
    if (!load())
        return ERROR_MOD_NOT_FOUND;
    HANDLE engine = nullptr;
    const DWORD result = open_(nullptr, RPC_C_AUTHN_WINNT, nullptr, &session, &engine);
    if (result == ERROR_SUCCESS)
        engine_ = engine;
    return result;
}

DWORD FwpuclntEngine::addFilter(const FWPM_FILTER0& filter, std::uint64_t& id) {
    if (!engine_)
        return ERROR_INVALID_HANDLE;
    UINT64 added = 0;
    const DWORD result = add_(engine_, &filter, nullptr, &added);
    id = added;
    return result;
}

DWORD FwpuclntEngine::deleteFilter(std::uint64_t id) {
    return engine_ ? delete_(engine_, id) : ERROR_INVALID_HANDLE;
}

void FwpuclntEngine::close() {
    if (engine_)
        close_(engine_);
    engine_ = nullptr;
}

} // namespace av
