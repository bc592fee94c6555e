#include "capture/windows/wpcap_library.h"

namespace av::wpcap {

const Library& Library::instance() {
    static const Library library;
    return library;
}

template <typename F> bool Library::bind(HMODULE module, F& function, const char* name) {
    function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (function == nullptr && missing_.empty())
        missing_ = std::string("wpcap.dll lacks ") + name + ": install a current Npcap";
    return function != nullptr;
}

Library::Library() {
    // Npcap installs wpcap.dll into the system folder in its compatible mode, else into
    // System32\Npcap beside its Packet.dll. Only those folders are asked, never the program's
    // or the current folder, so no DLL planted beside the program is loaded.
    HMODULE module = LoadLibraryExW(L"wpcap.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) {
        wchar_t system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            const std::wstring path = std::wstring(system, length) + L"\\Npcap\\wpcap.dll";
            module =
                LoadLibraryExW(path.c_str(), nullptr,
                               LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        }
    }
    if (module == nullptr) {
        missing_ = "wpcap.dll is not installed: install Npcap";
        return;
    }
    // Every function is looked up, the first missing one named.
    bind(module, findalldevs, "pcap_findalldevs");
    bind(module, freealldevs, "pcap_freealldevs");
    bind(module, open_live, "pcap_open_live");
    bind(module, close, "pcap_close");
    bind(module, datalink, "pcap_datalink");
    bind(module, compile, "pcap_compile");
    bind(module, setfilter, "pcap_setfilter");
    bind(module, freecode, "pcap_freecode");
    bind(module, next_ex, "pcap_next_ex");
    bind(module, breakloop, "pcap_breakloop");
    bind(module, stats, "pcap_stats");
    bind(module, geterr, "pcap_geterr");
}

} // namespace av::wpcap
