/*
 * Turns the typed watch entries into rules and finds the first one that a login matches. An entry
 * that parses as an address or network is compared by address only, any other by folded name only,
 * and the order of the entries decides which match wins.
 */
#include "server_monitor/history/core/watch_list.h"

#include "common/game_text.h"
#include "server_monitor/history/core/history_query.h"

namespace av {

std::vector<WatchRule> watchRules(std::span<const std::string> texts) {
    std::vector<WatchRule> rules;
    for (const std::string& entry : texts) {
        // Skipped entries don't count towards the limit, because only accepted rules are in the
        // vector.
        if (rules.size() >= kWatchEntriesMax)
            break;
        std::string_view text = entry;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        if (text.empty() || text.size() > kWatchTextMax)
            continue;
        WatchRule rule;
        rule.text = std::string(text);
        rule.network = parseIpv4Range(text);
        // The typed name goes to game bytes before folding, so that it compares with a login's
        // name in the same form.
        if (!rule.network)
            rule.folded = foldUserText(gameTextFromDisplay(text));
        rules.push_back(std::move(rule));
    }
    return rules;
}

const WatchRule* matchWatch(std::span<const WatchRule> rules, std::string_view userName,
                            std::uint32_t address) {
    std::string folded;
    for (const WatchRule& rule : rules) {
        if (rule.network) {
            if (rule.network->contains(address))
                return &rule;
            continue;
        }
        // The login's name is folded only once a name rule is reached, so a list of networks never
        // needs it.
        if (folded.empty())
            folded = foldUserText(userName);
        if (rule.folded == folded)
            return &rule;
    }
    return nullptr;
}

} // namespace av
