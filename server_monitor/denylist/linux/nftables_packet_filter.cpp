/*
 * Writes each FilterRule as nft commands, sends them through the runner and keeps the handles
 * echoed back, so that single rules can be deleted later. The chains of a local address are made
 * at its first filter and remembered in interfaces_ with the records of its filters, while
 * tableMade_ tells whether there is a table to delete. addRule goes from text to chains to rules
 * to record, and removeRule starts from the record. removeStaleTable has to run before the first
 * filter, because it deletes the table without updating either member.
 */
#include "server_monitor/denylist/linux/nftables_packet_filter.h"

#include "capture/core/raw_address.h"
#include "server_monitor/denylist/core/filter_address.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <utility>

namespace av {

namespace {

// The IP protocol numbers of the two protocols whose ports can be matched; the set written for
// "any protocol" in appendProtocol must agree with them.
constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint8_t kProtocolUdp = 17;

std::string dotted(std::uint32_t raw) {
    const auto o = addressOctets(raw);
    std::string text;
    for (std::size_t i = 0; i < o.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(o[i]);
    }
    return text;
}

std::string tableRef() {
    std::string ref(kNftablesFamily);
    ref += ' ';
    ref += kNftablesTable;
    return ref;
}

// " ip FIELD ADDRESS[/PREFIX]", or the bitwise form for a mask with gaps (the file may hold
// one); nothing for the mask 0.0.0.0, which matches every address.
void appendMatch(std::string& out, std::string_view field, std::uint32_t address,
                 std::uint32_t mask) {
    if (mask == 0)
        return;
    // The rule text functions are public and may get a rule whose address was not cut to its mask.
    // With host bits left in, the bitwise form below could never match.
    address &= mask;
    out += " ip ";
    out += field;
    if (isContiguousMask(mask)) {
        out += ' ';
        out += dotted(address);
        const int prefix = std::popcount(mask);
        if (prefix < 32) {
            out += '/';
            out += std::to_string(prefix);
        }
    } else {
        out += " & ";
        out += dotted(mask);
        out += " == ";
        out += dotted(address);
    }
}

// Protocol and ports. The far end's port is the source port of what comes in and the
// destination port of what goes out. Ports exist only for TCP and UDP; "any protocol" with a
// port means either of the two.
bool appendProtocol(std::string& out, std::uint8_t protocol, std::uint16_t farPort,
                    std::uint16_t localPort, bool input) {
    // With a port given, the protocol must be narrowed to TCP or UDP, because "th" reads ports by
    // their position in the transport header. Any other protocol with a port, such as 1, makes the
    // filter inexpressible.
    const bool ports = farPort != 0 || localPort != 0;
    if (ports) {
        if (protocol == 0)
            out += " meta l4proto { 6, 17 }";
        else if (protocol == kProtocolTcp || protocol == kProtocolUdp)
            out += " meta l4proto " + std::to_string(protocol);
        else
            return false;
    } else if (protocol != 0) {
        out += " meta l4proto " + std::to_string(protocol);
    }
    // With far port 5000 and local port 27015, an input rule gets sport 5000 and dport 27015, and
    // an output rule gets them swapped. Port 0 writes no match.
    const std::uint16_t sport = input ? farPort : localPort;
    const std::uint16_t dport = input ? localPort : farPort;
    if (sport != 0)
        out += " th sport " + std::to_string(sport);
    if (dport != 0)
        out += " th dport " + std::to_string(dport);
    return true;
}

std::string chainName(std::string_view prefix, std::uint32_t localAddress) {
    std::string name(prefix);
    for (const auto octet : addressOctets(localAddress)) {
        name += '_';
        name += std::to_string(octet);
    }
    return name;
}

// Takes the number after the last mark, so an echo ending in "drop # handle 7" gives 7. Parsing
// stops at the first non-digit, which lets a line end follow.
std::optional<std::uint64_t> handleIn(const std::string& echo) {
    constexpr std::string_view kMark = "# handle ";
    const auto at = echo.rfind(kMark);
    if (at == std::string::npos)
        return std::nullopt;
    const char* first = echo.data() + at + kMark.size();
    const char* last = echo.data() + echo.size();
    std::uint64_t handle = 0;
    const auto [end, ec] = std::from_chars(first, last, handle);
    // Covers a mark without digits as well as a number too large for 64 bits.
    if (ec != std::errc() || end == first)
        return std::nullopt;
    return handle;
}

} // namespace

NftablesPacketFilter::NftablesPacketFilter(NftablesRunner& nft) : nft_(nft) {}

// The pointer must not be null, since it is dereferenced right here.
NftablesPacketFilter::NftablesPacketFilter(std::unique_ptr<NftablesRunner> nft)
    : ownedNft_(std::move(nft)), nft_(*ownedNft_) {}

// The table goes while the runner still exists: an owned runner is destroyed only after this body
// has run.
NftablesPacketFilter::~NftablesPacketFilter() {
    deleteTable();
}

std::string NftablesPacketFilter::inputChainName(std::uint32_t localAddress) {
    return chainName("input", localAddress);
}

std::string NftablesPacketFilter::outputChainName(std::uint32_t localAddress) {
    return chainName("output", localAddress);
}

std::optional<std::string> NftablesPacketFilter::inputRuleText(const FilterRule& rule) {
    std::string body = "ip daddr " + dotted(rule.localAddress);
    appendMatch(body, "saddr", rule.sourceAddress, rule.sourceMask);
    appendMatch(body, "daddr", rule.destinationAddress, rule.destinationMask);
    if (!appendProtocol(body, rule.protocol, rule.sourcePort, rule.destinationPort, true))
        return std::nullopt;
    body += " drop";
    return body;
}

// The rule's fields keep their input meaning, so source goes to daddr and destination to saddr
// here.
std::optional<std::string> NftablesPacketFilter::outputRuleText(const FilterRule& rule) {
    std::string body = "ip saddr " + dotted(rule.localAddress);
    appendMatch(body, "daddr", rule.sourceAddress, rule.sourceMask);
    appendMatch(body, "saddr", rule.destinationAddress, rule.destinationMask);
    if (!appendProtocol(body, rule.protocol, rule.sourcePort, rule.destinationPort, false))
        return std::nullopt;
    body += " drop";
    return body;
}

bool NftablesPacketFilter::removeStaleTable() {
    // Adding first makes the delete succeed whether or not a table was there, in one
    // transaction.
    const std::string table = tableRef();
    return nft_.run("add table " + table + "\ndelete table " + table).has_value();
}

void NftablesPacketFilter::deleteTable() {
    // Without a table of this object's making no command is sent, so repeated calls do nothing
    // more.
    if (tableMade_)
        (void)nft_.run("delete table " + tableRef());
    tableMade_ = false;
    // The records must go with the table, because their handles name rules that were in it.
    interfaces_.clear();
}

// The entry is inserted before any command runs, so a failed attempt is remembered as unusable and
// not retried until deleteTable clears the map. The returned reference stays valid when other
// addresses are added, as std::map does not move its elements.
NftablesPacketFilter::Interface& NftablesPacketFilter::interfaceFor(std::uint32_t localAddress) {
    auto found = interfaces_.find(localAddress);
    if (found != interfaces_.end())
        return found->second;
    Interface& made = interfaces_[localAddress];
    // 0.0.0.0 is the empty slot of the local address list, not an address to bind to.
    if (localAddress == 0)
        return made;
    const std::string table = tableRef();
    // All three commands go in one batch, which nftables applies as a whole or not at all, so no
    // address ends up with one chain. Adding a table that exists is no error, so a second address
    // can repeat it.
    std::string commands = "add table " + table;
    commands += "\nadd chain " + table + ' ' + inputChainName(localAddress) +
                " { type filter hook input priority filter; policy accept; }";
    commands += "\nadd chain " + table + ' ' + outputChainName(localAddress) +
                " { type filter hook output priority filter; policy accept; }";
    made.usable = nft_.run(commands).has_value();
    if (made.usable)
        tableMade_ = true;
    return made;
}

std::optional<std::uint64_t> NftablesPacketFilter::addOne(const std::string& chain,
                                                          const std::string& body) {
    const auto echo = nft_.run("add rule " + tableRef() + ' ' + chain + ' ' + body);
    if (!echo)
        return std::nullopt;
    // Without a handle the rule could not be removed on its own; it still goes with the table
    // at exit.
    return handleIn(*echo);
}

// The handle picks one rule even when the chain holds others with the same text.
bool NftablesPacketFilter::deleteOne(const std::string& chain, std::uint64_t handle) {
    return nft_.run("delete rule " + tableRef() + ' ' + chain + " handle " + std::to_string(handle))
        .has_value();
}

bool NftablesPacketFilter::addRule(const FilterRule& rule) {
    // Both is neither Output nor Input, so it sets the two flags.
    const bool input = rule.direction != FilterDirection::Output;
    const bool output = rule.direction != FilterDirection::Input;
    // Both texts are built whatever the direction, and before interfaceFor, so a filter that
    // cannot be expressed creates no table or chains.
    const auto inputText = inputRuleText(rule);
    const auto outputText = outputRuleText(rule);
    if (!inputText || !outputText)
        return false;

    Interface& iface = interfaceFor(rule.localAddress);
    if (!iface.usable)
        return false;

    // A handle left empty means there is no rule to delete in that direction.
    Installed installed{rule, std::nullopt, std::nullopt};
    if (input) {
        installed.inputHandle = addOne(inputChainName(rule.localAddress), *inputText);
        if (!installed.inputHandle)
            return false;
    }
    if (output) {
        installed.outputHandle = addOne(outputChainName(rule.localAddress), *outputText);
        if (!installed.outputHandle) {
            // Both directions or nothing.
            if (installed.inputHandle)
                (void)deleteOne(inputChainName(rule.localAddress), *installed.inputHandle);
            return false;
        }
    }
    // Recorded only once every wanted rule has its handle. Identical filters get a record each, so
    // each needs its own removal.
    iface.filters.push_back(installed);
    return true;
}

bool NftablesPacketFilter::removeRule(const FilterRule& rule) {
    // Looks up without interfaceFor, so a removal never creates chains for an address that had no
    // filter.
    const auto found = interfaces_.find(rule.localAddress);
    if (found == interfaces_.end() || !found->second.usable)
        return false;
    auto& filters = found->second.filters;
    // Takes the oldest equal record; equal rules have the same text, so it does not matter which
    // of them goes.
    const auto it = std::find_if(filters.begin(), filters.end(),
                                 [&](const Installed& f) { return f.rule == rule; });
    if (it == filters.end())
        return false;
    // A rule that cannot be deleted keeps its record, so a later removal can try again.
    if (it->inputHandle && deleteOne(inputChainName(rule.localAddress), *it->inputHandle))
        it->inputHandle.reset();
    // When an earlier try deleted one direction only, its handle is already empty, and this try
    // deals just with the one that is left.
    if (it->outputHandle && deleteOne(outputChainName(rule.localAddress), *it->outputHandle))
        it->outputHandle.reset();
    if (it->inputHandle || it->outputHandle)
        return false;
    filters.erase(it);
    return true;
}

} // namespace av
