#pragma once
// Private to capture/windows: the packet-capture library (wpcap.dll, as Npcap installs it),
// loaded at run time so that the programs start and run without it. Only the functions and
// structures the capture uses are declared, as the library's interface defines them.

#include <winsock2.h>
#include <windows.h>

#include <string>

namespace av::wpcap {

struct pcap;
using pcap_t = pcap;

struct pcap_addr {
    pcap_addr* next;
    sockaddr* addr;
    sockaddr* netmask;
    sockaddr* broadaddr;
    sockaddr* dstaddr;
};

struct pcap_if {
    pcap_if* next;
    char* name;
    char* description;
    pcap_addr* addresses;
    unsigned int flags;
};

struct bpf_insn {
    unsigned short code;
    unsigned char jt;
    unsigned char jf;
    unsigned int k;
};

struct bpf_program {
    unsigned int bf_len;
    bpf_insn* bf_insns;
};

struct pcap_pkthdr {
    timeval ts; // Windows' timeval: two 32-bit longs
    unsigned int caplen;
    unsigned int len;
};

struct pcap_stat {
    unsigned int ps_recv;
    unsigned int ps_drop;
    unsigned int ps_ifdrop;
    // Npcap's builds with remote capture add ps_capt, ps_sent and ps_netdrop; pcap_stats
    // fills only the three above, the room stays for the library's own layout.
    unsigned int reserved[3];
};

inline constexpr int kErrorBufferSize = 256;                // PCAP_ERRBUF_SIZE
inline constexpr unsigned int kNetmaskUnknown = 0xffffffff; // PCAP_NETMASK_UNKNOWN
inline constexpr int kBreak = -2;                           // PCAP_ERROR_BREAK

// The functions, or an error when the library or one of them is missing. Loaded once, kept
// for the process's life (a capture thread may still be leaving it when an object ends).
class Library {
public:
    static const Library& instance();

    // Empty when loaded; else what is missing, as a user reads it.
    const std::string& missing() const { return missing_; }

    int (*findalldevs)(pcap_if**, char*) = nullptr;
    void (*freealldevs)(pcap_if*) = nullptr;
    pcap_t* (*open_live)(const char*, int, int, int, char*) = nullptr;
    void (*close)(pcap_t*) = nullptr;
    int (*datalink)(pcap_t*) = nullptr;
    int (*compile)(pcap_t*, bpf_program*, const char*, int, unsigned int) = nullptr;
    int (*setfilter)(pcap_t*, bpf_program*) = nullptr;
    void (*freecode)(bpf_program*) = nullptr;
    int (*next_ex)(pcap_t*, pcap_pkthdr**, const unsigned char**) = nullptr;
    void (*breakloop)(pcap_t*) = nullptr;
    int (*stats)(pcap_t*, pcap_stat*) = nullptr;
    char* (*geterr)(pcap_t*) = nullptr;

private:
    Library();
    template <typename F> bool bind(HMODULE module, F& function, const char* name);

    std::string missing_;
};

} // namespace av::wpcap
