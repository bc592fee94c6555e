#pragma once
// WfpEngine through fwpuclnt.dll, loaded when first opened: where it is missing every open
// fails with ERROR_MOD_NOT_FOUND and the program runs on.

#include "server_monitor/denylist/windows/wfp_engine.h"

namespace av {

class FwpuclntEngine final : public WfpEngine {
public:
    ~FwpuclntEngine() override;

    DWORD open(const FWPM_SESSION0& session) override;
    DWORD addFilter(const FWPM_FILTER0& filter, std::uint64_t& id) override;
    DWORD deleteFilter(std::uint64_t id) override;
    void close() override;

private:
    using Open = DWORD(WINAPI*)(const wchar_t*, UINT32, SEC_WINNT_AUTH_IDENTITY_W*,
                                const FWPM_SESSION0*, HANDLE*);
    using Add = DWORD(WINAPI*)(HANDLE, const FWPM_FILTER0*, PSECURITY_DESCRIPTOR, UINT64*);
    using Delete = DWORD(WINAPI*)(HANDLE, UINT64);
    using Close = DWORD(WINAPI*)(HANDLE);

    bool load();

    HMODULE library_ = nullptr;
    Open open_ = nullptr;
    Add add_ = nullptr;
    Delete delete_ = nullptr;
    Close close_ = nullptr;
    HANDLE engine_ = nullptr;
};

} // namespace av
