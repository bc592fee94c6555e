#include "packlist/core/packlist.h"

#include "common/text_file.h"

#include <algorithm>
#include <optional>
#include <string>

namespace av {

namespace {

// Identities are compared like the game's fixed fields: at most this many bytes.
constexpr std::size_t kCompareLength = ItemName::kCapacity;

unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Bounded, case-insensitive comparison of two NUL-terminated texts: equal when they agree up
// to the end of both or over the first kCompareLength bytes.
bool sameIdentity(std::string_view stored, std::string_view given) {
    for (std::size_t i = 0; i < kCompareLength; ++i) {
        const auto a = static_cast<unsigned char>(i < stored.size() ? stored[i] : '\0');
        const auto b = static_cast<unsigned char>(i < given.size() ? given[i] : '\0');
        if (fold(a) != fold(b))
            return false;
        if (a == '\0')
            return true;
    }
    return true;
}

} // namespace

void CPacklist::clear() {
    packs_.clear();
    entries_.clear();
}

std::size_t CPacklist::Load(const std::filesystem::path& path) {
    clear();
    if (path.empty())
        return 0;
    LineReader reader(path, kMaxLineLength);
    if (!reader.isOpen())
        return 0;
    return read(reader);
}

std::size_t CPacklist::Load(std::istream& in) {
    clear();
    LineReader reader(in, kMaxLineLength);
    return read(reader);
}

std::size_t CPacklist::read(LineReader& reader) {
    std::string line;
    std::optional<std::size_t> pack; // none until the first header
    while (reader.next(line)) {
        // The file's texts are C strings to the game: a NUL ends the line's text.
        std::string_view text(line);
        text = text.substr(0, text.find('\0'));
        if (text.starts_with(kPackHeader)) {
            packs_.emplace_back(text.substr(kPackHeader.size()));
            pack = packs_.size() - 1;
        } else if (!text.empty() && pack) {
            Entry& entry = entries_.emplace_back();
            entry.identity.assign(text);
            std::string identity(entry.identity.view());
            std::replace(identity.begin(), identity.end(), ' ', '_');
            entry.identity.assign(identity);
            entry.pack = *pack;
        }
    }
    return entries_.size();
}

bool CPacklist::Lookup(std::string_view identity, ItemName& pack) {
    const auto hit = std::find_if(entries_.begin(), entries_.end(), [identity](const Entry& e) {
        return sameIdentity(e.identity.view(), identity);
    });
    if (hit == entries_.end()) {
        pack.clear();
        return false;
    }
    pack = packs_[hit->pack];
    std::rotate(entries_.begin(), hit, hit + 1);
    return true;
}

} // namespace av
