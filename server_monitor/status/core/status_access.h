#pragma once
// Who may read the status: with a token set, only a request that carries it, as
// "Authorization: Bearer TOKEN" or (the live page's socket) as its first message. Without a
// token every request may, which the server allows only on a loopback address.

#include <string>
#include <string_view>

namespace av {

class StatusAccess {
public:
    StatusAccess() = default;
    explicit StatusAccess(std::string token) : token_(std::move(token)) {}

    bool tokenRequired() const { return !token_.empty(); }
    // An "Authorization" header's value: "Bearer" (any case), blanks, the token.
    bool allowsAuthorization(std::string_view header) const;
    // The token itself, as the live page sends it.
    bool allowsToken(std::string_view token) const;

private:
    std::string token_;
};

// The token of an "Authorization" header's value, or an empty view when it holds none.
std::string_view bearerToken(std::string_view header);

// Compares in time that depends only on the lengths, not on where the texts differ.
bool sameSecret(std::string_view a, std::string_view b);

// A token file's token: its first line without the line end and surrounding blanks.
std::string tokenFromFileText(std::string_view text);

} // namespace av
